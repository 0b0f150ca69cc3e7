/*
 * Draws a saved logbook readout as a PNG chart from the command line, without a window.
 * prepareChartProgram has to run before the application object exists: it selects the offscreen
 * platform and installs a message handler. runChartProgram reads the arguments into two file
 * names, optional series names and a size. It then reads the input as Latin-1 lines, builds chart
 * data from them, checks that each asked series exists and draws the picture. The picture goes to
 * standard output, or atomically to the output file. Usage errors exit with 1, and every other
 * failure goes through fail and exits with 2.
 */
#include "chart/ChartProgram.h"

#include "logdata/LogbookChart.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace chart {

using namespace logdata;

namespace {

// The sides the chart is drawn whole at: below, its axes and legend do not fit
// (the picture would come out larger than asked, and none at all at 0); above,
// one picture takes hundreds of megabytes and the better part of a minute.
constexpr int kSmallestSide = 200;
constexpr int kLargestSide = 8000;

// One usage line serves both as the head of the help text and as the whole message for every usage
// error.
constexpr const char* kUsage =
    "usage: setwright-logbook-chart INPUT.csv|- OUTPUT.png|- [--series NAME,NAME] [--size WIDTHxHEIGHT]\n";

// The usage line comes first, then the description, with the smallest and largest side filled into
// the --size line.
QString helpText()
{
    return QStringLiteral("%1"
                          "Draws a saved logbook readout (- is standard input) as the log data window's chart into a\n"
                          "PNG picture (- is standard output); an existing picture is replaced only by a whole new one.\n"
                          "  --series NAME,NAME     the columns of numbers to draw (all of them without it)\n"
                          "  --size WIDTHxHEIGHT    the picture in pixels, 1200x700 without it; each side %2 to %3\n"
                          "Exit status: 0 drawn; 1 usage error; 2 nothing to draw, a size it cannot draw, or a file\n"
                          "that could not be read or written.\n")
        .arg(QLatin1String(kUsage))
        .arg(kSmallestSide)
        .arg(kLargestSide);
}

// Prints the message behind the program's name on stderr and returns 2, so callers can return its
// result as the exit status directly.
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
        // Warnings, debug and info messages are dropped; only critical and fatal ones reach
        // stderr, one per line.
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
}

int runChartProgram(const QStringList& arguments)
{
    QStringList files;
    QStringList series;
    // Used when no --size is given; a later --size replaces an earlier one.
    QSize size(1200, 700);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        // Help wins only if no earlier word already ended the run: "--size 1x1 --help" fails with
        // status 2 before --help is reached.
        if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            std::fputs(helpText().toLocal8Bit().constData(), stdout);
            return 0;
        }
        // An option left as the last word with no value falls through to the unknown-option
        // branch, so "--size" alone is a usage error (1).
        if ((word == QLatin1String("--series") || word == QLatin1String("--size")) && i + 1 < arguments.size()) {
            const QString value = arguments.at(++i);
            if (word == QLatin1String("--series")) {
                // Empty pieces are dropped, so "a,,b" gives [a, b] and "," gives an empty list; a
                // repeated --series replaces the earlier one.
                series = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
                continue;
            }
            // Only digits, a lower-case x and digits are accepted; "1200X700", "-5x10" or "
            // 800x600" are usage errors, not size errors.
            const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(value);
            if (!match.hasMatch()) {
                std::fputs(kUsage, stderr);
                return 1;
            }
            const auto drawable = [](const QString& digits) {
                bool number = false;
                // toInt fails on digits beyond int range, so "99999999999x700" is treated as out
                // of range (status 2), just like "100x700".
                const int side = digits.toInt(&number);
                return number && side >= kSmallestSide && side <= kLargestSide;
            };
            if (!drawable(match.captured(1)) || !drawable(match.captured(2)))
                return fail(QStringLiteral("a picture of %1 pixels cannot be drawn: each side is %2 to %3 pixels")
                                .arg(value)
                                .arg(kSmallestSide)
                                .arg(kLargestSide));
            size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        } else if (word.startsWith(QLatin1String("--")) && word != QLatin1String("-")) {
            std::fputs(kUsage, stderr);
            return 1;
        } else {
            files << word;
        }
    }
    // Exactly two plain words are needed: the input first, then the output.
    if (files.size() != 2) {
        std::fputs(kUsage, stderr);
        return 1;
    }

    QFile input;
    // For a named file, the comma operator sets the name before opening; "-" opens standard input
    // instead.
    const bool opened = files[0] == QLatin1String("-") ? input.open(stdin, QIODevice::ReadOnly)
                                                        : (input.setFileName(files[0]), input.open(QIODevice::ReadOnly));
    if (!opened) return fail(files[0] + QStringLiteral(": ") + input.errorString());
    QStringList lines;
    // One byte per character, as the readout saves the device's texts.
    for (const QByteArray& line : input.readAll().split('\n'))
        lines << QString::fromLatin1(line.endsWith('\r') ? line.chopped(1) : line);

    const ChartData data = chartDataOf(tableOf(lines));
    // Without at least one series and one time there is nothing to draw, which exits with 2 before
    // any series name is checked.
    if (data.series.empty() || data.times.empty())
        return fail(QStringLiteral("the readout has no records with a date, a time and numbers to draw"));
    // Each asked name must match a series name exactly, case included; the first unknown name ends
    // the run with 2.
    for (const QString& name : series) {
        const bool known = std::any_of(data.series.begin(), data.series.end(),
                                       [&name](const ChartSeries& s) { return s.name == name; });
        if (!known) return fail(QStringLiteral("the readout has no column of numbers named ") + name);
    }
    // A picture that was not had, or not at the size asked, never stands in for one, nor replaces the file there.
    const QImage picture = chartPicture(data, series, size);
    const QString asked = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    // A non-null picture of another size means the chart needed more room; the message gives the
    // size it came out at.
    if (!picture.isNull() && picture.size() != size)
        return fail(QStringLiteral("the chart could not be drawn at %1 pixels: its axes and legend need %2x%3")
                        .arg(asked)
                        .arg(picture.width())
                        .arg(picture.height()));
    // A null picture and a PNG encoding that yields no bytes both end in the same failure, and no
    // file is touched.
    const std::string png = picture.isNull() ? std::string() : pngBytes(picture).toStdString();
    if (png.empty()) return fail(QStringLiteral("the chart could not be drawn at %1 pixels").arg(asked));
    const std::string out = QFile::encodeName(files[1]).toStdString();
    // Only the literal "-" means standard output; every other name is written through the atomic
    // file writer.
    const bool written = out == "-" ? platform::writeAll(STDOUT_FILENO, png) : platform::writeFileAtomically(out, png);
    // errno is read straight after the failed write, before any other call can change it.
    if (!written) return fail(QString::fromStdString(platform::saveFailureText(out == "-" ? "standard output" : out, errno)));
    // Records left out are reported on stderr only after a successful write, and the status stays
    // 0.
    if (!leftOutText(data.unreadable).isEmpty()) std::fprintf(stderr, "%s\n", leftOutText(data.unreadable).toLocal8Bit().constData());
    return 0;
}

}  // namespace chart
