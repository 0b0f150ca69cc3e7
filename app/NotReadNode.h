// The navigation tree's mark of a page that shows values not read from the device.
#pragma once

class QObject;
class QTreeWidget;

namespace app {

// The node of `page` gets a warning sign and a tooltip with the count; 0 takes them away.
void showNotReadCount(QTreeWidget* tree, const QObject* page, int count);

}  // namespace app
