#include "cli/CliApplication.h"

#include <QGuiApplication>

namespace cli {

bool drawsPages(const std::vector<std::string>& args)
{
    for (const std::string& arg : args)
        if (arg == "--pdf" || arg.rfind("--pdf=", 0) == 0) return true;
    return false;
}

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    if (!drawsPages(std::vector<std::string>(argv + 1, argv + argc))) return std::make_unique<QCoreApplication>(argc, argv);
    // The command line never shows a window, whatever display the shell has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace cli
