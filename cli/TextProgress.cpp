#include "cli/TextProgress.h"

#include "cli/SignalCleanup.h"

#include <algorithm>
#include <cstdio>

namespace cli {
namespace {

bool drawing = false;
bool lineOpen = false;
constexpr int kBarWidth = 24;

}  // namespace

void ProgressLine::enable(bool on) { drawing = on; }
bool ProgressLine::enabled() { return drawing; }

void ProgressLine::draw(int done, int total, const std::string& text)
{
    if (!drawing) return;
    const int filled = total > 0 ? std::min(kBarWidth, done * kBarWidth / total) : 0;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    // Carriage return and "erase to end of line": the line is redrawn in place.
    std::fprintf(stderr, "\r\033[K[%s] %s", bar.c_str(), text.c_str());
    std::fflush(stderr);
    lineOpen = true;
}

void ProgressLine::finish()
{
    if (!drawing || !lineOpen) return;
    std::fputs("\n", stderr);
    std::fflush(stderr);
    lineOpen = false;
}

void TextProgressView::refresh()
{
    // A signal asked the transfer to stop: it does so as a cancel, between two transactions.
    if (stopSignal() != 0 && !CancelRequested()) Cancel();
    if (ShowsResult()) {
        ProgressLine::finish();
        return;
    }
    if (!IsShown()) return;
    std::string text = (IsReadMode() ? "Reading " : "Writing ") + CurrentMenuText();
    text += ", parameter " + std::to_string(ParametersDone()) + " of " + std::to_string(ParameterCount());
    text += ", menu " + std::to_string(std::min(MenusDone() + 1, MenuCount())) + " of " + std::to_string(MenuCount());
    ProgressLine::draw(MenusDone() * 1000 + (ParameterCount() > 0 ? ParametersDone() * 1000 / ParameterCount() : 0),
                       MenuCount() * 1000, text);
}

void installTextProgress()
{
    // Installed also where nothing is drawn: the view is where a stop signal reaches the transfer.
    installProgressViewFactory([](int menuCount, bool readMode) -> std::unique_ptr<ProgressView> {
        return std::make_unique<TextProgressView>(menuCount, readMode);
    });
}

}  // namespace cli
