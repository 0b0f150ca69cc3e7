// "New configuration" from the tool bar: the offline selection, the model set
// up with its menus in the tree, and leaving the configuration again.
#include "app/Configform.h"
#include "dialogs/Offlineconfigform.h"
#include "support/ScriptedMessages.h"
#include "support/Screenshot.h"
#include "MainWindowSuite.h"

#include <QLabel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each test opens at most one configuration in the window the suite shares; TearDown leaves it
// again, so the next test starts with no session and with the tree back to its single top-level
// item.
class NewConfiguration : public apptest::MainWindowSuite {
protected:
    void TearDown() override
    {
        // configChanged is cleared first, so leaving asks no question and needs no scripted
        // answer.
        if (window->session().sessionMode == SessionMode::smOffline) {
            window->session().configChanged = false;
            window->menuOfflineConfiguration->trigger();
        }
    }

    // Runs the command; `drive` acts in the selection dialog once it is open.
    static void newConfiguration(const std::function<void(TOfflineConfig&)>& drive)
    {
        // trigger() below returns only once the selection dialog has closed, so `driven`, `tries`
        // and `poll` are still alive whenever the timer's lambda runs.
        bool driven = false;
        auto* poll = new QTimer(window.get());
        int tries = 0;
        QObject::connect(poll, &QTimer::timeout, window.get(), [&] {
            auto* dialog = qobject_cast<TOfflineConfig*>(QApplication::activeModalWidget());
            // `driven` makes `drive` run only once, even if the timer fires again while the dialog
            // is still open.
            if (dialog != nullptr && !driven) {
                driven = true;
                poll->stop();
                drive(*dialog);
                // If `drive` neither confirmed nor cancelled, the dialog is rejected here;
                // otherwise trigger() would never return.
                if (dialog->isVisible()) dialog->reject();
            } else if (++tries > 500) {
                poll->stop();
            }
        });
        poll->start(10);
        window->menuOfflineConfiguration->trigger();
        poll->deleteLater();
        ASSERT_TRUE(driven) << "the selection dialog did not open";
    }
    // Clicks the series picture for "R", "S" or "T" and does nothing for any other letter, then
    // picks the model by its exact combo text. The dialog's change handler is then run by the test
    // itself, after the index is set.
    static void choose(TOfflineConfig& dialog, const std::string& series, const std::string& model)
    {
        if (series == "R") dialog.imgRSeriesClick();
        if (series == "S") dialog.imgSSeriesClick();
        if (series == "T") dialog.imgTSeriesClick();
        const int index = dialog.cbChooseModel->findText(QString::fromStdString(model));
        ASSERT_GE(index, 0) << model;
        dialog.cbChooseModel->setCurrentIndex(index);
        dialog.cbChooseModelChange();
    }
    // Returns the texts of the children of one top-level tree node, in tree order. topLevelItem
    // gives nullptr for an index past the end, so the result is then empty.
    static std::vector<std::string> children(int topLevel)
    {
        std::vector<std::string> texts;
        QTreeWidgetItem* node = window->navigationTree->topLevelItem(topLevel);
        for (int i = 0; node != nullptr && i < node->childCount(); ++i)
            texts.push_back(node->child(i)->text(0).toStdString());
        return texts;
    }

    // A fixture member, so each test gets a fresh one and shown() holds only that test's boxes.
    testsupport::ScriptedMessages messages;
};

TEST_F(NewConfiguration, ConfirmedChoiceSetsTheModelUpOfflineWithItsMenusInTheTree)
{
    newConfiguration([](TOfflineConfig& dialog) {
        choose(dialog, "T", "T263-P");
        dialog.btnConfirmOfflineConfigClick();
    });
    EXPECT_EQ(window->session().sessionMode, SessionMode::smOffline);
    EXPECT_EQ(window->dataController.GetSessionMode(), SessionMode::smOffline);
    EXPECT_TRUE(window->session().modelReady);
    // The choice was "T263-P", but the device reports the fuller model name.
    EXPECT_EQ(window->dataController.device.model, "T263-P-ZP");
    EXPECT_EQ(window->dataController.device.serialNumber, 0);
    EXPECT_EQ(window->session().firmwareText, "03:09:01");
    EXPECT_NE(window->dataController.FindParameter("PRTHEADER1"), nullptr);
    EXPECT_EQ(window->dataController.FindParameter("COMMODE"), nullptr);
    EXPECT_EQ(children(1), (std::vector<std::string>{"Runtime", "Device Info"}));
    EXPECT_EQ(children(2), (std::vector<std::string>{"Total", "Flow Rate", "Flowmeter", "Pulse Output", "Ticket",
                                                     "Modbus", "Other"}));
    EXPECT_EQ(window->navigationTree->currentItem()->text(0), "Runtime");
    EXPECT_EQ(window->menuOfflineConfiguration->toolTip(), "Leave new configuration (ctrl+N)");
    EXPECT_TRUE(messages.shown().empty());
    // The ticket headers' default "blank" shows as empty edits: the page's spelling, not a change of the user's.
    EXPECT_EQ(window->dataController.FindParameter("PRTHEADER1")->getTextValue(), "");
    EXPECT_EQ(window->findChild<QLabel*>("lblChanges")->text(), "none");
    EXPECT_FALSE(testsupport::saveScreenshot(window.get(), "main-window-offline-T263-P").isEmpty());

    // Leaving needs no question while nothing was changed.
    window->menuOfflineConfiguration->trigger();
    EXPECT_EQ(window->session().sessionMode, SessionMode::smNone);
    EXPECT_EQ(window->dataController.GetSessionMode(), SessionMode::smNone);
    EXPECT_TRUE(window->dataController.parameters.empty());
    EXPECT_EQ(window->navigationTree->topLevelItemCount(), 1);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(NewConfiguration, ChangedConfigurationAsksBeforeItIsLeft)
{
    newConfiguration([](TOfflineConfig& dialog) {
        choose(dialog, "S", "S482-P");
        dialog.btnConfirmOfflineConfigClick();
    });
    ASSERT_EQ(window->session().sessionMode, SessionMode::smOffline);
    EXPECT_EQ(window->dataController.device.model, "S482-P-EG-TA");
    window->session().configChanged = true;
    // Two answers are queued: the first leave is cancelled and the session stays offline; the
    // second is confirmed and the session ends. Each leave shows one box, which is why two are
    // expected.
    messages.answerWith({platform::MessageAnswer::Cancel, platform::MessageAnswer::Ok});
    window->menuOfflineConfiguration->trigger();
    EXPECT_EQ(window->session().sessionMode, SessionMode::smOffline);
    window->menuOfflineConfiguration->trigger();
    EXPECT_EQ(window->session().sessionMode, SessionMode::smNone);
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Leave configuration");
    EXPECT_EQ(shown[0].text, "The current configuration was not saved and will be lost. Quit anyway?\r\n");
}

TEST_F(NewConfiguration, CancelledSelectionLeavesNoModelBehind)
{
    newConfiguration([](TOfflineConfig& dialog) {
        choose(dialog, "R", "R145-B");
        dialog.btnCancelOfflineConfigClick();
    });
    EXPECT_EQ(window->session().sessionMode, SessionMode::smNone);
    EXPECT_EQ(window->dataController.device.model, "");
    EXPECT_TRUE(window->dataController.parameters.empty());
    EXPECT_EQ(window->navigationTree->topLevelItemCount(), 1);
}

// Every shipped model, at every version its files list, opens without a box.
TEST_F(NewConfiguration, EveryShippedModelAndVersionOpensWithoutABox)
{
    // A separate DataController used only to list the models and their versions; the window's own
    // controller is left untouched.
    DataController library;
    for (const std::string& name : library.ListModelNames()) {
        const auto open = name.find('(');
        // The id is the text between the parentheses when there are any. For "Model (K1)", open is
        // 6 and ')' is at 9, so substr(7, 2) gives "K1".
        const std::string id = open == std::string::npos ? name : name.substr(open + 1, name.find(')') - open - 1);
        for (const std::string& version : library.ListFirmwareVersions(library.FindModelKeyById(id))) {
            SCOPED_TRACE(name + " " + version);
            newConfiguration([&](TOfflineConfig& dialog) {
                // The listing's own exceptions: R5800 sits under S, QLM4620 and S9000 under T.
                const bool underT = name == "QLM4620" || name.find("S9000") != std::string::npos;
                // The series is the name's first letter, except for the exceptions above. A name
                // whose first letter is not R, S or T clicks no series at all.
                const std::string series = name == "R5800" ? std::string("S") : underT ? std::string("T") : name.substr(0, 1);
                choose(dialog, series, name);
                dialog.cbChooseSoftware->setCurrentIndex(dialog.cbChooseSoftware->findText(QString::fromStdString(version)));
                dialog.cbChooseSoftwareChange();
                dialog.btnConfirmOfflineConfigClick();
            });
            EXPECT_EQ(window->session().sessionMode, SessionMode::smOffline);
            EXPECT_GT(window->navigationTree->topLevelItemCount(), 1);
            // Nothing was changed, so leaving asks nothing. The next model then starts from an
            // empty session.
            window->menuOfflineConfiguration->trigger();
        }
    }
    // The streamed message is built only when the check fails, so front() is reached only when at
    // least one box was shown.
    EXPECT_TRUE(messages.shown().empty()) << messages.shown().front().text;
}

}  // namespace
