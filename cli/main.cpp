// setwright-cli: the program's device and file operations from a shell.
#include "cli/CliApplication.h"
#include "cli/CliOptions.h"
#include "cli/CommandHelp.h"
#include "cli/Commands.h"
#include "cli/Completion.h"
#include "cli/ConsoleMessages.h"
#include "cli/DeviceSession.h"
#include "cli/SignalCleanup.h"
#include "cli/TextProgress.h"
#include "platform/ProgramDirectory.h"
#include "platform/ProgramVersion.h"

#include <QLocale>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

// Every outcome leaves main as an exit code from the cli namespace: ExitSuccess, ExitUsage,
// ExitRefused or the status a command returned.
int main(int argc, char** argv)
{
    const std::unique_ptr<QCoreApplication> application = cli::makeApplication(argc, argv);
    QCoreApplication::setApplicationName("Setwright");
    // Qt and the C library both use the C locale, so numbers are printed and parsed with "." as
    // the decimal point, whatever locale the shell has.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");

    // Each command name maps to the function that runs it and returns its exit status. std::map
    // keeps its keys sorted, so the completion list below comes out in alphabetical order.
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
        {"site", cli::runSite},
        {"models", cli::runModels},
    };
    cli::CliOptions options;
    std::string error;
    // The arguments without the program's own name.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // For the package build only, hence not among the options.
    if (args == std::vector<std::string>{"--bash-completion"}) {
        std::vector<std::string> names;
        for (const auto& command : commands) names.push_back(command.first);
        std::fputs(cli::bashCompletion(names).c_str(), stdout);
        return cli::ExitSuccess;
    }
    // The lambda captures `options` by reference, so the hint follows whatever command the parser
    // had set when the error arose. It always returns ExitUsage.
    const auto usageError = [&options](const std::string& text) {
        std::fprintf(stderr, "setwright-cli: %s\n%s\n", text.c_str(), cli::usageHint(options.command).c_str());
        return cli::ExitUsage;
    };
    if (!cli::parseCommandLine(args, options, error)) return usageError(error);
    if (!cli::checkCommandOptions(options, error)) return usageError(error);
    // "setwright-cli help scan" shows the help of scan; "setwright-cli help" or a bare "--help"
    // shows the general usage.
    if (options.command == "help" || (options.help && options.command.empty())) {
        const std::string topic = options.command == "help" && !options.arguments.empty() ? options.arguments[0] : "";
        if (topic.empty()) {
            std::fputs(cli::usageText().c_str(), stdout);
            return cli::ExitSuccess;
        }
        const cli::CommandHelp* command = cli::findCommandHelp(topic);
        if (command == nullptr) return usageError("no command " + topic);
        std::fputs(cli::commandHelpText(*command).c_str(), stdout);
        return cli::ExitSuccess;
    }
    // "scan --help" shows the help of scan. Help is checked before --version, so help wins when
    // both are given.
    if (options.help) {
        const cli::CommandHelp* command = cli::findCommandHelp(options.command);
        if (command == nullptr) return usageError("unknown command " + options.command);
        std::fputs(cli::commandHelpText(*command).c_str(), stdout);
        return cli::ExitSuccess;
    }
    // Checked before the command lookup, so "--version" needs no command.
    if (options.showVersion) {
        std::fputs(platform::versionLine("setwright-cli").c_str(), stdout);
        return cli::ExitSuccess;
    }
    const auto command = commands.find(options.command);
    if (command == commands.end())
        return usageError(options.command.empty() ? "no command given" : "unknown command " + options.command);
    // Only "ports" and "models" run without a usable data directory. Every other command is
    // refused here, before any signal or message handler is installed.
    if (options.command != "ports" && options.command != "models" && !platform::dataDirectoryUsable(error)) {
        std::fprintf(stderr, "setwright-cli: %s\n", error.c_str());
        return cli::ExitRefused;
    }

    // A reader that went away (`| head`) is a failed write with its reason, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    cli::installSignalCleanup();
    // The handler is told options.yes. `refused()` is read from it at the end.
    cli::ConsoleMessages messages(options.yes);
    platform::installMessageHandler(&messages);
    // The progress line is drawn only when --quiet is off and stderr is a terminal, so a
    // redirected stderr gets no redraws.
    cli::ProgressLine::enable(!options.quiet && ::isatty(STDERR_FILENO));
    cli::installTextProgress();
    // The command's status is passed through withUnwrittenOutputs before it is kept.
    const int status = cli::withUnwrittenOutputs(command->second(options));
    if (options.verbose) std::fputs("\n", stderr);  // after the last traffic line
    // The handler is unhooked before `messages` is destroyed on return, so no message can reach a
    // destroyed handler.
    platform::installMessageHandler(nullptr);
    // A transfer a signal stopped has closed its port and written its logs: the signal ends the tool now.
    if (cli::stopSignal() != 0) cli::endByStopSignal();
    // A question nobody could answer ends the run as refused, whatever came after it.
    return messages.refused() && status == cli::ExitSuccess ? cli::ExitRefused : status;
}
