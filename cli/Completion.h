// The bash completion of setwright-cli, written from the option table the
// command line is read with, so a new option completes without a second list.
#pragma once

#include <string>
#include <vector>

namespace cli {

std::string bashCompletion(const std::vector<std::string>& commands);

}  // namespace cli
