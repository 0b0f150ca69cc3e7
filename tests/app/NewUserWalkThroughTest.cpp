// A new user's first session, step by step, against a simulated instrument:
// connect, read, change a value, write, save, disconnect, load the file
// without the device, export it as CSV and read a logbook. The files and
// pictures it produces stay under the build folder for a person to look at.
#include "app/Configform.h"
#include "dialogs/Saveform.h"
#include "logdata/Readerunit.h"
#include "portsetup/Modbus.h"
#include "pages/Tabviewclass.h"
#include "support/PdfText.h"
#include "support/ScriptedMessages.h"
#include "support/Screenshot.h"
#include "support/SimProcess.h"
#include "WhileShown.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

namespace {

using apptest::whileShown;
using platform::MessageAnswer;

TEST(NewUserWalkThrough, EveryStepWorksAndTheFilesAreRight)
{
    apptest::SourceProgramFolder program;
    const std::string ports = program.folder.file("ports");
    program.folder.write("ports/.keep", "");
    ::setenv("SETWRIGHT_PORTS_DIR", ports.c_str(), 1);
    const std::string dumpPath = ports + "/dump.txt";
    simtest::SimProcess sim({"--model", "S482-P", "--serial", "12345", "--library", simtest::shippedLibrary(), "--link",
                             ports + "/COM9", "--dump", dumpPath});
    ASSERT_TRUE(sim.started()) << sim.errors();
    const std::string kept = std::string(SETWRIGHT_BINARY_DIR) + "/walkthrough";
    std::filesystem::create_directories(kept);

    TEConfigForm window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.modbus->SelectPort(9);
    window.setProgressTailMs(10);
    testsupport::saveScreenshot(&window, "walk-1-started");

    // Connect and read at once.
    testsupport::ScriptedMessages messages;
    messages.answerWith({MessageAnswer::Yes});
    window.btnConnectDeviceClick();
    ASSERT_EQ(window.session().sessionMode, SessionMode::smDevice);
    EXPECT_FALSE(window.session().configChanged);
    testsupport::saveScreenshot(&window, "walk-2-read");

    // Change the tag number on its page, as the user types it, and write it.
    Parameter* tag = window.dataController.FindParameter("TAGNUMBER");
    ASSERT_NE(tag, nullptr);
    auto* tagEdit = window.findChild<QLineEdit*>("TAGNUMBER");
    ASSERT_NE(tagEdit, nullptr);
    for (std::size_t i = 0; i < window.pages().size(); ++i)
        if (window.pages()[i]->isAncestorOf(tagEdit)) window.SelectPage(static_cast<int>(i) + 1);
    tagEdit->setFocus();
    tagEdit->selectAll();
    QTest::keyClicks(tagEdit, "2468");
    QTest::keyClick(tagEdit, Qt::Key_Return);
    tagEdit->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(tag->getValue(), 2468);
    EXPECT_TRUE(window.session().configChanged);
    testsupport::saveScreenshot(&window, "walk-2b-edited");
    messages.answerWith({MessageAnswer::Ok});
    window.btnWriteToDeviceClick();
    EXPECT_FALSE(window.session().configChanged);
    EXPECT_EQ(window.StatusText(2), " Status: values were written correctly to the device.");
    EXPECT_EQ(simtest::dumpValue(sim.dump(dumpPath), "TAGNUMBER"), "2468");

    // Save through the save or export question.
    const std::string kvc = kept + "/s-n0012345.kvc";
    std::filesystem::remove(kvc);
    messages.chooseFiles({kvc});
    ASSERT_TRUE(whileShown<TSaveExportForm>([&] { window.btnSaveConfigurationClick(); },
                                            [](TSaveExportForm& form) { form.Button1->click(); }));
    ASSERT_TRUE(std::filesystem::exists(kvc));
    EXPECT_EQ(messages.fileRequests().back().fileName, "s-n0012345");
    EXPECT_EQ(messages.shown().back().text, "Saved configuration.");

    // Disconnect; nothing is unsaved, so nothing is asked.
    const auto askedBefore = messages.shown().size();
    window.btnConnectDeviceClick();
    EXPECT_EQ(window.session().sessionMode, SessionMode::smNone);
    EXPECT_EQ(messages.shown().size(), askedBefore);

    // Load the file without the device.
    messages.chooseFiles({kvc});
    window.btnLoadConfigurationClick();
    EXPECT_EQ(messages.shown().back().text, "Loaded configuration from " + kvc + ".");
    ASSERT_EQ(window.session().sessionMode, SessionMode::smOffline);
    ASSERT_NE(window.dataController.FindParameter("TAGNUMBER"), nullptr);
    EXPECT_EQ(window.dataController.FindParameter("TAGNUMBER")->getValue(), 2468);
    testsupport::saveScreenshot(&window, "walk-3-loaded-offline");

    // Export it as CSV with a header.
    const std::string csv = kept + "/export.csv";
    std::filesystem::remove(csv);
    messages.chooseFiles({csv});
    ASSERT_TRUE(whileShown<TSaveExportForm>([&] { window.btnSaveConfigurationClick(); }, [](TSaveExportForm& form) {
        form.rbExportCSV->click();
        form.tfCompany->setText("Acme Water; North");
        form.tfLocation->setText("Pump house 3");
        testsupport::saveScreenshot(&form, "walk-4-export-question");
        form.Button1->click();
    }));
    const std::string exported = simtest::readFile(csv);
    EXPECT_EQ(exported.rfind("Company name        ;\" Acme Water; North\"\r\nDevice location     ; Pump house 3\r\n", 0),
              0u)
        << exported.substr(0, 200);
    EXPECT_NE(exported.find("TAGNUMBER           ; 2468\r\n"), std::string::npos);

    // The as-left report for the customer, with the same header texts.
    const std::string pdf = kept + "/report.pdf";
    std::filesystem::remove(pdf);
    messages.chooseFiles({pdf});
    ASSERT_TRUE(whileShown<TSaveExportForm>([&] { window.btnSaveConfigurationClick(); }, [](TSaveExportForm& form) {
        form.rbExportPrint->click();
        form.tfCompany->setText("Acme Water; North");
        form.tfLocation->setText("Pump house 3");
        form.Button1->click();
    }));
    EXPECT_EQ(messages.shown().back().text, "Saved report.");
    const std::string reportText = testsupport::pdfText(pdf);
    EXPECT_NE(reportText.find("Acme Water; North"), std::string::npos) << reportText.substr(0, 600);
    EXPECT_TRUE(std::regex_search(reportText, std::regex("Tag number +0002468"))) << reportText;
    // The instrument is the one the file names, in the head and at the top of every page.
    EXPECT_TRUE(std::regex_search(reportText, std::regex("\n\\s*Serial number +0012345"))) << reportText.substr(0, 800);
    EXPECT_TRUE(std::regex_search(reportText, std::regex("\n\\s*TAG number +0002468"))) << reportText.substr(0, 800);
    const auto reportPages = std::count(reportText.begin(), reportText.end(), '\f');
    const std::regex pageHeader("Model S482-P \u2013 Serial number 0012345");
    EXPECT_EQ(std::distance(std::sregex_iterator(reportText.begin(), reportText.end(), pageHeader),
                            std::sregex_iterator()),
              reportPages);

    // Leave, connect again without reading, and read a logbook.
    messages.answerWith({MessageAnswer::Ok});
    window.btnOfflineConfigurationClick();
    ASSERT_EQ(window.session().sessionMode, SessionMode::smNone);
    messages.answerWith({MessageAnswer::No});
    window.btnConnectDeviceClick();
    ASSERT_EQ(window.session().sessionMode, SessionMode::smDevice);
    int logLines = 0;
    int books = 0;
    QTimer readWhenListed;
    const bool opened = whileShown<logdata::TLogdataForm>([&] { window.btnReadLogDataClick(); },
                                                          [&](logdata::TLogdataForm& log) {
        // The list is read in a handler of its own; act once it has returned (the read button is usable again).
        auto* read = log.findChild<QPushButton*>("btnReadData");
        QObject::connect(&readWhenListed, &QTimer::timeout, &log, [&log, read, &books, &logLines, &readWhenListed] {
            if (read == nullptr || !read->isEnabled()) return;
            readWhenListed.stop();
            books = static_cast<int>(log.logbooks().size());
            if (books > 0) {
                log.ReadLogbook(log.logbooks().front().name, log.logbooks().front().index);
                logLines = static_cast<int>(log.dataLines().size());
                testsupport::saveScreenshot(&log, "walk-5-logbook");
            }
            log.close();
        });
        readWhenListed.start(20);
    });
    EXPECT_TRUE(opened);
    EXPECT_GT(books, 0);
    EXPECT_GT(logLines, 4);
    EXPECT_FALSE(window.session().busy);

    messages.answerWith({MessageAnswer::Ok});
    window.session().configChanged = false;
    window.btnConnectDeviceClick();
    ::unsetenv("SETWRIGHT_PORTS_DIR");
}

}  // namespace
