// The guide's sections the windows open on F1. Each is the anchor of a heading
// in docs/guide/ ("## Runtime {#page-runtime}"); a test checks the built guide
// has every one, so a heading renamed there cannot leave F1 on the contents.
#pragma once

#include <QString>

#include <array>
#include <string>

namespace dialogs::help {

inline constexpr const char* kContents = "index";
inline constexpr const char* kMainWindow = "main-window";
inline constexpr const char* kHome = "home";
inline constexpr const char* kFind = "find";
// The commands beyond the tool bar and their keys.
inline constexpr const char* kShortcuts = "shortcuts";
inline constexpr const char* kPageSettings = "page-settings";
inline constexpr const char* kPageRuntime = "page-runtime";
inline constexpr const char* kPageDeviceInfo = "page-device-info";
inline constexpr const char* kPageModbus = "page-modbus";
inline constexpr const char* kPageLinearization = "page-linearization";
inline constexpr const char* kPageDatalogging = "page-datalogging";
inline constexpr const char* kPortSetup = "port-setup";
inline constexpr const char* kAddNetworkPort = "add-network-port";
inline constexpr const char* kScan = "scan";
inline constexpr const char* kOfflineConfiguration = "offline-configuration";
inline constexpr const char* kSaveExport = "save-export";
inline constexpr const char* kProgress = "progress";
inline constexpr const char* kLogData = "log-data";
inline constexpr const char* kCompare = "compare";
inline constexpr const char* kChangeLog = "change-log";
inline constexpr const char* kMonitor = "monitor";
inline constexpr const char* kTroubleshooting = "troubleshooting";

inline constexpr std::array kAll = {kContents,       kMainWindow,       kHome,        kFind,
                                    kPageSettings,   kPageRuntime,      kPageDeviceInfo, kPageModbus,
                                    kPageLinearization, kPageDatalogging, kPortSetup,  kAddNetworkPort, kScan,
                                    kOfflineConfiguration, kSaveExport, kProgress,    kLogData,
                                    kCompare,        kChangeLog,        kMonitor,     kTroubleshooting,
                                    kShortcuts};

// The section of a page of settings by its caption ("Runtime", "Device Info", "Total", ...): the pages built
// their own way have sections of their own, every other page shares the one on settings pages.
QString sectionOfPage(const std::string& caption);

}  // namespace dialogs::help
