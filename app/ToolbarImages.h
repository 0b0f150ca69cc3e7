// The tool bar's image list: command glyphs under img/toolbar/, addressed by
// the picture numbers the command states use (3 connect, 18 release, 9 new,
// 10 leave, ...). A number without a readable file gives a null icon.
#pragma once

#include <QIcon>

#include <map>

namespace app {

enum ToolbarPicture : int {
    picPortSetup = 0,
    picReadDevice = 1,
    picWriteDevice = 2,
    picConnectDevice = 3,
    picReadLogData = 4,
    picLoadConfig = 5,
    picSaveConfig = 6,
    picFactoryConfig = 7,
    picSaveDefaultConfig = 8,
    picNewConfig = 9,
    picLeaveConfig = 10,
    picLoadDefaultConfig = 11,
    picAbout = 12,
    picMoreCommands = 13,
    picReleaseDevice = 18,
};

class ToolbarImages {
public:
    // Loads every glyph the list names; missing files are skipped.
    void Load();
    QIcon picture(int index) const;
    // The file (below the program folder) behind a picture number, or "" for an unused number.
    static const char* fileOf(int index);

private:
    std::map<int, QIcon> icons_;
};

}  // namespace app
