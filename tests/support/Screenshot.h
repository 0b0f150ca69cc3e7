// Saves a picture of a window under the build's screenshots folder, for a
// person to look at after the tests, or among the user guide's pictures.
#pragma once

#include <QString>

class QWidget;

namespace testsupport {

// Returns the file written, or an empty text when it could not be written.
QString saveScreenshot(QWidget* widget, const QString& name);

// The same into <build>/guide/pictures/, where the guide's pages look for `name`.png, at most as wide as the
// help window shows it.
QString saveGuidePicture(QWidget* widget, const QString& name);

}  // namespace testsupport
