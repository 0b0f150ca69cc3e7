#include "cli/SignalCleanup.h"

#include "platform/ExclusiveLines.h"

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

// Set and read from the signal handler: lock-free atomics only.
volatile std::sig_atomic_t stopAllowed = 0;
volatile std::sig_atomic_t stopAsked = 0;

void onSignal(int signal)
{
    if (stopAllowed != 0 && stopAsked == 0) {
        stopAsked = signal;
        return;
    }
    // Closing the line by dying would leave the flag on a line someone else
    // still holds open (a pseudo-terminal's other side keeps it alive).
    platform::releaseExclusiveLines();
    removeBoth();
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void installSignalCleanup()
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        // A signal ignored by whoever started us (nohup, a shell's background job) stays ignored.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

GracefulStop::GracefulStop() { stopAllowed = 1; }

GracefulStop::~GracefulStop() { stopAllowed = 0; }

int stopSignal() { return stopAsked; }

void endByStopSignal()
{
    const int signal = stopAsked != 0 ? static_cast<int>(stopAsked) : SIGTERM;
    std::fflush(nullptr);
    platform::releaseExclusiveLines();
    removeBoth();
    std::signal(signal, SIG_DFL);
    ::raise(signal);
    std::_Exit(128 + signal);
}

void removeAtExit(const std::string& link, const std::string& folder)
{
    if (link.size() >= sizeof linkPath || folder.size() >= sizeof folderPath) return;
    std::memcpy(linkPath, link.c_str(), link.size() + 1);
    std::memcpy(folderPath, folder.c_str(), folder.size() + 1);
    std::atexit(removeBoth);
}

}  // namespace cli
