// setwright-logbook-chart: a saved logbook readout drawn as the log data
// window's chart, into a PNG, without a window. The command-line tool runs it
// for `logbook --chart`, so the tool itself links no widget.
#pragma once

#include <QStringList>

namespace chart {

// Before the application object: the window-less platform, and only Qt's own failures on stderr.
void prepareChartProgram();

// Arguments: INPUT.csv|- OUTPUT.png|- [--series NAME,NAME] [--size WIDTHxHEIGHT],
// or --help. Exit status 0 when the picture was written, 1 on a usage error, 2
// when the readout had nothing to draw, the size is beyond what it draws, the
// picture could not be drawn or a file could not be read or written (said on
// stderr; an existing picture is then left as it was).
int runChartProgram(const QStringList& arguments);

}  // namespace chart
