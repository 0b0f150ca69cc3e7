#include "dialogs/HelpSections.h"

namespace dialogs::help {

QString sectionOfPage(const std::string& caption)
{
    if (caption.empty() || caption == "Home") return kHome;
    if (caption == "Runtime") return kPageRuntime;
    // "Other" is built as Device Info is: the device's own settings and its clock.
    if (caption == "Device Info" || caption == "Other") return kPageDeviceInfo;
    if (caption == "Modbus") return kPageModbus;
    if (caption == "Linearization") return kPageLinearization;
    if (caption == "Datalogging") return kPageDatalogging;
    return kPageSettings;
}

}  // namespace dialogs::help
