// Timed reports and pictures: the as-left report of a generated model of 2000
// parameters written as PDF, and the log data window's views of a 10,000-record
// logbook: switching text, table and chart (the first switch makes the table
// or chart from the lines, the next ones show what was made), and a zoom that
// draws its range anew. Prints the median and the slowest of the runs in
// milliseconds.
//
//   setwright-bench-reports [--runs N] [--records N] [--parameters N]
#include "controller/Datacontrollerclass.h"
#include "report/ReportContent.h"
#include "logdata/LogbookChart.h"
#include "logdata/LogbookViews.h"
#include "platform/ProgramDirectory.h"
#include "report/ReportPages.h"
#include "support/TempDir.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QDateTime>
#include <QPlainTextEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

using Clock = std::chrono::steady_clock;

namespace {

double timed(const std::function<void()>& run)
{
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void printTiming(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    // Taking the vector by value lets sorting leave the caller's list alone; index size/2 is the
    // median, the upper middle for even counts, and needs at least one entry, which runs of at
    // least 1 ensure.
    std::printf("%-62s median %8.1f ms   slowest %8.1f ms\n", what, ms[ms.size() / 2], ms.back());
}

// One model of `count` parameters in 20 menus: a third of them choices, a quarter with a unit note.
void writeModel(const std::string& root, int count)
{
    std::filesystem::create_directories(root + "/lib/cfg/dev/lbl");
    // The lists file holds only the UNITS list, the one that parameters with i % 3 == 0 name.
    std::ofstream(root + "/lib/cfg/lists.ini") << "[LISTS]\nLI-UNITS=l,m3,USgal,kg\n";
    std::ofstream definition(root + "/lib/cfg/dev/B2000-P_030700.cfg");
    std::ofstream labels(root + "/lib/cfg/dev/lbl/B2000-P_030700_lbls.cfg");
    definition << "ID=B2000-P;\nVERSION=030700;\nIMAGE=x.png;\nFLAGS=;\nDESC=Bench;\nBRAND=Bench;\n[MENUS]\n";
    for (int menu = 10; menu < 30; ++menu) definition << menu << "=Menu number " << menu << "\n";
    definition << "[PARAMETERS]\n";
    for (int i = 0; i < count; ++i) {
        // For i = 1 this writes Q10001=Setting number 1 of the bench
        // model,1002,4,11,1,fill,1,0,0,7; the menu is 10 + i % 20 and the fifth field cycles 0 to
        // 3.
        definition << "Q" << 10000 + i << "=Setting number " << i << " of the bench model," << 1000 + 2 * i << ",4,"
                   << 10 + i % 20 << "," << i % 4 << "," << (i % 3 == 0 ? "UNITS" : "fill") << ",1,0," << i / 20
                   << ",7\n";
        // For i = 1 the label is LBL-U1=UNIT,0,Q10001,Q10000, so every unit label refers to
        // Q10000.
        if (i % 4 == 1) labels << "LBL-U" << i << "=UNIT,0,Q" << 10000 + i << ",Q10000\n";
    }
}

QStringList logbookLines(int records)
{
    // Four header lines, then one line per record, then four closing lines: 10,000 records make
    // 10,008 lines.
    QStringList lines = {"Readout of Totals for s/n 0012345 at 2024-05-01 13:45:10",
                         QString("There are %1 records in this list.").arg(records), QString(71, '='),
                         "## read;Date;Time;Total;Grand total;Flow"};
    const QDateTime start(QDate(2023, 1, 1), QTime(0, 0));
    for (int i = 1; i <= records; ++i) {
        // Records lie 900 seconds apart from 2023-01-01 00:00, so record 1 is at 00:15:00 and
        // record 4 at 01:00:00.
        const QDateTime when = start.addSecs(qint64(i) * 900);
        // Record 3 reads 0000003;2023-01-01;00:45:00;1021;250039;41.1: the number is padded to
        // seven digits, and the last column is 40 + (3 * 37 % 100) / 10, always between 40.0 and
        // 49.9.
        lines << QString("%1;%2;%3;%4;%5;%6")
                     .arg(i, 7, 10, QChar('0'))
                     .arg(when.toString("yyyy-MM-dd"), when.toString("HH:mm:ss"))
                     .arg(1000 + 7 * i)
                     .arg(250000 + 13 * i)
                     .arg(QString::number(40 + (i * 37 % 100) / 10.0, 'f', 1));
    }
    // The closing line numbered one past the last record carries NO RECORD FOUND instead of
    // values.
    lines << QString("%1;NO RECORD FOUND").arg(records + 1, 7, 10, QChar('0')) << QString(71, '=')
          << "End of readout: Totals - 0012345 - 2024-05-01 13:45:10" << "Total number of retries: 0";
    return lines;
}

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is chosen only when the environment names none, so the widgets can be
    // shown without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int runs = 5;
    int records = 10000;
    int parameterCount = 2000;
    // Only flag and value pairs are read; values below 1 become 1 and unknown flags are ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--records") == 0) records = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--parameters") == 0) parameterCount = std::max(1, std::atoi(argv[++i]));
    }

    testsupport::TempDir folder;
    writeModel(folder.path(), parameterCount);
    platform::setProgramDirectory(folder.path());
    DataController controller;
    controller.device.model = "B2000-P";
    controller.device.typeDesignation = "B2000-P";
    controller.device.setVersionText("03:07:00");
    std::string message;
    if (!controller.LoadModelDefinition("B2000-P", "B2000-P", "030700", message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    // Resetting to defaults before the report gives the parameters values for the report to show
    // and compare with their defaults.
    controller.resetToDefaults();
    std::vector<double> contents;
    std::vector<double> pdfs;
    std::size_t bytes = 0;
    // Content and PDF are timed separately in each run; each PDF overwrites the same file, and the
    // size printed is the last run's.
    for (int run = 0; run < runs; ++run) {
        report::ReportContent content;
        contents.push_back(timed([&] { content = report::reportOf(controller); }));
        pdfs.push_back(timed([&] { report::writeReportPdf(content, folder.file("report.pdf")); }));
        bytes = std::filesystem::file_size(folder.file("report.pdf"));
    }
    std::printf("report of %zu parameters: %zu bytes of PDF\n", controller.parameters.size(), bytes);
    printTiming("report content (values, units, default comparison)", contents);
    printTiming("report pages written as PDF", pdfs);
    // The combined figures add the two times of the same run, index by index, since both lists
    // hold one entry per run.
    printTiming("report, both", [&] {
        std::vector<double> sums;
        for (std::size_t i = 0; i < pdfs.size(); ++i) sums.push_back(contents[i] + pdfs[i]);
        return sums;
    }());
    controller.ClearParameters();

    const QStringList lines = logbookLines(records);
    std::vector<double> firstTable, firstChart, toText, toTable, toChart, zooms;
    // Each run makes a new text view and LogbookViews, so the first switch to table and chart
    // builds them anew every run.
    for (int run = 0; run < runs; ++run) {
        auto* text = new QPlainTextEdit;  // the views' own, as in the window
        for (const QString& line : lines) text->appendPlainText(line);
        logdata::LogbookViews views(text, &lines);
        views.resize(1000, 700);
        views.show();
        // Showing the views and processing events before the timings keeps the first layout and
        // paint out of them.
        QApplication::processEvents();
        // repaint paints at once and processEvents handles what the page change queued, so each
        // figure covers the switch until the page is drawn.
        const auto switchTo = [&](int page) {
            return timed([&] {
                views.setCurrentIndex(page);
                views.repaint();
                QApplication::processEvents();
            });
        };
        firstTable.push_back(switchTo(logdata::LogbookViews::TablePage));
        firstChart.push_back(switchTo(logdata::LogbookViews::ChartPage));
        toText.push_back(switchTo(logdata::LogbookViews::TextPage));
        toTable.push_back(switchTo(logdata::LogbookViews::TablePage));
        toChart.push_back(switchTo(logdata::LogbookViews::ChartPage));
        const logdata::ChartData& data = views.chartView()->data();
        // The chart's first horizontal axis is given QDateTime bounds, so the zoom is set as a
        // date-time range.
        QAbstractAxis* axis = views.chartView()->chart()->axes(Qt::Horizontal).front();
        zooms.push_back(timed([&] {
            const qint64 middle = data.times[data.times.size() / 2];
            // The range runs from the time at a quarter of the points to the one in the middle, a
            // quarter of the data: with 10,000 times, indices 2,500 to 5,000.
            axis->setRange(QDateTime::fromMSecsSinceEpoch(data.times[data.times.size() / 4]),
                           QDateTime::fromMSecsSinceEpoch(middle));
            views.repaint();
            QApplication::processEvents();
        }));
    }
    std::printf("logbook of %d records, %d lines\n", records, int(lines.size()));
    printTiming("text -> table, made from the lines", firstTable);
    printTiming("table -> chart, made from the table", firstChart);
    printTiming("chart -> text", toText);
    printTiming("text -> table, made before", toTable);
    printTiming("table -> chart, made before", toChart);
    printTiming("zoom to a quarter of the chart, drawn anew", zooms);
    return 0;
}
