/*
 * Draws a logbook readout, given as CSV text, as a PNG picture without opening a window.
 * prepareChartProgram must run before the Qt application object is made, since Qt picks its
 * platform then. runChartProgram reads the arguments, then the input from a file or stdin, and
 * turns its lines into chart data. It checks that every asked-for series exists, draws the picture
 * with the same chart widget the program shows, and writes it. It returns 0 on success, 1 on bad
 * arguments and 2 when the input or output fails.
 */
#include "logdata/ChartProgram.h"

#include "logdata/LogbookChart.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace logdata {
namespace {

// Printed for any argument the parser cannot take, after which the program returns 1.
constexpr const char* kUsage =
    "usage: setwright-logbook-chart INPUT.csv|- OUTPUT.png|- [--series NAME,NAME] [--size WIDTHxHEIGHT]\n";

// Returns 2, so a caller can tell a readout or file that failed from arguments that were wrong
// (1).
int fail(const QString& text)
{
    std::fprintf(stderr, "setwright-logbook-chart: %s\n", text.toLocal8Bit().constData());
    return 2;
}

}  // namespace

void prepareChartProgram()
{
    // It never shows a window, whatever display the shell has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program speaks for itself on stderr; Qt's notes about the window-less platform are no news to its user.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Debug, info and warning messages are dropped; only critical and fatal ones reach stderr.
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
}

int runChartProgram(const QStringList& arguments)
{
    QStringList files;
    QStringList series;
    QSize size(1200, 700);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        // A "--series" or "--size" that is the last word has no value, so it falls through to the
        // usage error below.
        if ((word == QLatin1String("--series") || word == QLatin1String("--size")) && i + 1 < arguments.size()) {
            const QString value = arguments.at(++i);
            if (word == QLatin1String("--series")) {
                // A later "--series" replaces an earlier one; "--series ," gives an empty list,
                // which shows every series.
                series = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
                continue;
            }
            // Each side takes 2 to 5 digits: "800x600" gives 800 by 600, while "1x1" or "800X600"
            // prints the usage.
            const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$")).match(value);
            if (!match.hasMatch()) {
                std::fputs(kUsage, stderr);
                return 1;
            }
            size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        } else if (word.startsWith(QLatin1String("--")) && word != QLatin1String("-")) {
            std::fputs(kUsage, stderr);
            return 1;
        } else {
            files << word;
        }
    }
    // The first file word is the input, the second the output.
    if (files.size() != 2) {
        std::fputs(kUsage, stderr);
        return 1;
    }

    QFile input;
    const bool opened = files[0] == QLatin1String("-") ? input.open(stdin, QIODevice::ReadOnly)
                                                        : (input.setFileName(files[0]), input.open(QIODevice::ReadOnly));
    if (!opened) return fail(files[0] + QStringLiteral(": ") + input.errorString());
    QStringList lines;
    // One byte per character, as the readout saves the device's texts.
    for (const QByteArray& line : input.readAll().split('\n'))
        lines << QString::fromLatin1(line.endsWith('\r') ? line.chopped(1) : line);

    const ChartData data = chartDataOf(tableOf(lines));
    if (data.series.empty() || data.times.empty())
        return fail(QStringLiteral("the readout has no records with a date, a time and numbers to draw"));
    // Names must match a column exactly, case included.
    for (const QString& name : series) {
        const bool known = std::any_of(data.series.begin(), data.series.end(),
                                       [&name](const ChartSeries& s) { return s.name == name; });
        if (!known) return fail(QStringLiteral("the readout has no column of numbers named ") + name);
    }
    const std::string png = pngBytes(chartPicture(data, series, size)).toStdString();
    const std::string out = QFile::encodeName(files[1]).toStdString();
    // errno is read on the next line, before anything else can change it.
    const bool written = out == "-" ? platform::writeAll(STDOUT_FILENO, png) : platform::writeFileAtomically(out, png);
    if (!written) return fail(QString::fromStdString(platform::saveFailureText(out == "-" ? "standard output" : out, errno)));
    // The note about left-out records goes to stderr only after a successful write, so it never
    // mixes with a picture sent to stdout.
    if (!leftOutText(data.unreadable).isEmpty()) std::fprintf(stderr, "%s\n", leftOutText(data.unreadable).toLocal8Bit().constData());
    return 0;
}

}  // namespace logdata
