/*
 * Maps tool bar picture numbers to image files through a fixed table. Load reads each file into
 * icons_ and skips any that yields a null pixmap. picture then looks an icon up by number and
 * returns an empty icon for any number that was not loaded.
 */
#include "app/ToolbarImages.h"

#include "dialogs/Pictures.h"

namespace app {
namespace {

struct Entry {
    int index;
    const char* file;
};

// Numbers 14 to 17 have no entry, so fileOf gives "" for them and picture gives a null icon.
constexpr Entry kEntries[] = {
    {picPortSetup, "img/toolbar/port-setup.png"},
    {picReadDevice, "img/toolbar/read-device.png"},
    {picWriteDevice, "img/toolbar/write-device.png"},
    {picConnectDevice, "img/toolbar/connect-device.png"},
    {picReadLogData, "img/toolbar/read-log-data.png"},
    {picLoadConfig, "img/toolbar/load-config.png"},
    {picSaveConfig, "img/toolbar/save-config.png"},
    {picFactoryConfig, "img/toolbar/factory-defaults.png"},
    {picSaveDefaultConfig, "img/toolbar/save-default.png"},
    {picNewConfig, "img/toolbar/new-config.png"},
    {picLeaveConfig, "img/toolbar/leave-config.png"},
    {picLoadDefaultConfig, "img/toolbar/load-default.png"},
    {picAbout, "img/toolbar/about.png"},
    {picMoreCommands, "img/toolbar/more-commands.png"},
    {picReleaseDevice, "img/toolbar/release-device.png"},
};

}  // namespace

const char* ToolbarImages::fileOf(int index)
{
    for (const Entry& entry : kEntries)
        if (entry.index == index) return entry.file;
    // Unknown numbers get an empty string rather than null, so callers can use the result as text
    // directly.
    return "";
}

void ToolbarImages::Load()
{
    // Clearing first means a repeated Load drops the icons whose file can no longer be read.
    icons_.clear();
    for (const Entry& entry : kEntries) {
        const QPixmap pixmap = dialogs::programPicture(entry.file);
        if (!pixmap.isNull()) icons_[entry.index] = QIcon(pixmap);
    }
}

QIcon ToolbarImages::picture(int index) const
{
    const auto found = icons_.find(index);
    return found == icons_.end() ? QIcon() : found->second;
}

}  // namespace app
