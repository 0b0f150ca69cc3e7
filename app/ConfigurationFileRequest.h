// The file dialog for a configuration file to open: every command that reads
// one (load, compare) offers the same choice.
#pragma once

#include "platform/MessageSeam.h"

#include <string>

namespace app {

inline platform::FileRequest configurationToOpen(const std::string& title)
{
    platform::FileRequest request;
    request.mode = platform::FileRequest::Mode::Open;
    request.title = title;
    request.filter = "Configuration (*.kvc)";
    request.defaultSuffix = "kvc";
    request.mustExist = true;
    request.fileName = "*.kvc";
    return request;
}

}  // namespace app
