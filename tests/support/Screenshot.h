// Saves a picture of a window under the build's screenshots folder, for a
// person to look at after the tests.
#pragma once

#include <QString>

class QWidget;

namespace testsupport {

// Returns the file written, or an empty text when it could not be written.
QString saveScreenshot(QWidget* widget, const QString& name);

}  // namespace testsupport
