// The navigation tree's marks of a page: values not read from the device, and
// values changed since the last read or load.
#pragma once

class QObject;
class QTreeWidget;

namespace app {

// The node of `page` gets a warning sign and a tooltip with the count; 0 takes them away.
void showNotReadCount(QTreeWidget* tree, const QObject* page, int count);
// The node of `page` gets a bold caption and a tooltip with the count; 0 takes them away.
void showChangedCount(QTreeWidget* tree, const QObject* page, int count);

}  // namespace app
