// The as-left report on a printer, chosen in the save dialog: the printer the
// user picks gets the report with the dialog's header texts, and what happened
// is told. The printer here is Qt's own PDF output, so the pages can be read back.
#include "app/Configform.h"
#include "dialogs/PrinterChoice.h"
#include "dialogs/Saveform.h"
#include "support/PdfText.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "MainWindowSuite.h"
#include "OfflineSession.h"
#include "WhileShown.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using apptest::whileShown;

struct PrintCase {
    const char* label;
    bool accepted;        // the user presses Print in the printer dialog
    const char* outFile;  // where the printer writes, in the test's folder
    const char* told;     // "" when nothing is to be told
    bool printed;
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.label; }

class PrintReport : public apptest::MainWindowSuite, public testing::WithParamInterface<PrintCase> {
protected:
    void TearDown() override
    {
        dialogs::installPrinterChoice({});
        apptest::leaveOffline(*window);
    }

    testsupport::ScriptedMessages messages;
    testsupport::TempDir folder;
};

TEST_P(PrintReport, TheChosenPrinterGetsTheReportWithTheHeaderTexts)
{
    const PrintCase& c = GetParam();
    ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
    const std::string out = folder.file(c.outFile);
    int asked = 0;
    dialogs::installPrinterChoice({[] { return true; }, [&](QPrinter& printer, QWidget*) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(out));
        return c.accepted;
    }});
    const auto toldBefore = messages.shown().size();
    ASSERT_TRUE(whileShown<TSaveExportForm>([] { window->btnSaveConfigurationClick(); }, [](TSaveExportForm& form) {
        QTest::mouseClick(form.rbExportPrint, Qt::LeftButton, {}, QPoint(5, 10));
        QTest::mouseClick(form.tfCompany, Qt::LeftButton);
        QTest::keyClicks(form.tfCompany, "Acme Water");
        QTest::keyClick(form.tfCompany, Qt::Key_Tab);
        QTest::keyClicks(form.tfLocation, "Pump house 3");
        QTest::mouseClick(form.btnPrintReport, Qt::LeftButton);
    }));
    EXPECT_EQ(asked, 1);
    const auto shown = messages.shown();
    if (*c.told == '\0') {
        EXPECT_EQ(shown.size(), toldBefore);
    } else {
        ASSERT_EQ(shown.size(), toldBefore + 1);
        EXPECT_EQ(shown.back().text, c.told);
    }
    EXPECT_EQ(std::filesystem::exists(out), c.printed);
    if (!c.printed) return;
    const std::string text = testsupport::pdfText(out);
    for (const char* expected : {"As-left configuration report", "Acme Water", "Pump house 3", "S482", "Page 1 of"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text.substr(0, 800);
}

const PrintCase printCases[] = {
    {"printed", true, "printed.pdf", "Report sent to the printer.", true},
    {"cancelled in the printer dialog", false, "cancelled.pdf", "", false},
    {"printer refuses the job", true, "no such folder/refused.pdf", "Unable to print the report.", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PrintReport, testing::ValuesIn(printCases));

}  // namespace
