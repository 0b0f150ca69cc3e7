// The save dialog's company name and device location: typed once for a
// day's exports, kept in the settings file, and never put into a
// configuration file, which carries no report header.
#include "app/Configform.h"
#include "dialogs/Saveform.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "MainWindowSuite.h"
#include "OfflineSession.h"
#include "WhileShown.h"
#include "support/TextHelpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

using testsupport::readFile;

namespace {

using apptest::whileShown;

// Fixture for the test below: each test gets its own temporary folder for the saved files, and
// TearDown leaves the offline session that the test opens.
class SaveDialogMemory : public apptest::MainWindowSuite {
protected:
    void TearDown() override { apptest::leaveOffline(*window); }

    testsupport::TempDir folder;
};

TEST_F(SaveDialogMemory, CompanyAndLocationComeBackForTheNextExportButStayOutOfAConfigurationFile)
{
    ASSERT_TRUE(apptest::openOffline(*window, "S482-P"));
    const std::string csv = folder.file("first.csv");
    const std::string kvc = folder.file("plain.kvc");
    {
        testsupport::ScriptedMessages messages;
        messages.chooseFiles({csv});
        // First save: CSV export with both texts typed into the dialog; ScriptedMessages answers
        // the file chooser with first.csv.
        ASSERT_TRUE(whileShown<TSaveExportForm>([] { window->btnSaveConfigurationClick(); }, [](TSaveExportForm& form) {
            QTest::mouseClick(form.rbExportCSV, Qt::LeftButton, {}, QPoint(5, 10));
            QTest::mouseClick(form.tfCompany, Qt::LeftButton);
            QTest::keyClicks(form.tfCompany, "Acme Water");
            // Tab leaves the company edit before the location is typed, as a person would move
            // between the fields.
            QTest::keyClick(form.tfCompany, Qt::Key_Tab);
            QTest::keyClicks(form.tfLocation, "Pump house 3");
            QTest::mouseClick(form.Button1, Qt::LeftButton);
        }));
        // Exactly one message is expected, the success notice; any extra message would be an error
        // or a question.
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, "Saved configuration.");
    }
    EXPECT_NE(readFile(csv).find("Acme Water"), std::string::npos);
    const std::string settings = readFile(window->settingsFileName);
    // Both texts are expected together in the settings file's [Report] section, in this order and
    // with CRLF line ends.
    EXPECT_NE(settings.find("[Report]\r\nCompany=Acme Water\r\nLocation=Pump house 3\r\n"), std::string::npos) << settings;

    // The next time the dialog opens it holds them; a configuration file still carries none.
    QString companyShown;
    // The dialog's texts are captured into these while it is still shown and checked only after
    // whileShown returns.
    QString locationShown;
    {
        testsupport::ScriptedMessages messages;
        messages.chooseFiles({kvc});
        // Second save: the dialog is opened again and switched to a plain .kvc configuration file.
        ASSERT_TRUE(whileShown<TSaveExportForm>([] { window->btnSaveConfigurationClick(); },
                                                [&](TSaveExportForm& form) {
                                                    companyShown = form.tfCompany->text();
                                                    locationShown = form.tfLocation->text();
                                                    QTest::mouseClick(form.rbSaveKVC, Qt::LeftButton, {}, QPoint(5, 10));
                                                    QTest::mouseClick(form.Button1, Qt::LeftButton);
                                                }));
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text, "Saved configuration.");
    }
    EXPECT_EQ(companyShown, "Acme Water");
    EXPECT_EQ(locationShown, "Pump house 3");
    const std::string configuration = readFile(kvc);
    // Checked for content first, so that the two not-found checks below cannot pass on an empty or
    // unwritten file.
    ASSERT_FALSE(configuration.empty());
    EXPECT_EQ(configuration.find("Acme Water"), std::string::npos);
    EXPECT_EQ(configuration.find("Pump house 3"), std::string::npos);
    // Saving a configuration file leaves the kept texts as they were.
    EXPECT_NE(readFile(window->settingsFileName).find("Company=Acme Water\r\n"), std::string::npos);
}

}  // namespace
