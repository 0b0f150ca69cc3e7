// The as-left report from the command line: what a customer reads in the PDF
// is what the instrument holds, on pages that each say whose report they are.
#include "CliFixture.h"
#include "controller/Datacontrollerclass.h"
#include "report/ReportContent.h"
#include "platform/ProgramDirectory.h"
#include "support/PdfText.h"
#include "support/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <regex>
#include <sstream>

using clitest::CliResult;
using clitest::SimulatedLine;
using simtest::readFile;
using testsupport::pdfText;

namespace {

using testsupport::linesOf;

std::string quoted(const std::string& text) { return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)"); }

// The configuration the tool saved, in the window's controller: what the report should show.
report::ReportContent expectedReport(const std::string& file)
{
    platform::setProgramDirectory(SETWRIGHT_BINARY_DIR);
    DataController controller;
    controller.SetSessionMode(SessionMode::smOffline);
    std::string message;
    EXPECT_TRUE(controller.loadConfiguration(file, false, message)) << message;
    report::ReportContent content = report::reportOf(controller);
    platform::setProgramDirectory("");
    return content;
}

}  // namespace

TEST(CliReport, TheReportOfAReadHoldsEveryCaptionAndShownValueOnItsRow)
{
    // A choice, a text-free number with its decimals from a note, a plain number and the tag.
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--serial", "12345", "--set",
                        "FLOWRATEFILTER=4", "--set", "KFACTTOTAL=2500", "--set", "ALARMDELAY=7", "--set",
                        "TAGNUMBER=4711"});
    const std::string kvc = line.ports.file("plant.kvc");
    const std::string pdf = line.ports.file("plant.pdf");
    const CliResult read =
        line.run({"read", "--out", kvc, "--pdf", pdf, "--company", "Brauerei Östlich", "--location", "Tank 7"});
    ASSERT_EQ(read.status, 0) << read.err;
    const std::string text = pdfText(pdf);
    const std::vector<std::string> lines = linesOf(text);

    for (const char* expected : {"Brauerei Östlich", "Tank 7", "S482-P", "0012345", "0004711", "03:07:00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    const report::ReportContent content = expectedReport(kvc);
    std::size_t rows = 0;
    std::size_t marked = 0;
    for (const report::ReportMenu& menu : content.menus) {
        EXPECT_NE(text.find(menu.title), std::string::npos) << menu.title;
        for (const report::ReportRow& row : menu.rows) {
            ++rows;
            // Caption, value and unit on one line, in that order, and the mark at its end.
            std::string pattern = "^\\s*" + quoted(row.caption) + "\\s{2,}" + quoted(row.value);
            if (!row.unit.empty()) pattern += "\\s{2,}" + quoted(row.unit);
            pattern += row.differsFromDefault ? "\\s+\\*\\s*$" : "\\s*$";
            const std::regex wanted(pattern);
            const bool found = std::any_of(lines.begin(), lines.end(),
                                           [&](const std::string& l) { return std::regex_search(l, wanted); });
            EXPECT_TRUE(found) << menu.title << ": " << row.name << " as /" << pattern << "/";
            if (row.differsFromDefault) ++marked;
        }
    }
    EXPECT_GT(rows, 50u);
    // Only the settings the instrument was given differ from the defaults, not its serial number.
    EXPECT_EQ(marked, 4u);
    for (const auto& [name, shown] : std::vector<std::pair<std::string, std::string>>{
             {"Flow rate filter", "Maximum"}, {"K-factor total", "2.500"}, {"Alarm delay", "7"}})
        EXPECT_TRUE(std::regex_search(text, std::regex(quoted(name) + "\\s{2,}" + quoted(shown) + ".*\\*")))
            << name;

    // Every page names the instrument and counts itself.
    const std::size_t pages = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\f'));
    ASSERT_GE(pages, 2u);
    std::size_t start = 0;
    for (std::size_t page = 1; page <= pages; ++page) {
        const std::size_t end = text.find('\f', start);
        const std::string one = text.substr(start, end - start);
        EXPECT_NE(one.find("Model S482-P"), std::string::npos) << page;
        EXPECT_NE(one.find("Serial number 0012345"), std::string::npos) << page;
        EXPECT_NE(one.find("Page " + std::to_string(page) + " of " + std::to_string(pages)), std::string::npos)
            << page;
        start = end + 1;
    }
}

TEST(CliReport, AnExportedReportGoesWhereTheNameLeadsAndFailsInWords)
{
    testsupport::TempDir dir;
    const std::string plant = dir.file("plant.kvc");
    ASSERT_EQ(clitest::runCli({"new", "--model", "S482-P", "--version", "030700", "--out", plant}).status, 0);

    const CliResult made = clitest::runCli({"export", plant, "--pdf", dir.file("report.pdf")});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(dir.read("report.pdf").rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdfText(dir.file("report.pdf")).find("K-factor total"), std::string::npos);

    // Standard output takes the same document, for a pipe.
    const CliResult piped = clitest::runCli({"export", plant, "--pdf", "-"});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out.rfind("%PDF-", 0), 0u);

    // A folder that does not exist: refused with the reason, nothing left behind.
    const CliResult refused = clitest::runCli({"export", plant, "--pdf", dir.file("missing/report.pdf")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("Unable to save the report."), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("No such file or directory"), std::string::npos) << refused.err;

    // One output at a time.
    EXPECT_EQ(clitest::runCli({"export", plant, "--pdf", dir.file("a.pdf"), "--csv", dir.file("a.csv")}).status, 1);
}

// The report of a saved configuration names the instrument the file records,
// in its header block and at the top of every page, as the report made while
// reading the instrument does.
TEST(CliReport, AReportFromAFileNamesTheInstrumentTheFileRecords)
{
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--serial", "4711", "--set", "TAGNUMBER=2468"});
    const std::string kvc = line.ports.file("a.kvc");
    const std::string read = line.ports.file("read.pdf");
    ASSERT_EQ(line.run({"read", "--out", kvc, "--pdf", read}).status, 0);
    const std::string fromFile = line.ports.file("r.pdf");
    const CliResult exported = clitest::runCli({"export", kvc, "--pdf", fromFile});
    ASSERT_EQ(exported.status, 0) << exported.err;

    const std::string text = pdfText(fromFile);
    const std::string readText = pdfText(read);
    for (const char* label : {"Model", "Type", "Firmware", "Serial number", "TAG number", "Options"}) {
        std::smatch mine;
        std::smatch device;
        const std::regex row("\n\\s*" + std::string(label) + " {2,}([^\n]*)");
        ASSERT_TRUE(std::regex_search(text, mine, row)) << label << "\n" << text.substr(0, 800);
        ASSERT_TRUE(std::regex_search(readText, device, row)) << label;
        EXPECT_EQ(mine[1].str(), device[1].str()) << label;
    }
    EXPECT_TRUE(std::regex_search(text, std::regex("Serial number +0004711"))) << text.substr(0, 800);
    EXPECT_TRUE(std::regex_search(text, std::regex("TAG number +0002468"))) << text.substr(0, 800);
    const auto pages = std::count(text.begin(), text.end(), '\f');
    ASSERT_GE(pages, 2);
    std::size_t start = 0;
    for (int page = 1; page <= pages; ++page) {
        const std::size_t end = text.find('\f', start);
        EXPECT_NE(text.substr(start, end - start).find("Serial number 0004711"), std::string::npos) << page;
        start = end + 1;
    }
}

// The rows come in the order the pages show the settings, and a value the
// device decodes ("0 - No errors") stands as the value, not as a unit.
TEST(CliReport, RowsFollowThePagesAndADecodedValueIsNoUnit)
{
    testsupport::TempDir folder;
    const std::string kvc = folder.file("fresh.kvc");
    const CliResult made = clitest::runCli({"new", "--model", "S482-P", "--firmware", "03:07:00", "--out", kvc});
    ASSERT_EQ(made.status, 0) << made.err;
    platform::setProgramDirectory(SETWRIGHT_BINARY_DIR);
    DataController controller;
    controller.SetSessionMode(SessionMode::smOffline);
    std::string message;
    ASSERT_TRUE(controller.loadConfiguration(kvc, false, message)) << message;
    const report::ReportContent content = report::reportOf(controller);
    platform::setProgramDirectory("");

    bool placesDifferFromNames = false;
    bool errorsSeen = false;
    for (const report::ReportMenu& menu : content.menus) {
        int lastPosition = -1;
        std::string lastName;
        for (const report::ReportRow& row : menu.rows) {
            const Parameter* parameter = controller.FindParameter(row.name);
            ASSERT_NE(parameter, nullptr) << row.name;
            EXPECT_GE(parameter->getPosition(), lastPosition) << menu.title << ": " << row.name << " after " << lastName;
            if (!lastName.empty() && row.name < lastName) placesDifferFromNames = true;
            lastPosition = parameter->getPosition();
            lastName = row.name;
            if (row.name == "ERRORS") {
                errorsSeen = true;
                EXPECT_EQ(row.value, "0 - No errors");
                EXPECT_EQ(row.unit, "");
            }
        }
    }
    EXPECT_TRUE(placesDifferFromNames) << "the model places no setting out of name order: the test shows nothing";
    EXPECT_TRUE(errorsSeen);
}

namespace {

struct PlacedWord {
    double xMax = 0;
    std::string text;
};

// Every word of a PDF with where it ends on its page, and the page's width.
std::vector<PlacedWord> placedWords(const std::string& pdf, double& pageWidth)
{
    testsupport::TempDir dir;
    const std::string html = dir.file("words.html");
    EXPECT_EQ(std::system(("pdftotext -bbox '" + pdf + "' '" + html + "'").c_str()), 0);
    const std::string text = readFile(html);
    std::smatch page;
    pageWidth = std::regex_search(text, page, std::regex(R"re(<page width="([0-9.]+)")re")) ? std::stod(page[1]) : 0;
    std::vector<PlacedWord> words;
    const std::regex word(R"re(<word xMin="[0-9.]+" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({std::stod((*it)[1]), (*it)[2]});
    return words;
}

}  // namespace

// Texts the user or a file gave the report's head: they read as they are
// stored, on one line each, and a long one wraps within the page.
TEST(CliReport, HeaderTextsReadAsStoredAndStayOnThePage)
{
    testsupport::TempDir dir;
    const std::string plant = dir.file("plant.kvc");
    ASSERT_EQ(clitest::runCli({"new", "--model", "S482-P", "--version", "030700", "--out", plant}).status, 0);
    std::string longName;
    while (longName.size() < 240) longName += "Wasserzweckverband";
    const std::string pdf = dir.file("report.pdf");
    const CliResult made = clitest::runCli({"export", plant, "--pdf", pdf, "--company",
                                            "Acme \u202Eevil\u202C \u2066Water\u2069 " + longName, "--location",
                                            "Tank 7\r\nValve 3\u2028Hall"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string text = pdfText(pdf);
    EXPECT_TRUE(std::regex_search(text, std::regex("Acme evil Water"))) << text.substr(0, 1500);
    EXPECT_EQ(text.find("Acme live"), std::string::npos);
    EXPECT_TRUE(std::regex_search(text, std::regex("Location +Tank 7 Valve 3 Hall"))) << text.substr(0, 1500);

    double pageWidth = 0;
    const std::vector<PlacedWord> words = placedWords(pdf, pageWidth);
    ASSERT_GT(pageWidth, 500);
    ASSERT_FALSE(words.empty());
    std::size_t longParts = 0;
    for (const PlacedWord& word : words) {
        EXPECT_LE(word.xMax, pageWidth) << word.text;
        if (word.text.find("Wasserzweck") != std::string::npos) ++longParts;
    }
    // Broken over lines in the head and in every page's header, not cut.
    EXPECT_GE(longParts, 4u);
}

// A logbook's chart without a window: the same picture as the log data window's "Save picture".
TEST(CliChart, ALogbookOfNumbersIsDrawnAndOneOfWordsIsRefused)
{
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--serial", "12345"});
    const std::string png = line.ports.file("totals.png");
    const std::string csv = line.ports.file("totals.csv");
    const CliResult drawn = line.run({"logbook", "--book", "Totals", "--chart", png, "--out", csv});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const QImage picture(QString::fromStdString(png));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1200, 700));
    // Not a blank page: the two series' lines are in it.
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 20u);
    EXPECT_NE(readFile(csv).find("## read;Date;Time;Total;Grand total"), std::string::npos);

    const CliResult words = line.run({"logbook", "--book", "Events", "--chart", line.ports.file("events.png")});
    EXPECT_EQ(words.status, 2);
    EXPECT_NE(words.err.find("no records with a date, a time and numbers"), std::string::npos) << words.err;
    EXPECT_FALSE(std::filesystem::exists(line.ports.file("events.png")));

    EXPECT_EQ(line.run({"logbook", "--list", "--chart", png}).status, 1);
}

// The chart program draws the sizes it can, says which those are, and never
// puts an empty or failed picture in the place of one already there.
TEST(CliChart, ASizeBeyondWhatItDrawsIsRefusedAndThePictureThereStays)
{
    SimulatedLine line({"--model", "S482-P", "--version", "030700", "--serial", "12345"});
    const std::string csv = line.ports.file("totals.csv");
    ASSERT_EQ(line.run({"logbook", "--book", "Totals", "--out", csv}).status, 0);
    testsupport::TempDir dir;
    const std::string earlier = "an earlier picture";
    const std::string png = dir.write("totals.png", earlier);
    clitest::CliRunOptions chart;
    chart.executable = (std::filesystem::path(clitest::cliPath()).parent_path() / "setwright-logbook-chart").string();

    const CliResult help = clitest::runCli({"--help"}, chart);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("--size WIDTHxHEIGHT    the picture in pixels, 1200x700 without it; each side 200 to 8000"),
              std::string::npos)
        << help.out;

    struct Case {
        const char* size;
        int status;
        const char* told;
    };
    const std::vector<Case> cases = {
        {"99999x99999", 2, "a picture of 99999x99999 pixels cannot be drawn: each side is 200 to 8000 pixels"},
        {"8001x700", 2, "cannot be drawn"},
        {"1200x199", 2, "cannot be drawn"},
        {"00x00", 2, "cannot be drawn"},
        {"99999999999x700", 2, "cannot be drawn"},
        {"wide", 1, "usage: setwright-logbook-chart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const CliResult refused = clitest::runCli({csv, png, "--size", c.size}, chart);
        EXPECT_EQ(refused.status, c.status);
        EXPECT_NE(refused.err.find(c.told), std::string::npos) << refused.err;
        EXPECT_EQ(readFile(png), earlier);
        EXPECT_EQ(testsupport::namesIn(dir.path()), std::set<std::string>{"totals.png"});
    }

    for (const QSize size : {QSize(200, 200), QSize(8000, 200)}) {
        const std::string shape = std::to_string(size.width()) + "x" + std::to_string(size.height());
        SCOPED_TRACE(shape);
        const CliResult drawn = clitest::runCli({csv, png, "--size", shape}, chart);
        EXPECT_EQ(drawn.status, 0) << drawn.err;
        EXPECT_EQ(QImage(QString::fromStdString(png)).size(), size);
    }
}
