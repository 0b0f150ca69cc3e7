#include "app/RecentFiles.h"

#include "definitions/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace app {
namespace {

constexpr const char* kSection = "Recent";
// No path the system opens is longer; a longer entry was never written by the program.
constexpr std::size_t kLongestPath = 4096;
constexpr int kNameShown = 48;
constexpr int kFolderShown = 40;

std::string keyOf(int index) { return "File" + std::to_string(index + 1); }

// The settings file trims a value and ends it at its line's end: such a path would come back as another.
bool keepable(const std::string& path)
{
    return !path.empty() && path.front() == '/' && path.size() <= kLongestPath &&
           path.find_first_of("\r\n") == std::string::npos && path.back() != ' ' && path.back() != '\t';
}

// The same file reached through links or "..": one entry. A file gone since keeps its absolute path.
std::string canonical(const std::string& file)
{
    const QFileInfo info(QString::fromStdString(file));
    const QString real = info.canonicalFilePath();
    return (real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real).toStdString();
}

bool store(const std::string& settingsPath, const std::vector<std::string>& files)
{
    IniFile ini;
    ini.load(settingsPath);
    // Every key is written: the settings file keeps keys it is no longer given, so a shorter list empties the rest.
    for (int index = 0; index < kRecentFilesKept; ++index)
        ini.writeString(kSection, keyOf(index),
                        index < static_cast<int>(files.size()) ? files[static_cast<std::size_t>(index)] : "");
    return ini.save(settingsPath);
}

QString middleCut(const QString& text, int most)
{
    if (text.size() <= most) return text;
    const int head = (most - 1) / 2;
    return text.left(head) + QChar(0x2026) + text.right(most - 1 - head);
}

}  // namespace

std::vector<std::string> recentFiles(const std::string& settingsPath)
{
    IniFile ini;
    if (!ini.load(settingsPath)) return {};
    std::vector<std::string> files;
    for (int index = 0; index < kRecentFilesKept; ++index) {
        const std::string file = ini.readString(kSection, keyOf(index));
        if (keepable(file) && std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    }
    return files;
}

bool rememberRecentFile(const std::string& settingsPath, const std::string& file)
{
    const std::string path = canonical(file);
    if (!keepable(path)) return true;
    std::vector<std::string> files = recentFiles(settingsPath);
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), path);
    if (files.size() > static_cast<std::size_t>(kRecentFilesKept)) files.resize(kRecentFilesKept);
    if (files == recentFiles(settingsPath)) return true;
    return store(settingsPath, files);
}

bool forgetRecentFile(const std::string& settingsPath, const std::string& file)
{
    std::vector<std::string> files = recentFiles(settingsPath);
    const std::string path = canonical(file);
    const auto gone = std::remove_if(files.begin(), files.end(),
                                     [&](const std::string& listed) { return listed == file || listed == path; });
    if (gone == files.end()) return false;
    files.erase(gone, files.end());
    return store(settingsPath, files);
}

QString recentFileMenuText(int index, const std::string& file)
{
    const QFileInfo info(QString::fromStdString(file));
    QString folder = info.path();
    const QString home = QDir::homePath();
    if (home != QStringLiteral("/") && (folder == home || folder.startsWith(home + QLatin1Char('/'))))
        folder = QLatin1Char('~') + folder.mid(home.size());
    // "&" marks a menu's access key: a name's own is doubled to show as it is.
    const auto shown = [](const QString& text, int most) {
        return middleCut(text, most).replace(QLatin1Char('&'), QStringLiteral("&&"));
    };
    return QStringLiteral("&%1  %2   (%3)")
        .arg(index + 1)
        .arg(shown(info.fileName(), kNameShown), shown(folder, kFolderShown));
}

std::string recentFileGoneText(const std::string& file)
{
    const QFileInfo info(QString::fromStdString(file));
    if (!info.exists()) return "The configuration file " + file + " is no longer there.";
    if (info.isDir()) return file + " is a folder, not a configuration file.";
    if (!info.isFile()) return file + " is not a configuration file but a device or a pipe.";
    return {};
}

}  // namespace app
