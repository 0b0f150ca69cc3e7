// Pictures the program ships beside itself (icons, logos, unit pictures, glyphs).
// Every picture is optional: a missing or unreadable file gives a null picture
// and the caller carries on without it.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <string>

namespace dialogs {

// `relative` is a path below the program's folder, with "/" separators.
QPixmap programPicture(const std::string& relative);
// The icon file, or a null icon when it is missing or not an icon.
QIcon programIcon(const std::string& relative);
bool programFileExists(const std::string& relative);

}  // namespace dialogs
