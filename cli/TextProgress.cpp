#include "cli/TextProgress.h"

#include "cli/SignalCleanup.h"

#include <algorithm>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace cli {
namespace {

bool drawing = false;
bool lineOpen = false;
// The bar drawn on the open line, which a later redraw never shortens.
int drawnFill = 0;
constexpr int kBarWidth = 24;
constexpr int kNarrowBarWidth = 10;
constexpr int kColumnsWithoutSize = 80;

int stderrColumns()
{
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kColumnsWithoutSize;
}

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters, not bytes: a menu title may hold letters of more than one byte.
int columnsOf(const std::string& text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return !continuationByte(c); }));
}

std::string cutToColumns(const std::string& text, int columns)
{
    if (columns <= 0) return {};
    if (columnsOf(text) <= columns) return text;
    const std::string mark = columns > 3 ? "..." : "";
    const int keep = columns - static_cast<int>(mark.size());
    std::size_t end = 0;
    for (int kept = 0; end < text.size() && kept <= keep; ++end)
        if (!continuationByte(text[end]) && kept++ == keep) break;
    return text.substr(0, end) + mark;
}

}  // namespace

std::string progressLineText(int columns, int done, int total, const std::string& text, int& leastFill)
{
    // The last column stays empty: writing into it wraps the line on many terminals.
    const int usable = std::max(1, columns - 1);
    const int barWidth = usable >= 60 ? kBarWidth : (usable >= 30 ? kNarrowBarWidth : 0);
    if (barWidth == 0) return cutToColumns(text, usable);
    const int bounded = std::clamp(done, 0, std::max(total, 0));
    const int filled = std::max(leastFill, total > 0 ? bounded * barWidth / total : 0);
    leastFill = std::min(filled, barWidth);
    std::string bar(static_cast<std::size_t>(leastFill), '#');
    bar.resize(static_cast<std::size_t>(barWidth), '.');
    return "[" + bar + "] " + cutToColumns(text, usable - barWidth - 3);
}

void ProgressLine::enable(bool on) { drawing = on; }
bool ProgressLine::enabled() { return drawing; }

void ProgressLine::draw(int done, int total, const std::string& text)
{
    if (!drawing) return;
    if (!lineOpen) drawnFill = 0;
    const std::string line = progressLineText(stderrColumns(), done, total, text, drawnFill);
    // Carriage return and "erase to end of line": the line is redrawn in place.
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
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
    // The engines' counts may run past their totals (a pair read counts twice); what is drawn never does.
    const Bar menus = OverallBar();
    const Bar parameters = MenuBar();
    const int menuCount = std::max(MenuCount(), 0);
    const int parameterCount = std::max(ParameterCount(), 0);
    const int menu = std::min(MenusDone() + 1, menuCount);
    const int parameter = std::clamp(ParametersDone(), 0, parameterCount);
    // The counts first and the title last, so a narrow terminal cuts the title.
    std::string text = std::string(IsReadMode() ? "Reading" : "Writing") + " menu " + std::to_string(menu) + " of " +
                       std::to_string(menuCount) + ", parameter " + std::to_string(parameter) + " of " +
                       std::to_string(parameterCount);
    if (!CurrentMenuTitle().empty()) text += ": " + CurrentMenuTitle();
    ProgressLine::draw(menus.position * 1000 + parameters.position * 1000 / parameters.maximum, menus.maximum * 1000,
                       text);
}

void installTextProgress()
{
    // Installed also where nothing is drawn: the view is where a stop signal reaches the transfer.
    installProgressViewFactory([](int menuCount, bool readMode) -> std::unique_ptr<ProgressView> {
        return std::make_unique<TextProgressView>(menuCount, readMode);
    });
}

}  // namespace cli
