/*
 * Hands a logbook readout to a separate chart program and waits for it. The program is looked for
 * beside this executable and otherwise in the libexec folder. It is started with "-" and the
 * output path as its arguments, the readout's CSV text goes to its standard input, and it gets up
 * to a minute to finish. A program that is missing, does not start, does not finish or ends
 * abnormally or with a nonzero code gives false with the reason in `error`.
 */
#include "cli/LogbookChartRun.h"

#include "logdata/CsvFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <unistd.h>

namespace cli {
namespace {

constexpr const char* kChartProgram = "setwright-logbook-chart";

QString chartProgramPath()
{
    const QDir here(QCoreApplication::applicationDirPath());
    const QString beside = here.filePath(QLatin1String(kChartProgram));
    if (QFileInfo(beside).isExecutable()) return beside;
    // This fallback is not checked here: drawLogbookChart tests it and names this path in its
    // message when nothing executable is there.
    return QDir::cleanPath(here.filePath(QStringLiteral("../libexec/setwright/")) + QLatin1Char('/') +
                           QLatin1String(kChartProgram));
}

}  // namespace

bool drawLogbookChart(const QStringList& readoutLines, const std::string& out, std::string& error)
{
    const QString program = chartProgramPath();
    if (!QFileInfo(program).isExecutable()) {
        error = "The chart program " + program.toStdString() + " is missing.";
        return false;
    }
    QProcess chart;
    chart.setProgram(program);
    chart.setArguments({QStringLiteral("-"), QString::fromLocal8Bit(out.c_str())});
    // A picture for standard output goes straight there; what it says goes to stderr as it is.
    chart.setProcessChannelMode(QProcess::ForwardedChannels);
    chart.start();
    if (!chart.waitForStarted()) {
        error = "The chart program " + program.toStdString() + " did not start: " + chart.errorString().toStdString();
        return false;
    }
    // Anything this process has buffered for stdout goes out first, so it cannot land inside a
    // picture the child writes to the same descriptor when `out` is "-".
    std::fflush(stdout);
    const std::string content = logdata::linesFileContent(readoutLines);
    chart.write(content.data(), static_cast<qint64>(content.size()));
    // Closing the channel marks the end of the child's input; without it the child would wait for
    // more lines until the timeout below.
    chart.closeWriteChannel();
    // Drawing takes a fraction of a second; a minute is far beyond any logbook.
    if (!chart.waitForFinished(60000)) {
        // The killed child is waited for again so that it is reaped before this returns.
        chart.kill();
        chart.waitForFinished();
        error = "The chart program did not finish.";
        return false;
    }
    if (chart.exitStatus() != QProcess::NormalExit || chart.exitCode() != 0) {
        error = "No chart was drawn.";
        return false;
    }
    return true;
}

}  // namespace cli
