#include "cli/SignalCleanup.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace cli {
namespace {

// Fixed storage: the handler may only call what is safe in a signal handler.
char linkPath[PATH_MAX];
char folderPath[PATH_MAX];

void removeBoth()
{
    if (linkPath[0] != '\0') ::unlink(linkPath);
    if (folderPath[0] != '\0') ::rmdir(folderPath);
}

void onSignal(int signal)
{
    removeBoth();
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void removeAtExit(const std::string& link, const std::string& folder)
{
    if (link.size() >= sizeof linkPath || folder.size() >= sizeof folderPath) return;
    std::memcpy(linkPath, link.c_str(), link.size() + 1);
    std::memcpy(folderPath, folder.c_str(), folder.size() + 1);
    std::atexit(removeBoth);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::sigaction(signal, &action, nullptr);
}

}  // namespace cli
