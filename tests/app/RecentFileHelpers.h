// Configuration files for the tests of the recent files and dropped files:
// saved by the window itself, then told apart by their tag number.
#pragma once

#include "app/Configform.h"
#include "support/TextHelpers.h"
#include "support/WindowDriver.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace apptest {

// The configuration shown saved to `path` with its tag number set to `tag`, as if edited by hand.
inline bool saveWithTag(testsupport::WindowDriver& person, const std::string& path, int tag)
{
    if (!person.save(path)) return false;
    std::string text = testsupport::readFile(path);
    const std::size_t line = text.find("\r\nTAGNUMBER ");
    if (line == std::string::npos) return false;
    const std::size_t value = text.find('=', line) + 1;
    text.replace(value, text.find("\r\n", value) - value, " " + std::to_string(tag));
    std::ofstream(path, std::ios::binary) << text;
    return true;
}

inline std::string canonical(const std::string& path) { return std::filesystem::canonical(path).string(); }

inline QToolButton* loadButton(TEConfigForm& window)
{
    return qobject_cast<QToolButton*>(window.mainMenuToolBar->widgetForAction(window.menuLoadConfig));
}

// Opens Load's list by the button's arrow key and acts in it once it shows; false when it never showed.
inline bool inRecentMenu(TEConfigForm& window, const std::function<void(QMenu&)>& act)
{
    QToolButton* button = loadButton(window);
    if (button == nullptr || button->menu() == nullptr) return false;
    bool acted = false;
    QTimer poll;
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu != nullptr && menu->isVisible() && !acted) {
            acted = true;
            poll.stop();
            act(*menu);
            if (menu->isVisible()) menu->close();
        } else if (++tries > 1000) {
            poll.stop();
        }
    });
    poll.start(5);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Down);
    testsupport::WindowDriver::settle();
    return acted;
}

// The full paths the list offers, newest first, as its entries' tooltips say.
inline std::vector<std::string> recentOffered(TEConfigForm& window)
{
    std::vector<std::string> files;
    inRecentMenu(window, [&](QMenu& menu) {
        for (QAction* entry : menu.actions())
            if (entry->isEnabled()) files.push_back(entry->toolTip().toStdString());
    });
    return files;
}

}  // namespace apptest
