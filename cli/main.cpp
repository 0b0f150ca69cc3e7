// setwright-cli: the program's device and file operations from a shell.
#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/ConsoleMessages.h"
#include "cli/TextProgress.h"

#include <QCoreApplication>
#include <QLocale>

#include <clocale>
#include <cstdio>
#include <functional>
#include <map>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("Setwright");
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");

    cli::CliOptions options;
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!cli::parseCommandLine(args, options, error)) {
        std::fprintf(stderr, "setwright-cli: %s\n(setwright-cli --help tells the commands)\n", error.c_str());
        return cli::ExitUsage;
    }
    if (options.help || options.command == "help") {
        std::fputs(cli::usageText().c_str(), stdout);
        return cli::ExitSuccess;
    }
    const std::map<std::string, std::function<int(const cli::CliOptions&)>> commands = {
        {"ports", cli::runPorts},
        {"scan", cli::runScan},
        {"identify", cli::runIdentify},
        {"logbook", cli::runLogbook},
        {"command", cli::runDeviceCommand},
        {"read", cli::runRead},
        {"write", cli::runWrite},
        {"new", cli::runNew},
        {"export", cli::runExport},
        {"diff", cli::runDiff},
        {"changes", cli::runChanges},
    };
    const auto command = commands.find(options.command);
    if (command == commands.end()) {
        std::fprintf(stderr, "setwright-cli: %s\n(setwright-cli --help tells the commands)\n",
                     options.command.empty() ? "no command given" : ("unknown command " + options.command).c_str());
        return cli::ExitUsage;
    }

    cli::ConsoleMessages messages(options.yes);
    platform::installMessageHandler(&messages);
    cli::ProgressLine::enable(!options.quiet && ::isatty(STDERR_FILENO));
    cli::installTextProgress();
    const int status = command->second(options);
    if (options.verbose) std::fputs("\n", stderr);  // after the last traffic line
    platform::installMessageHandler(nullptr);
    // A question nobody could answer ends the run as refused, whatever came after it.
    return messages.refused() && status == cli::ExitSuccess ? cli::ExitRefused : status;
}
