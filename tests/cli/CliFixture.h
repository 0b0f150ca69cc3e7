// A simulated instrument as COM5 in a ports folder of the test's own, and the
// command line that reaches it.
#pragma once

#include "CliRun.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <regex>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace clitest {

// The error log a transfer names on stderr ("" when none).
inline std::string errorLogOf(const std::string& err)
{
    std::smatch match;
    if (!std::regex_search(err, match, std::regex(R"(error log: (.*?) ?((Read|Write)Log\S*\.txt))"))) return {};
    std::string folder = match[1].str();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + match[2].str();
}

// Whether the terminal behind `path` still has its exclusive-use flag. Asked
// of the kernel, as root is let through an exclusive line all the same.
inline bool lineHeldExclusive(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    int exclusive = 0;
    const bool asked = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    ::close(fd);
    return !asked || exclusive != 0;
}

// setwright-cli as a package installs it: a copy in a prefix's bin/, run with
// a home and a configuration folder of its own, where it writes its files.
struct InstalledCopy {
    InstalledCopy()
    {
        std::filesystem::create_directories(prefix.path() + "/usr/bin");
        std::filesystem::copy_file(cliPath(), program);
    }

    CliResult run(const std::vector<std::string>& args, const std::string& portsFolder = "",
                  CliRunOptions options = {}) const
    {
        options.executable = program;
        options.environment = {"HOME=" + prefix.path() + "/home", "XDG_CONFIG_HOME=" + userConfig};
        if (!portsFolder.empty()) options.environment.push_back("SETWRIGHT_PORTS_DIR=" + portsFolder);
        return runCli(args, options);
    }

    testsupport::TempDir prefix;
    const std::string program = prefix.path() + "/usr/bin/setwright-cli";
    const std::string data = prefix.path() + "/usr/share/setwright";
    const std::string userConfig = prefix.path() + "/home/.config";
};

// A copy of `file` with the value of each named key line replaced.
inline std::string withValues(const std::string& file, const std::vector<std::pair<std::string, std::string>>& values)
{
    std::istringstream in(simtest::readFile(file));
    std::string out;
    for (std::string line; std::getline(in, line);) {
        for (const auto& [name, value] : values)
            if (line.rfind(name + " ", 0) == 0 && line.find('=') != std::string::npos)
                line = line.substr(0, line.find('=') + 1) + " " + value + "\r";
        out += line + "\n";
    }
    const std::string changed = file + ".changed.kvc";
    std::ofstream(changed, std::ios::binary) << out;
    return changed;
}

struct SimulatedLine {
    explicit SimulatedLine(std::vector<std::string> simArgs)
    {
        std::vector<std::string> args = {"--library", simtest::shippedLibrary(), "--link", ports.file("COM5"),
                                         "--dump", ports.file("dump.txt")};
        args.insert(args.end(), simArgs.begin(), simArgs.end());
        sim = std::make_unique<simtest::SimProcess>(args);
        ports.write("no-settings.ini", "");
    }

    // The tool with the test's ports folder, an empty settings file of its own
    // and a short time-out; `args` come first.
    CliResult run(std::vector<std::string> args, bool terminal = false,
                  const std::vector<std::string>& line = {"--port", "COM5", "--timeout", "300", "--tries", "2"}) const
    {
        CliRunOptions options;
        options.terminal = terminal;
        return run(std::move(args), std::move(options), line);
    }
    CliResult run(std::vector<std::string> args, CliRunOptions options,
                  const std::vector<std::string>& line = {"--port", "COM5", "--timeout", "300", "--tries", "2"}) const
    {
        args.insert(args.end(), line.begin(), line.end());
        args.push_back("--settings");
        args.push_back(ports.file("no-settings.ini"));
        options.environment.push_back("SETWRIGHT_PORTS_DIR=" + ports.path());
        return runCli(args, options);
    }

    std::string dump() const { return sim->dump(ports.file("dump.txt")); }

    testsupport::TempDir ports;
    std::unique_ptr<simtest::SimProcess> sim;
};

}  // namespace clitest
