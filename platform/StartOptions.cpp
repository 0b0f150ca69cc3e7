/*
 * Reads the command-line arguments in one pass. The exact pass-code switch sets the pass code to
 * the number formed by its characters after the leading slash. The first argument ending in "kvc"
 * is resolved to a configuration file path: either an existing file or a name under the program
 * folder.
 */
#include "platform/StartOptions.h"

#include <filesystem>

namespace platform {
namespace {

constexpr const char* kPassCodeSwitch = "/615240";

bool endsWithKvc(const std::string& text) { return text.size() >= 3 && text.compare(text.size() - 3, 3, "kvc") == 0; }

std::string resolveConfigurationFile(const std::string& argument, const std::string& programDirectory,
                                     const std::string& workingDirectory)
{
    namespace fs = std::filesystem;
    // The error_code form keeps a missing or unreadable file from throwing; the test then counts
    // as false.
    std::error_code error;
    const fs::path given(argument);
    const fs::path candidate = given.is_absolute() ? given : fs::path(workingDirectory) / given;
    // With working folder "/w/x", an existing "../a.kvc" comes back as "/w/a.kvc".
    if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal().string();
    return programDirectory + "/" + argument.substr(1);
}

}  // namespace

StartOptions parseStartOptions(const std::vector<std::string>& arguments, const std::string& programDirectory,
                               const std::string& workingDirectory)
{
    StartOptions options;
    for (const std::string& argument : arguments) {
        if (argument == kPassCodeSwitch) {
            options.passCode = std::stoll(argument.substr(1, 6));
            continue;
        }
        if (endsWithKvc(argument) && !options.configurationFile)
            options.configurationFile = resolveConfigurationFile(argument, programDirectory, workingDirectory);
    }
    return options;
}

}  // namespace platform
