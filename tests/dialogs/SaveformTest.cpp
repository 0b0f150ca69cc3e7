// The save or export question: what each choice prepares for the save-file
// dialog and which header texts it hands over.
#include "dialogs/PrinterChoice.h"
#include "dialogs/Saveform.h"
#include "support/Screenshot.h"

#include <QCheckBox>
#include <QApplication>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The dialog gets pointers to the header texts, the file request and the captions flag, plus two
// callbacks. The save step records its call count and the suffix and captions flag as they stand
// at that moment; the print step records the header texts it sees.
class SaveForm : public testing::Test {
protected:
    TSaveExportForm& open()
    {
        dialog = std::make_unique<TSaveExportForm>(
            nullptr, &location, &company, &request,
            [this] {
                ++saveSteps;
                suffixAtSave = request.defaultSuffix;
                captionsAtSave = withCaptions;
            },
            &withCaptions, [this] {
                ++printSteps;
                headerAtPrint = company + " / " + location;
            });
        return *dialog;
    }
    // Clears the printer override so a faked printer does not carry over into the next test.
    void TearDown() override { dialogs::installPrinterChoice({}); }

    std::string location;
    std::string company;
    platform::FileRequest request;
    int saveSteps = 0;
    int printSteps = 0;
    std::string headerAtPrint;
    std::string suffixAtSave;
    bool withCaptions = false;
    bool captionsAtSave = false;
    // Declared last so it is destroyed before the fields it points to.
    std::unique_ptr<TSaveExportForm> dialog;
};

TEST_F(SaveForm, StartsOnSaveWithHeaderEditsOffAndOffersTheReport)
{
    TSaveExportForm& form = open();
    EXPECT_EQ(form.windowTitle(), "Save or export configuration");
    EXPECT_TRUE(form.rbSaveKVC->isChecked());
    EXPECT_FALSE(form.tfCompany->isEnabled());
    EXPECT_FALSE(form.tfLocation->isEnabled());
    EXPECT_TRUE(form.rbExportPrint->isEnabled());
    EXPECT_EQ(form.rbExportPrint->text(), "Report (.pdf)");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(testsupport::saveScreenshot(&form, "save-or-export").isEmpty());
}

struct ChoiceCase {
    const char* label;
    // Indexes the radio-button array built in the test.
    int choice;  // 0 kvc, 1 csv, 2 txt, 3 report
    const char* suffix;
    const char* fileName;
    const char* filter;
    bool headerCopied;
};

// Lets gtest print a case by its label in test names and failure output.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.label; }

class SaveChoice : public SaveForm, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(SaveChoice, PreparesTheFileDialogAndRunsTheSaveStep)
{
    const ChoiceCase& c = GetParam();
    TSaveExportForm& form = open();
    QRadioButton* choices[] = {form.rbSaveKVC, form.rbExportCSV, form.rbExportTXT, form.rbExportPrint};
    // Clicks a point near the button's left edge rather than its default centre.
    QTest::mouseClick(choices[c.choice], Qt::LeftButton, {}, QPoint(5, 10));
    ASSERT_TRUE(choices[c.choice]->isChecked());
    // The header edits are enabled for every choice except the configuration file.
    EXPECT_EQ(form.tfCompany->isEnabled(), c.choice != 0);
    form.tfCompany->setText("Acme Water");
    form.tfLocation->setText("Pump house 3");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(saveSteps, 1);
    EXPECT_EQ(suffixAtSave, c.suffix);
    EXPECT_EQ(request.fileName, c.fileName);
    EXPECT_EQ(request.filter, c.filter);
    // The typed header texts are copied out only for the exports; the configuration file leaves
    // them empty.
    EXPECT_EQ(company, c.headerCopied ? "Acme Water" : "");
    EXPECT_EQ(location, c.headerCopied ? "Pump house 3" : "");
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

const ChoiceCase choiceCases[] = {
    {"configuration file", 0, "kvc", "*.kvc", "Configuration (*.kvc);;Any file (*)", false},
    {"csv export", 1, "csv", "*.csv", "Comma separated (*.csv);;Any file (*)", true},
    {"text export", 2, "txt", "*.txt", "Text files (*.txt);;Any file (*)", true},
    {"report", 3, "pdf", "*.pdf", "Report (*.pdf);;Any file (*)", true},
};

INSTANTIATE_TEST_SUITE_P(Choices, SaveChoice, testing::ValuesIn(choiceCases));

TEST_F(SaveForm, SwitchingBackToSaveDisablesTheEditsAndDropsTheTypedTexts)
{
    TSaveExportForm& form = open();
    QTest::mouseClick(form.rbExportCSV, Qt::LeftButton, {}, QPoint(5, 10));
    form.tfCompany->setText("Typed");
    QTest::mouseClick(form.rbSaveKVC, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_FALSE(form.tfCompany->isEnabled());
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // Going back to the configuration file disables the edits, and the text typed earlier is not
    // handed over.
    EXPECT_EQ(company, "");
}

// Captions are columns of a table export; a file to load back or a report has none to add.
TEST_F(SaveForm, CaptionsAreAskedForOnlyWithATableExport)
{
    TSaveExportForm& form = open();
    EXPECT_FALSE(form.cbWithCaptions->isEnabled());
    const std::pair<QRadioButton*, bool> choices[] = {
        {form.rbExportCSV, true}, {form.rbExportTXT, true}, {form.rbExportPrint, false}, {form.rbSaveKVC, false}};
    for (const auto& [choice, offered] : choices) {
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(5, 10));
        EXPECT_EQ(form.cbWithCaptions->isEnabled(), offered) << choice->text().toStdString();
    }
    // Ticked for a CSV export, then the user goes back to the configuration file: no captions.
    QTest::mouseClick(form.rbExportCSV, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseClick(form.cbWithCaptions, Qt::LeftButton, {}, QPoint(5, 10));
    ASSERT_TRUE(form.cbWithCaptions->isChecked());
    QTest::mouseClick(form.rbSaveKVC, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // The tick is still set, but switching to the configuration file turns captions off at save
    // time.
    EXPECT_FALSE(captionsAtSave);
}

TEST_F(SaveForm, ATickedCsvExportAsksForCaptions)
{
    TSaveExportForm& form = open();
    QTest::mouseClick(form.rbExportCSV, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseClick(form.cbWithCaptions, Qt::LeftButton, {}, QPoint(5, 10));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(testsupport::saveScreenshot(&form, "save-or-export-captions").isEmpty());
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_TRUE(captionsAtSave);
    EXPECT_EQ(suffixAtSave, "csv");
}

TEST_F(SaveForm, PrintReportIsOfferedOnlyWhereAPrinterIsInstalled)
{
    const bool systemHasOne = !QPrinterInfo::availablePrinters().isEmpty();
    const struct {
        const char* label;
        std::function<bool()> anyInstalled;  // empty: ask the system
        bool enabled;
    } cases[] = {
        {"no printer", [] { return false; }, false},
        {"a printer", [] { return true; }, true},
        {"as the system says", {}, systemHasOne},
    };
    for (const auto& c : cases) {
        // Installs the printer test; its second member is left empty.
        dialogs::installPrinterChoice({c.anyInstalled, {}});
        // open() replaces the dialog on each pass, so every case starts from a fresh form.
        TSaveExportForm& form = open();
        EXPECT_EQ(form.btnPrintReport->isEnabled(), c.enabled) << c.label;
        // The tooltip explains a disabled button and is absent when the button is enabled.
        EXPECT_EQ(form.btnPrintReport->toolTip() == "No printer is installed.", !c.enabled) << c.label;
        EXPECT_EQ(form.btnPrintReport->accessibleName(), "Print report") << c.label;
        // A click on a disabled button does nothing, so no print step runs.
        QTest::mouseClick(form.btnPrintReport, Qt::LeftButton);
        EXPECT_EQ(printSteps, c.enabled ? 1 : 0) << c.label;
        printSteps = 0;
    }
}

// Reached with Tab from the header edits; the report carries the texts typed there.
TEST_F(SaveForm, PrintReportIsReachedByKeyboardAndHandsTheHeaderTextsOver)
{
    dialogs::installPrinterChoice({[] { return true; }, {}});
    TSaveExportForm& form = open();
    form.show();
    // Key clicks reach only an active window, so the test waits until the form is active.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.rbExportPrint, Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseClick(form.tfCompany, Qt::LeftButton);
    QTest::keyClicks(form.tfCompany, "Acme Water");
    QTest::keyClick(form.tfCompany, Qt::Key_Tab);
    QTest::keyClicks(form.tfLocation, "Pump house 3");
    EXPECT_FALSE(testsupport::saveScreenshot(&form, "save-or-export-print").isEmpty());
    // Tabs at most four times from the location edit to reach the print button.
    for (int i = 0; i < 4 && QApplication::focusWidget() != form.btnPrintReport; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form.btnPrintReport);
    QTest::keyClick(form.btnPrintReport, Qt::Key_Space);
    EXPECT_EQ(printSteps, 1);
    // Printing runs its own step, not the save step.
    EXPECT_EQ(saveSteps, 0);
    // The typed texts are written to company and location before the print step runs.
    EXPECT_EQ(headerAtPrint, "Acme Water / Pump house 3");
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(SaveForm, CancelSavesNothing)
{
    TSaveExportForm& form = open();
    QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    // Cancel runs no save step and rejects the dialog.
    EXPECT_EQ(saveSteps, 0);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

}  // namespace
