// The offline selection: series, model, firmware version and options, over
// small fixture libraries, and pictures of it over the shipped library.
#include "controller/Datacontrollerclass.h"
#include "controller/ModelFixtures.h"
#include "dialogs/Offlineconfigform.h"
#include "dialogs/SeriesPicture.h"
#include "support/ScriptedMessages.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using Texts = std::vector<std::string>;

// Copies a combo box's entries into standard strings in list order, so a whole list can be checked
// with one EXPECT_EQ. An empty list gives an empty vector.
Texts entries(const QComboBox* list)
{
    Texts texts;
    for (int i = 0; i < list->count(); ++i) texts.push_back(list->itemText(i).toStdString());
    return texts;
}

// Each test fills its own library folder with model definitions and then opens the dialog over the
// controller. The dialog writes its chosen model into modelText through a pointer. It sits in a
// unique_ptr so that open() can be called again to get a fresh dialog.
class OfflineConfig : public testing::Test {
protected:
    // Adds one definition to the fixture library. The versions and flags are comma-separated
    // lists, so "030600,030601" gives one file with two versions.
    void model(const std::string& fileStem, const std::string& id, const std::string& versions,
               const std::string& flags)
    {
        fixtures::addModel(library, fileStem, fixtures::plainModel(id, versions, flags));
    }
    // Every series, with the models whose names the listing treats in particular ways.
    void threeSeries()
    {
        model("R145-B_030500", "R145-B", "030500", "ZL");
        // The stem and the id differ here. The expected listing shows "RALIZ40 (R460-P)", choosing
        // it yields the id R460-P, and the type designation comes from the stem, RALIZ40-P.
        model("RALIZ40-P_030600", "R460-P", "030600,030601", "ZL");
        // The expectations below list R5800 under the S series, not R.
        model("R5800_030200", "R5800", "030200", "");
        model("S482-P_030600", "S482-P", "030600", "EG,EL");
        // This is a second file with the same id. The full listing names S482-P only once, and its
        // version list still offers this file's and the other file's versions. Options follow the
        // chosen version's file, so TA is enabled only from 030700.
        model("S482-P_030700", "S482-P", "030700,030701", "EG,EL,TA,TP,ZL");
        model("QLM4620_030910", "QLM4620", "030910", "");
        model("T263-P_030900", "T263-P", "030900", "ZP");
        // This id is a free name, listed under T. The confirmed type designation still starts with
        // the stem, S9000-P.
        model("S9000-P_030800", "Halvern S9000", "030800", "EG,EL,TA,TP,ZL,ZU");
        // The stem is X470 but the id is T470-P. Its flags lack ZP, which the printer test relies
        // on.
        model("X470-P_030700", "T470-P", "030700", "TA,TP,ZL");
    }
    // Each call builds a new dialog. Assigning to the unique_ptr destroys the earlier one, so a
    // reference returned by a previous open() must not be used afterwards.
    TOfflineConfig& open()
    {
        dialog = std::make_unique<TOfflineConfig>(nullptr, &modelText, &controller);
        return *dialog;
    }
    // Selects an entry by its shown text and then runs the change handler, as a user's selection
    // would. An ASSERT in a void helper returns only from the helper: the test is marked failed,
    // but the caller's next lines still run.
    void choose(const std::string& entry)
    {
        const int index = dialog->cbChooseModel->findText(QString::fromStdString(entry));
        ASSERT_GE(index, 0) << entry << " is not offered";
        dialog->cbChooseModel->setCurrentIndex(index);
        dialog->cbChooseModelChange();
    }
    // Works the same way for the version list. The text must match exactly, for example "030600".
    void chooseVersion(const std::string& version)
    {
        const int index = dialog->cbChooseSoftware->findText(QString::fromStdString(version));
        ASSERT_GE(index, 0) << version << " is not offered";
        dialog->cbChooseSoftware->setCurrentIndex(index);
        dialog->cbChooseSoftwareChange();
    }
    // Runs Confirm's click handler and returns the text the dialog wrote. It is the id followed by
    // each chosen option after a hyphen, for example "R460-P-ZL".
    std::string confirm()
    {
        dialog->btnConfirmOfflineConfigClick();
        EXPECT_TRUE(dialog->confirmed);
        return modelText;
    }

    LibraryFolder library;
    testsupport::ScriptedMessages messages;
    DataController controller;
    std::string modelText;
    // Declared last so it is destroyed first, while the modelText and controller it points to
    // still exist.
    std::unique_ptr<TOfflineConfig> dialog;
};

TEST_F(OfflineConfig, OpensWithControlsInTheirPlacesAndNothingChosen)
{
    threeSeries();
    TOfflineConfig& d = open();
    EXPECT_EQ(d.windowTitle(), "Select device - Offline configuration");
    // Pins the fixed layout: window size, the S picture in the middle slot and the Confirm button.
    EXPECT_EQ(d.size(), QSize(409, 402));
    EXPECT_EQ(d.imgSSeries->geometry(), QRect(152, 56, 105, 105));
    EXPECT_EQ(d.btnConfirmOfflineConfig->geometry(), QRect(169, 361, 105, 33));
    EXPECT_EQ(d.cbOptionZU->pos(), QPoint(304, 313));
    EXPECT_FALSE(d.imgRSeries->isHidden() || d.imgSSeries->isHidden() || d.imgTSeries->isHidden());
    // With three series to pick from, none is chosen yet. The model list, the version list and
    // Confirm stay disabled until a picture is clicked.
    EXPECT_EQ(d.selectedSeries, "");
    EXPECT_FALSE(d.cbChooseModel->isEnabled());
    EXPECT_FALSE(d.cbChooseSoftware->isEnabled());
    EXPECT_FALSE(d.btnConfirmOfflineConfig->isEnabled());
    // ZP is hidden from the start. The T263-P test shows it stays hidden even when it is checked.
    EXPECT_TRUE(d.cbOptionZP->isHidden());
    EXPECT_EQ(d.lblChooseSoftware->text(), "3. Choose version and options:");
    // modelNames spans every series in descending text order, the reverse of each series' own
    // list. "RALIZ40" sorts above "R5800" because 'A' comes after '5'.
    EXPECT_EQ(d.modelNames, (Texts{"T470-P", "T263-P", "S482-P", "RALIZ40 (R460-P)", "R5800", "R145-B",
                                   "QLM4620", "Halvern S9000"}));
}

// Without a mouse: Tab walks series, model, version, options, then the
// buttons; Space chooses a series picture as a click does.
TEST_F(OfflineConfig, TheWholeChoiceIsMadeWithTheKeyboard)
{
    threeSeries();
    TOfflineConfig& d = open();
    d.show();
    d.activateWindow();
    // Key clicks go to the focus widget, so the window must really be active before any key is
    // sent. The wait gives up after five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }, 5000));
    // Sends each key to whatever has focus at that moment, as a real keyboard would.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };

    // The R picture is first in the tab order and holds focus once the window is shown.
    EXPECT_EQ(QApplication::focusWidget(), d.imgRSeries);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d.imgSSeries);
    press(Qt::Key_Space);
    EXPECT_EQ(d.selectedSeries, "S");
    EXPECT_EQ(entries(d.cbChooseModel), (Texts{"R5800", "S482-P"}));
    // The picture the keys act on shows a focus frame.
    QDir().mkpath(SETWRIGHT_BINARY_DIR "/screenshots");
    EXPECT_TRUE(d.grab().save(SETWRIGHT_BINARY_DIR "/screenshots/offline-config-keyboard.png"));
    press(Qt::Key_Tab);
    // Two Tabs are needed from the S picture: the first lands on the T picture, the second on the
    // model list.
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d.cbChooseModel);
    // From no selection, the first Down selects R5800 and the second S482-P. No handler is called
    // by hand here, so the list's own change must already write modelText.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(d.cbChooseModel->currentText(), "S482-P");
    EXPECT_EQ(modelText, "S482-P");
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d.cbChooseSoftware);

    // Every option the version allows comes before Confirm.
    std::vector<QWidget*> walked;
    // Tabs at most 12 times, recording each stop, and ends early at Confirm. The bound keeps a
    // broken tab order from looping forever.
    for (int i = 0; i < 12 && QApplication::focusWidget() != d.btnConfirmOfflineConfig; ++i) {
        press(Qt::Key_Tab);
        walked.push_back(QApplication::focusWidget());
    }
    ASSERT_EQ(QApplication::focusWidget(), d.btnConfirmOfflineConfig);
    int enabledOptions = 0;
    // Every visible, enabled option box must have been one of the recorded stops. Disabled or
    // hidden boxes such as ZP are skipped.
    for (QCheckBox* option : d.findChildren<QCheckBox*>()) {
        if (!option->isEnabled() || !option->isVisible()) continue;
        ++enabledOptions;
        EXPECT_NE(std::find(walked.begin(), walked.end(), option), walked.end()) << option->text().toStdString();
    }
    // Keeps the check above from passing with no option offered at all.
    EXPECT_GT(enabledOptions, 0);
    press(Qt::Key_Space);
    EXPECT_TRUE(d.confirmed);
    // rfind with position 0 returns 0 only when modelText starts with S482-P. The suffixes after
    // it depend on the default options.
    EXPECT_EQ(modelText.rfind("S482-P", 0), 0u) << modelText;

    // A screen reader names the pictures and the lists, whose captions are their buddies.
    const auto readOut = [](QWidget* control) {
        // Reads the name a screen reader gets from Qt's accessibility interface for the control.
        return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).toStdString();
    };
    EXPECT_EQ(readOut(d.imgSSeries), "S series");
    // A list reads out its current entry as its name; its caption comes as its label.
    EXPECT_EQ(d.cbChooseModel->accessibleName(), "Model");
    EXPECT_EQ(d.cbChooseSoftware->accessibleName(), "Version");
    EXPECT_EQ(d.lblChooseModel->buddy(), d.cbChooseModel);
    EXPECT_EQ(d.lblChooseSoftware->buddy(), d.cbChooseSoftware);
}

TEST_F(OfflineConfig, EachSeriesListsItsModelsInAscendingOrder)
{
    threeSeries();
    TOfflineConfig& d = open();
    d.imgSSeriesClick();
    EXPECT_EQ(entries(d.cbChooseModel), (Texts{"R5800", "S482-P"}));
    // Clicking a series with several models leaves nothing chosen; an index of -1 means no current
    // entry.
    EXPECT_EQ(d.cbChooseModel->currentIndex(), -1);
    d.imgTSeriesClick();
    EXPECT_EQ(entries(d.cbChooseModel), (Texts{"Halvern S9000", "QLM4620", "T263-P", "T470-P"}));
    d.imgRSeriesClick();
    EXPECT_EQ(entries(d.cbChooseModel), (Texts{"R145-B", "RALIZ40 (R460-P)"}));
    EXPECT_TRUE(d.cbChooseModel->isEnabled());
    // The model list opens with the series, but the version list waits for a model.
    EXPECT_FALSE(d.cbChooseSoftware->isEnabled());
}

TEST_F(OfflineConfig, ClickingTheChosenSeriesAgainChangesNothing)
{
    threeSeries();
    TOfflineConfig& d = open();
    d.imgTSeriesClick();
    choose("T263-P");
    // A second click on the series already chosen keeps the model and the enabled controls.
    d.imgTSeriesClick();
    EXPECT_EQ(d.cbChooseModel->currentText(), "T263-P");
    EXPECT_TRUE(d.cbChooseSoftware->isEnabled());
    EXPECT_TRUE(d.btnConfirmOfflineConfig->isEnabled());
    // Switching to another series empties the version list and disables it, along with Confirm and
    // the options.
    d.imgSSeriesClick();
    EXPECT_FALSE(d.cbChooseSoftware->isEnabled());
    EXPECT_EQ(d.cbChooseSoftware->count(), 0);
    EXPECT_FALSE(d.btnConfirmOfflineConfig->isEnabled());
    EXPECT_FALSE(d.cbOptionZP->isEnabled());
}

TEST_F(OfflineConfig, AModelInParenthesesIsChosenByItsOwnId)
{
    threeSeries();
    TOfflineConfig& d = open();
    d.imgRSeriesClick();
    choose("RALIZ40 (R460-P)");
    // modelText takes the id, not the listed name.
    EXPECT_EQ(modelText, "R460-P");
    // Versions run newest first, and the newest is preselected.
    EXPECT_EQ(d.versions, (Texts{"030601", "030600"}));
    EXPECT_EQ(d.cbChooseSoftware->currentText(), "030601");
    EXPECT_EQ(controller.device.model, "R460-P");
    EXPECT_EQ(controller.device.typeDesignation, "RALIZ40-P");
    // The six-digit version text is stored as a number, so "030601" becomes 30601.
    EXPECT_EQ(controller.device.version, 30601);
    EXPECT_TRUE(d.cbOptionZL->isEnabled());
    // This model's flags hold only ZL, so EG is disabled.
    EXPECT_FALSE(d.cbOptionEG->isEnabled());
    d.cbOptionZL->click();
    EXPECT_EQ(confirm(), "R460-P-ZL");
    // The type designation is the stem part before the underscore, with the chosen options
    // appended.
    EXPECT_EQ(controller.device.typeDesignation, "RALIZ40-P-ZL");
    EXPECT_TRUE(controller.device.optionZL);
}

TEST_F(OfflineConfig, S482PComesWithGasAndTemperatureInput)
{
    threeSeries();
    TOfflineConfig& d = open();
    d.imgSSeriesClick();
    choose("S482-P");
    // Choosing S482-P ticks EG and TA by default, leaving EL and TP clear.
    EXPECT_TRUE(d.cbOptionEG->isChecked() && d.cbOptionTA->isChecked());
    EXPECT_FALSE(d.cbOptionEL->isChecked() || d.cbOptionTP->isChecked());
    // The oldest version offers no temperature input; the choice stays all the same.
    chooseVersion("030600");
    EXPECT_FALSE(d.cbOptionTA->isEnabled());
    EXPECT_TRUE(d.cbOptionTA->isChecked());
    EXPECT_EQ(confirm(), "S482-P-EG-TA");
    EXPECT_EQ(controller.device.typeDesignation, "S482-P-EG-TA");
    EXPECT_TRUE(controller.device.optionEG && controller.device.optionTA);
    // The file manager is keyed by the id as well.
    EXPECT_EQ(controller.fileManager.getId(), "S482-P");
}

TEST_F(OfflineConfig, T263PHasItsPrinterAndTheNextModelDoesNot)
{
    threeSeries();
    TOfflineConfig& d = open();
    d.imgTSeriesClick();
    choose("T263-P");
    EXPECT_TRUE(d.cbOptionZP->isChecked());
    EXPECT_TRUE(d.cbOptionZP->isHidden());
    // ZP is ticked and recorded in chosenZP even though its box stays hidden.
    EXPECT_TRUE(d.chosenZP);
    // A printer the next model lacks would leave it without its port setting.
    choose("T470-P");
    // T470-P lacks ZP, so the tick is cleared. Going back to T263-P sets it again, and the
    // confirmed text ends in -ZP.
    EXPECT_FALSE(d.cbOptionZP->isChecked());
    choose("T263-P");
    EXPECT_EQ(confirm(), "T263-P-ZP");
}

TEST_F(OfflineConfig, PairsExcludeEachOtherAndLackingOptionsAreDropped)
{
    threeSeries();
    // S700-G offers EG but not EL, which the second half of this test needs.
    model("S700-G_030700", "S700-G", "030700", "EG,TA,TP,ZL,ZU");
    TOfflineConfig& d = open();
    d.imgTSeriesClick();
    choose("Halvern S9000");
    d.cbOptionEL->click();
    EXPECT_TRUE(d.cbOptionEL->isChecked());
    d.cbOptionEG->click();
    EXPECT_FALSE(d.cbOptionEL->isChecked());
    // EG and EL form a pair: ticking one clears the other.
    d.cbOptionEG->click();  // unchecking one checks the other
    EXPECT_TRUE(d.cbOptionEL->isChecked());
    d.cbOptionTP->click();
    d.cbOptionZL->click();
    d.cbOptionZU->click();
    // The id here is the free name, and the options follow it in the order EL, TP, ZL, ZU.
    EXPECT_EQ(confirm(), "Halvern S9000-EL-TP-ZL-ZU");
    EXPECT_EQ(controller.device.typeDesignation, "S9000-P-EL-TP-ZL-ZU");

    // A choice the next model does not offer is dropped, and the pair rule
    // does not put the other, equally lacking, box in its place.
    modelText.clear();
    // Replaces the dialog, so d refers to a destroyed object and is no longer used.
    TOfflineConfig& again = open();
    again.imgSSeriesClick();
    choose("S700-G");
    again.cbOptionEG->click();
    again.cbOptionZL->click();
    EXPECT_TRUE(again.cbOptionEG->isChecked());
    // Unchecking EG would normally tick EL, but S700-G has no EL, so both end up clear.
    again.cbOptionEG->click();
    EXPECT_FALSE(again.cbOptionEG->isChecked());
    EXPECT_FALSE(again.cbOptionEL->isChecked());
    // R5800 has no flags, so the ZL tick is dropped and the text is the bare id.
    choose("R5800");
    EXPECT_FALSE(again.cbOptionZL->isChecked());
    EXPECT_EQ(confirm(), "R5800");
}

TEST_F(OfflineConfig, AModelWithoutVersionsLeavesEveryOptionOff)
{
    // Writes a definition directly, with an id and flags but no versions.
    library.definition("S100-A_030100.cfg", "ID=S100-A;\nFLAGS=ZL;\n");
    TOfflineConfig& d = open();
    // With one series holding one model, that model is chosen at once.
    EXPECT_EQ(d.cbChooseModel->currentText(), "S100-A");
    EXPECT_EQ(d.cbChooseSoftware->count(), 0);
    EXPECT_EQ(controller.device.version, 0);
    EXPECT_FALSE(d.cbOptionZL->isEnabled());
    // Without versions, every option stays disabled and the version reads as 0, yet Confirm is
    // still allowed.
    EXPECT_TRUE(d.btnConfirmOfflineConfig->isEnabled());
}

TEST_F(OfflineConfig, OneSeriesIsChosenAtOnceWithItsOnlyModelAndLowestVersion)
{
    model("S618-P_030800", "S618-P", "030800", "TA,TP");
    model("S618-P_030801", "S618-P", "030801,030802", "TA,TP,ZL");
    TOfflineConfig& d = open();
    // Only the series that has models shows its picture and label.
    EXPECT_TRUE(d.imgRSeries->isHidden() && d.lblRSeries->isHidden());
    EXPECT_TRUE(d.imgTSeries->isHidden() && d.lblTSeries->isHidden());
    EXPECT_FALSE(d.imgSSeries->isHidden());
    // The caption drops "and options" here, unlike with the three-series library.
    EXPECT_EQ(d.lblChooseSoftware->text(), "3. Choose version:");
    EXPECT_EQ(d.selectedSeries, "S");
    EXPECT_EQ(d.cbChooseModel->currentText(), "S618-P");
    // The automatic choice lands on the lowest version, 030800, whose flags lack ZL. Choosing
    // 030802 then enables ZL.
    EXPECT_EQ(d.cbChooseSoftware->currentText(), "030800");
    EXPECT_TRUE(d.cbOptionTA->isEnabled());
    EXPECT_FALSE(d.cbOptionZL->isEnabled());
    chooseVersion("030802");
    EXPECT_TRUE(d.cbOptionZL->isEnabled());
}

TEST_F(OfflineConfig, TheOnlySeriesTakesTheMiddlePlace)
{
    model("R145-B_030500", "R145-B", "030500", "ZL");
    model("R220-T_030400", "R220-T", "030400", "");
    TOfflineConfig& d = open();
    // A lone series moves its picture to the middle slot, x 152, where S sits in the full layout.
    EXPECT_EQ(d.imgRSeries->x(), 152);
    EXPECT_EQ(d.lblRSeries->x(), 200);
    EXPECT_EQ(d.selectedSeries, "R");
    // The series is chosen at once, but with two models the user must pick one.
    EXPECT_EQ(d.cbChooseModel->currentIndex(), -1) << "two models: the user chooses";
}

TEST_F(OfflineConfig, EmptyLibraryOffersNothingAndCancelConfirmsNothing)
{
    TOfflineConfig& d = open();
    EXPECT_TRUE(d.imgRSeries->isHidden() && d.imgSSeries->isHidden() && d.imgTSeries->isHidden());
    d.btnCancelOfflineConfigClick();
    EXPECT_FALSE(d.confirmed);
    // Cancel rejects the dialog and leaves modelText as it was.
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(modelText, "");
}

// Pictures of the dialog over the shipped library, one per series, to look at.
TEST(OfflineConfigPictures, EverySeriesWithAModelChosen)
{
    // Points the program directory at the source tree so the dialog reads the shipped library.
    platform::setProgramDirectory(SETWRIGHT_SOURCE_DIR);
    QDir().mkpath(SETWRIGHT_BINARY_DIR "/screenshots");
    const std::pair<const char*, const char*> shown[] = {
        {"R", "RALIZ40 (R460-P)"}, {"S", "S482-P"}, {"T", "Halvern S9000"}};
    // Each pass builds its own controller and dialog on the stack, and both are destroyed at the
    // end of the pass.
    for (const auto& [series, model] : shown) {
        DataController controller;
        std::string modelText;
        TOfflineConfig dialog(nullptr, &modelText, &controller);
        dialog.show();
        if (series == std::string("R")) dialog.imgRSeriesClick();
        if (series == std::string("S")) dialog.imgSSeriesClick();
        if (series == std::string("T")) dialog.imgTSeriesClick();
        const int index = dialog.cbChooseModel->findText(QString::fromLatin1(model));
        ASSERT_GE(index, 0) << model;
        dialog.cbChooseModel->setCurrentIndex(index);
        dialog.cbChooseModelChange();
        const QString path = QStringLiteral(SETWRIGHT_BINARY_DIR "/screenshots/offline-config-%1.png").arg(series);
        EXPECT_TRUE(dialog.grab().save(path));
    }
    // Clears the directory so later tests see an empty setting again.
    platform::setProgramDirectory("");
}

}  // namespace
