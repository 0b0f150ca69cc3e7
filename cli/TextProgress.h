// Progress of long work as one redrawn line on stderr: a bar and what is being
// done. Drawn only where a person watches (stderr is a terminal) and not
// silenced by --quiet; elsewhere every call does nothing.
#pragma once

#include "controller/ProgressView.h"

#include <string>

namespace cli {

class ProgressLine {
public:
    // Whether progress is drawn at all in this run.
    static void enable(bool on);
    static bool enabled();

    // Redraws the line: a bar of `done` of `total` and the text after it.
    static void draw(int done, int total, const std::string& text);
    // Ends the drawn line, so the next output starts on a fresh one.
    static void finish();
};

// The line drawn for `done` of `total` and `text` on a terminal `columns` wide: a bar and the text, cut
// (with "...") so that the line never reaches the last column, where a terminal would wrap it and leave a line
// behind at each redraw. `leastFill` keeps the bar from shrinking: it is raised to the bar drawn.
std::string progressLineText(int columns, int done, int total, const std::string& text, int& leastFill);

// The read/write progress of the controller, drawn as a progress line.
class TextProgressView : public ProgressView {
public:
    using ProgressView::ProgressView;

protected:
    void refresh() override;
    void showWindow() override { refresh(); }
    void closeWindow() override { ProgressLine::finish(); }
};

// Installs the text progress view for the controller's reads and writes: it draws when progress
// is drawn, and stops a transfer that a signal asked to stop (see GracefulStop).
void installTextProgress();

}  // namespace cli
