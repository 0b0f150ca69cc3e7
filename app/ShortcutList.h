// The keys of the main window and the commands they run, read from what the
// window registered itself (its actions and key objects) at the time asked, so
// the list a user reads cannot drift from the keys that work.
#pragma once

#include <QString>

#include <vector>

class QWidget;

namespace app {

struct ShortcutRow {
    QString keys;     // as the user's system writes them, several separated by ", "
    QString command;  // the command's name, without its mnemonic or trailing dots
    bool available;   // the command can run now (a disabled one's key does nothing)
};

// In the order the window registered them; the keyboard's context-menu key last.
std::vector<ShortcutRow> shortcutsOf(const QWidget& window);

}  // namespace app
