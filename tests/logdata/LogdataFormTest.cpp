// The log data window against the simulated instrument, with its questions
// and file dialogs answered by script: what a field engineer can do with it,
// including what they may do while a readout runs.
#include "LogbookSim.h"
#include "QtPrinters.h"
#include "ReadOnlyFolder.h"
#include "logdata/LogbookChart.h"
#include "logdata/LogbookViews.h"
#include "logdata/PortSetupButton.h"
#include "logdata/Readerunit.h"
#include "portsetup/Modbus.h"
#include "portsetup/Modconfig.h"
#include "support/ScriptedMessages.h"
#include "support/Screenshot.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace logdata;
using platform::MessageAnswer;

namespace {

// Builds a logbook in the same form LogbookReaderTest uses, so line counts and record texts can be
// rebuilt from totalRecords.
sim::Logbook book(const std::string& name, int records, bool nameFails = false)
{
    return sim::Logbook{name, "Date;Time;Total;Grand total", logtest::totalRecords(records), nameFails};
}

void saveScreenshot(QWidget& window, const QString& name)
{
    // A screenshot counts as saved only if saveScreenshot returns a non-empty path. The name goes
    // into the failure message.
    EXPECT_FALSE(testsupport::saveScreenshot(&window, name).isEmpty()) << name.toStdString();
}

// The texts a chart shows now: its visible labels and titles in the scene.
QStringList drawnTexts(const QChart& chart)
{
    QStringList texts;
    // Only visible items count. Both text item kinds are read, so a label is found whichever kind
    // draws it.
    for (const QGraphicsItem* item : chart.scene()->items()) {
        if (!item->isVisible()) continue;
        if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item)) texts << text->toPlainText();
        if (const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(item)) texts << text->text();
    }
    return texts;
}

// device is declared first and form last, so the window is built after the simulator and its link
// and is destroyed before them. messages is in place before the window can show any dialog.
struct FormSession {
    explicit FormSession(const std::vector<sim::Logbook>& books, std::vector<std::string> extra = {})
        : device(books, std::move(extra))
    {
        // 4 is the value the tests expect back after the window closes. While the window is open,
        // they expect 1.
        device.link.SetNumberOfTries(4);  // the user's own setting
        form = std::make_unique<TLogdataForm>(device.link, logtest::kTextRegisters);
        // The window's reader gets the fixed clock, so readout times and proposed file names can
        // be compared as text.
        form->reader().setClock(logtest::fixedClock);
    }

    // Returns false if logbooksListed does not come within 10 seconds of showing the window.
    bool showAndList()
    {
        QSignalSpy listed(form.get(), &TLogdataForm::logbooksListed);
        form->show();
        return listed.wait(10000);
    }

    template <typename T>
    T* child(const char* name)
    {
        // A missing widget fails the test through EXPECT_NE but still returns null to the caller.
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The memo's text split at newlines, for comparison with dataLines().
    QStringList memoLines() { return child<QPlainTextEdit>("Memo3")->toPlainText().split('\n'); }
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (const auto& m : messages.shown()) out.push_back(m.text);
        return out;
    }

    logtest::LogbookSim device;
    testsupport::ScriptedMessages messages;
    testsupport::TempDir files;
    std::unique_ptr<TLogdataForm> form;
};

// Counts the Show events a widget receives.
class ShowCounter : public QObject {
public:
    int count = 0;

protected:
    // Returning false lets every event, Show included, go on to the widget unchanged.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) ++count;
        return false;
    }
};

// Both texts break lines with "\r\n", and the tests compare them exactly.
const char* const kStillBusy = "The current read operation is still busy.\r\n\r\nDo you want to abort?";
const char* const kNotSaved =
    "You have not saved your data and it will be lost if you continue.\r\n\r\nWould you like to save your data first?";

}  // namespace

TEST(LogdataForm, DeviceWithoutLogbooksOffersNothingToReadOrClear)
{
    FormSession session({}, {"--no-logbook-clearing"});
    ASSERT_TRUE(session.device.sim->started()) << session.device.sim->errors();
    ShowCounter probeShows;
    // The filter is installed before the window is shown, so even a brief show of the probe panel
    // during setup would be counted.
    session.child<QWidget>("pnlProbe")->installEventFilter(&probeShows);
    ASSERT_TRUE(session.showAndList());
    // The service probe never shows, not even for the moment before the window hides it.
    EXPECT_EQ(probeShows.count, 0);
    EXPECT_EQ(session.form->windowTitle(), "Setwright - Logdata");
    EXPECT_EQ(session.child<QComboBox>("cbLogLists")->count(), 0);
    EXPECT_EQ(session.child<QComboBox>("cbLogLists")->placeholderText(), "<< select >>");
    EXPECT_FALSE(session.child<QPushButton>("btnDeleteLogbook")->isEnabled());
    EXPECT_FALSE(session.child<QWidget>("pnlProbe")->isVisible());
    EXPECT_EQ(session.child<QToolButton>("SpeedButton1")->toolTip(), "Show / Hide Modbus Setup");
    // While the window is open, the master's tries are 1, not the user's 4.
    EXPECT_EQ(session.device.link.NumberOfTries(), 1);
    saveScreenshot(*session.form, "logdata-empty");

    // With no logbooks, nothing is selected, and reading asks for a selection with a single
    // information message.
    session.child<QPushButton>("btnReadData")->click();
    ASSERT_EQ(session.messages.shown().size(), 1u);
    EXPECT_EQ(session.messages.shown()[0].title, "Please select a list");
    EXPECT_EQ(session.messages.shown()[0].text, "Please select a list to read.");
    EXPECT_EQ(session.messages.shown()[0].icon, platform::MessageIcon::Information);

    // The port setup button only emits portSetupToggleRequested; nothing else is connected in this
    // test.
    QSignalSpy toggled(session.form.get(), &TLogdataForm::portSetupToggleRequested);
    session.child<QToolButton>("SpeedButton1")->click();
    EXPECT_EQ(toggled.count(), 1);

    session.form->close();
    EXPECT_EQ(session.device.link.NumberOfTries(), 4);
}

TEST(LogdataForm, ReadsShowsAndSavesALogbookWithItsProposedName)
{
    FormSession session({book("Totals", 300)});
    ASSERT_TRUE(session.device.sim->started()) << session.device.sim->errors();
    ASSERT_TRUE(session.showAndList());
    auto* list = session.child<QComboBox>("cbLogLists");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), "Totals");  // the only logbook is selected
    EXPECT_TRUE(session.child<QPushButton>("btnDeleteLogbook")->isEnabled());

    auto* read = session.child<QPushButton>("btnReadData");
    QString buttonWhileReading;
    QString progressWhileReading;
    // click() returns only after the whole readout, so this handler is how the test sees the
    // window at record 100.
    QObject::connect(session.form.get(), &TLogdataForm::recordRead, [&](long record, int) {
        if (record != 100) return;
        buttonWhileReading = read->text();
        progressWhileReading = session.child<QLabel>("lblProgress")->text();
        saveScreenshot(*session.form, "logdata-reading");
    });
    read->click();

    EXPECT_EQ(buttonWhileReading, "&Cancel");
    EXPECT_EQ(progressWhileReading, "Reading record 100 of 300");
    EXPECT_EQ(read->text(), "&Read data");
    EXPECT_TRUE(session.messages.shown().empty());
    const QStringList& lines = session.form->dataLines();
    // The line count is 4 head lines, 300 records plus the end line, and 3 closing lines.
    ASSERT_EQ(lines.size(), 4 + 301 + 3);
    EXPECT_EQ(lines[0], "Readout of Totals for s/n 0012345 at 2024-05-01 13:45:10");
    EXPECT_EQ(lines[3], "## read;Date;Time;Total;Grand total");
    const auto records = logtest::totalRecords(300);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(lines[4 + i], QString("%1;").arg(i + 1, 7, 10, QChar('0')) + records[i].c_str()) << i;
    }
    // Index 304 is 4 + 300, the first line after the records.
    EXPECT_EQ(lines[304], "0000301;NO RECORD FOUND");
    EXPECT_EQ(lines.back(), "Total number of retries: 0");
    EXPECT_EQ(session.memoLines(), lines);
    EXPECT_EQ(session.child<QLabel>("lblHeader")->text(), "## read;Date;Time;Total;Grand total");
    EXPECT_EQ(session.child<QLabel>("lblProgress")->text(), "Readout ended: 300 records");
    EXPECT_TRUE(session.form->hasUnsavedData());
    // The name is the end text with the time's ':' turned into '-', plus ".csv": "13:45:10"
    // becomes "13-45-10".
    EXPECT_EQ(session.form->saveFileName(), "Totals - 0012345 - 2024-05-01 13-45-10.csv");
    EXPECT_EQ(session.device.link.NumberOfTries(), 1);
    saveScreenshot(*session.form, "logdata-data");

    const std::string path = session.files.file("Totals - 0012345 - 2024-05-01 13-45-10.csv");
    // The scripted dialog answers the next file request with this path.
    session.messages.chooseFiles({path});
    session.child<QPushButton>("SaveButton")->click();
    const auto requests = session.messages.fileRequests();
    ASSERT_EQ(requests.size(), 1u);
    const platform::FileRequest& request = requests[0];
    EXPECT_EQ(request.title, "Logdata - save to file...");
    EXPECT_EQ(request.fileName, "Totals - 0012345 - 2024-05-01 13-45-10.csv");
    EXPECT_EQ(request.defaultSuffix, "csv");
    EXPECT_TRUE(request.overwritePrompt);
    // The file holds every data line followed by "\r\n", the last one included.
    EXPECT_EQ(simtest::readFile(path), (lines.join("\r\n") + "\r\n").toStdString());
    EXPECT_FALSE(session.form->hasUnsavedData());

    // Saved data goes without a question; the user's tries come back.
    session.form->close();
    EXPECT_FALSE(session.form->isVisible());
    EXPECT_TRUE(session.messages.shown().empty());
    EXPECT_EQ(session.device.link.NumberOfTries(), 4);
}

TEST(LogdataForm, UnsavedDataIsAskedForBeforeANewReadout)
{
    FormSession session({book("Events", 3)});
    ASSERT_TRUE(session.device.sim->started()) << session.device.sim->errors();
    ASSERT_TRUE(session.showAndList());
    auto* read = session.child<QPushButton>("btnReadData");
    read->click();
    ASSERT_TRUE(session.form->hasUnsavedData());
    const QStringList first = session.form->dataLines();
    // A later readout shows a later time in its first line.
    session.form->reader().setClock([] { return logtest::fixedClock().addSecs(60); });

    // Cancel on the unsaved-data question leaves the old readout in place.
    session.messages.answerWith({MessageAnswer::Cancel});
    read->click();
    EXPECT_EQ(session.form->dataLines(), first);

    session.messages.answerWith({MessageAnswer::Yes});
    // "Yes" asks to save first. An empty answer to the file dialog stops the save and so also
    // stops the readout, leaving one file request.
    session.messages.chooseFiles({""});  // the save dialog is cancelled: no readout either
    read->click();
    EXPECT_EQ(session.form->dataLines(), first);
    EXPECT_EQ(session.messages.fileRequests().size(), 1u);

    session.messages.answerWith({MessageAnswer::No});
    // "No" drops the old data. The new readout's first line shows 13:46:10, a minute after the
    // first, which proves a new readout ran.
    read->click();
    EXPECT_EQ(session.form->dataLines()[0], "Readout of Events for s/n 0012345 at 2024-05-01 13:46:10");
    // Three questions were shown, one for each click, each with the same text.
    EXPECT_EQ(session.texts(), std::vector<std::string>(3, kNotSaved));
    EXPECT_EQ(session.messages.shown()[0].title, "Data not exported");
    EXPECT_EQ(session.messages.shown()[0].buttons, platform::MessageButtons::YesNoCancel);

    // Closing with unsaved data: cancel stays, no closes.
    session.messages.answerWith({MessageAnswer::Cancel, MessageAnswer::No});
    session.form->close();
    EXPECT_TRUE(session.form->isVisible());
    session.form->close();
    EXPECT_FALSE(session.form->isVisible());
    EXPECT_EQ(session.messages.shown().back().icon, platform::MessageIcon::Question);
}

TEST(LogdataForm, SecondClickCancelsTheReadoutKeepingWhatWasRead)
{
    FormSession session({book("Totals", 400)});
    ASSERT_TRUE(session.device.sim->started()) << session.device.sim->errors();
    ASSERT_TRUE(session.showAndList());
    auto* read = session.child<QPushButton>("btnReadData");
    // A click on "Clear logbook" meanwhile asks too; "no" lets the readout go on.
    session.messages.answerWith({MessageAnswer::No, MessageAnswer::Yes});
    QObject::connect(session.form.get(), &TLogdataForm::recordRead, [&](long record, int) {
        if (record == 20) session.child<QPushButton>("btnDeleteLogbook")->click();
        if (record == 50) read->click();
    });
    read->click();

    const QStringList& lines = session.form->dataLines();
    // The readout ends right after record 50, without an end line. The retries line still closes
    // it.
    ASSERT_EQ(lines.size(), 4 + 50 + 3);
    EXPECT_EQ(lines[4 + 49], QString("0000050;") + logtest::totalRecords(50).back().c_str());
    EXPECT_EQ(lines.back(), "Total number of retries: 0");
    // Both questions share the still-busy text and differ only in their titles, checked below.
    EXPECT_EQ(session.texts(), std::vector<std::string>(2, kStillBusy));
    EXPECT_EQ(session.messages.shown()[0].title, "Delete logbook");
    EXPECT_EQ(session.messages.shown()[1].title, "Still reading");
    // Clearing was declined, so the device still holds all 400 records.
    EXPECT_EQ(session.device.heldBook(0), "Totals;400");
    EXPECT_EQ(read->text(), "&Read data");
    EXPECT_TRUE(session.form->hasUnsavedData());
}

TEST(LogdataForm, ClosingDuringAReadoutStopsItAndGivesTheUsersTriesBackForGood)
{
    FormSession session({book("Totals", 400)});
    ASSERT_TRUE(session.device.sim->started()) << session.device.sim->errors();
    ASSERT_TRUE(session.showAndList());
    // "No" keeps the window and the readout; "yes" closes and stops it.
    session.messages.answerWith({MessageAnswer::No, MessageAnswer::Yes});
    QObject::connect(session.form.get(), &TLogdataForm::recordRead, [&](long record, int) {
        if (record == 10 || record == 30) session.form->close();
    });
    session.child<QPushButton>("btnReadData")->click();

    EXPECT_FALSE(session.form->isVisible());
    ASSERT_EQ(session.messages.shown().size(), 2u);
    EXPECT_EQ(session.messages.shown()[1].title, "Cancel reading");
    // The lines stop at record 30, where the second close was confirmed.
    EXPECT_EQ(session.form->dataLines().size(), 4 + 30 + 3);
    EXPECT_EQ(session.device.link.NumberOfTries(), 4);
    session.form.reset();
    // Destroying the window after it closed leaves the tries at 4.
    EXPECT_EQ(session.device.link.NumberOfTries(), 4);
}

TEST(LogdataForm, WindowDestroyedDuringAReadoutLeavesTheProgramSound)
{
    FormSession session({book("Totals", 400)});
    ASSERT_TRUE(session.device.sim->started()) << session.device.sim->errors();
    ASSERT_TRUE(session.showAndList());
    long lastRecord = 0;
    QObject::connect(session.form.get(), &TLogdataForm::recordRead, [&](long record, int) {
        lastRecord = record;
        // The window is destroyed from inside its own recordRead signal while the readout runs.
        if (record == 30) session.form.reset();
    });
    QPointer<QPushButton> read = session.child<QPushButton>("btnReadData");
    read->click();

    // The button went with the window, and recordRead came no more after record 30.
    EXPECT_TRUE(read.isNull());
    EXPECT_EQ(lastRecord, 30);
    EXPECT_EQ(session.device.link.NumberOfTries(), 4);
    // The master is free for the next user.
    LogbookReader reader(session.device.link, logtest::kTextRegisters);
    EXPECT_EQ(reader.listLogbooks().size(), 1u);
}

TEST(LogdataForm, PortClosedFromPortSetupDuringAReadoutEndsItAndTheNextReadoutWorks)
{
    FormSession session({book("Totals", 100)});
    ASSERT_TRUE(session.device.sim->started()) << session.device.sim->errors();
    ASSERT_TRUE(session.showAndList());
    auto closePort = QObject::connect(session.form.get(), &TLogdataForm::recordRead, [&](long record, int) {
        // Closing the port from outside at record 20 ends the readout as failed. Record 20, at
        // index 4 + 19, is the last one read.
        if (record == 20) session.device.link.SelectPort(0);
    });
    auto* read = session.child<QPushButton>("btnReadData");
    read->click();
    // The handler is removed so the second readout runs with the port left open.
    QObject::disconnect(closePort);
    EXPECT_EQ(session.form->dataLines().back(), "Readout NOT successful!");
    EXPECT_EQ(session.form->dataLines()[4 + 19], QString("0000020;") + logtest::totalRecords(20).back().c_str());

    session.device.link.SelectPort(logtest::kPort);
    // "No" answers the unsaved-data question that the first, failed readout left behind.
    session.messages.answerWith({MessageAnswer::No});
    read->click();
    // The second readout is complete: 4 head lines, 100 records plus the end line, and 3 closing
    // lines.
    EXPECT_EQ(session.form->dataLines().size(), 4 + 101 + 3);
    EXPECT_EQ(session.form->dataLines().back(), "Total number of retries: 0");
}

TEST(LogdataForm, PortSetupOfTheStatusStripOpensAndClosesDuringAReadoutThatGoesOn)
{
    // The last argument, false, leaves the port closed, so the strip's own master opens it below.
    logtest::LogbookSim device({book("Totals", 60)}, {}, 12345, false);
    ASSERT_TRUE(device.sim->started()) << device.sim->errors();
    testsupport::ScriptedMessages messages;
    modbus::TModbus strip;
    strip.SelectProtocol(1);
    strip.SetResponseTimeout(150);
    strip.SetNumberOfTries(3);
    strip.SelectPort(logtest::kPort);
    // The window works on the strip's master, whose tries are 3 before the window opens.
    TLogdataForm form(strip, logtest::kTextRegisters);
    // Connected so the window's port setup button opens and closes the strip's configuration form.
    ConnectPortSetup(form, strip);
    QSignalSpy listed(&form, &TLogdataForm::logbooksListed);
    form.show();
    ASSERT_TRUE(listed.wait(10000));
    ASSERT_NE(strip.ConfigForm(), nullptr);
    auto* portButton = form.findChild<QToolButton*>("SpeedButton1");

    bool shownWhileReading = false;
    QObject::connect(&form, &TLogdataForm::recordRead, [&](long record, int) {
        // The first click opens the port setup, and the second closes it, while the readout goes
        // on.
        if (record == 20 || record == 40) portButton->click();
        if (record == 30) shownWhileReading = strip.ConfigForm()->isVisible();
    });
    form.findChild<QPushButton*>("btnReadData")->click();

    EXPECT_TRUE(shownWhileReading);
    EXPECT_FALSE(strip.ConfigForm()->isVisible());
    // Opening and closing the port setup does not disturb the readout, which reads all 60 records
    // and its end line.
    EXPECT_EQ(form.dataLines().size(), 4 + 61 + 3);
    EXPECT_EQ(form.dataLines().back(), "Total number of retries: 0");
    // The strip's tries are 1 while the window is open and back to 3 after it closes.
    EXPECT_EQ(strip.NumberOfTries(), 1);
    messages.answerWith({MessageAnswer::No});
    form.close();
    EXPECT_EQ(strip.NumberOfTries(), 3);
}

TEST(LogdataForm, FailedSaveKeepsTheDataUnsavedAndTheOldFile)
{
    FormSession session({book("Events", 3)});
    ASSERT_TRUE(session.device.sim->started()) << session.device.sim->errors();
    ASSERT_TRUE(session.showAndList());
    session.child<QPushButton>("btnReadData")->click();
    ASSERT_TRUE(session.form->hasUnsavedData());

    logtest::ReadOnlyFolder folder(QString::fromStdString(session.files.path()));
    const QString path = folder.file("events.csv");
    // The old file is written before the folder is sealed, so its content can show that a failed
    // save leaves it as it was.
    session.files.write("readonly/events.csv", "earlier readout\r\n");
    folder.seal();

    session.messages.chooseFiles({path.toStdString()});
    // The save runs without privileges, so the sealed folder refuses the write.
    folder.asUnprivileged([&] {
        session.form->Button3Click();
        return 0;
    });
    ASSERT_EQ(session.messages.shown().size(), 1u);
    EXPECT_EQ(session.messages.shown()[0].title, "Logdata - save to file...");
    // A failed save is reported with an error icon under the save dialog's title, and the data
    // stays unsaved.
    EXPECT_EQ(session.messages.shown()[0].icon, platform::MessageIcon::Error);
    EXPECT_TRUE(session.form->hasUnsavedData());
    EXPECT_EQ(session.files.read("readonly/events.csv"), "earlier readout\r\n");

    // The readout that was to follow a failed save does not start.
    session.form->reader().setClock([] { return logtest::fixedClock().addSecs(60); });
    const QStringList before = session.form->dataLines();
    // "Yes" asks to save first, the save fails again, and the readout is not started.
    session.messages.answerWith({MessageAnswer::Yes});
    session.messages.chooseFiles({path.toStdString()});
    folder.asUnprivileged([&] {
        session.form->btnReadDataClick();
        return 0;
    });
    EXPECT_EQ(session.form->dataLines(), before);

    // Nor does the close.
    session.messages.answerWith({MessageAnswer::Yes});
    session.messages.chooseFiles({path.toStdString()});
    // The close goes through the same save and stays refused: the window remains with its data
    // unsaved.
    folder.asUnprivileged([&] { return session.form->close(); });
    EXPECT_TRUE(session.form->isVisible());
    EXPECT_TRUE(session.form->hasUnsavedData());
}

TEST(LogdataForm, ClearingTwiceConfirmedHitsTheSelectedLogbookEvenWhenOneIsLeftOut)
{
    FormSession session({book("Totals", 4), book("Broken", 3, true), book("Events", 2)});
    ASSERT_TRUE(session.device.sim->started()) << session.device.sim->errors();
    ASSERT_TRUE(session.showAndList());
    auto* list = session.child<QComboBox>("cbLogLists");
    ASSERT_EQ(list->count(), 2);
    // With two logbooks listed, none is selected at first, unlike the single logbook in the
    // earlier test.
    EXPECT_EQ(list->currentIndex(), -1);
    // List position 1 is "Events", whose device index is 2 because "Broken" is left out of the
    // list.
    list->setCurrentIndex(1);
    ASSERT_EQ(list->currentText(), "Events");
    auto* clear = session.child<QPushButton>("btnDeleteLogbook");

    // The second question is answered "No", so nothing is cleared.
    session.messages.answerWith({MessageAnswer::Yes, MessageAnswer::No});
    clear->click();
    EXPECT_EQ(session.device.heldBook(2), "Events;2");

    session.messages.answerWith({MessageAnswer::Yes, MessageAnswer::Yes});
    // Both questions are answered "Yes", so "Events" at device index 2 is emptied and the other
    // two logbooks keep their records.
    clear->click();
    EXPECT_EQ(session.device.heldBook(2), "Events;0");
    EXPECT_EQ(session.device.heldBook(1), "Broken;3");
    EXPECT_EQ(session.device.heldBook(0), "Totals;4");
    const auto shown = session.messages.shown();
    // There are two messages from the first attempt and three from the second: two questions and
    // the confirmation. rfind with position 0 checks how a text starts.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[2].text.rfind("The selected logbook will be deleted. This cannot be undone.", 0), 0u);
    EXPECT_EQ(shown[3].text.rfind("This annoying message", 0), 0u);
    EXPECT_EQ(shown[4].text, "The selected logbook has been deleted.");
    EXPECT_EQ(shown[4].title, "Delete logbook");

    // Unsaved data is offered for saving first; cancel stops the clearing.
    session.child<QPushButton>("btnReadData")->click();
    session.messages.answerWith({MessageAnswer::Cancel});
    clear->click();
    // Cancel on the unsaved-data question ends the clearing at that message, so six messages have
    // been shown in total.
    EXPECT_EQ(session.messages.shown().back().text.rfind("You have not saved your data and it's adviced", 0), 0u);
    EXPECT_EQ(session.messages.shown().size(), 6u);
}

TEST(LogdataForm, ClearingRefusedByTheDeviceIsReported)
{
    FormSession session({book("Totals", 4)}, {"--no-logbook-clearing"});
    ASSERT_TRUE(session.device.sim->started()) << session.device.sim->errors();
    ASSERT_TRUE(session.showAndList());
    // The button is disabled, so the handler is called directly to reach the device's refusal.
    EXPECT_FALSE(session.child<QPushButton>("btnDeleteLogbook")->isEnabled());
    session.form->btnDeleteLogbookClick();
    // The refusal is the third message shown, with an error icon, and the logbook keeps its 4
    // records.
    ASSERT_EQ(session.messages.shown().size(), 3u);
    EXPECT_EQ(session.messages.shown()[2].text,
              "The selected logbook could not be deleted.\r\nNot all devices support this functon.");
    EXPECT_EQ(session.messages.shown()[2].icon, platform::MessageIcon::Error);
    EXPECT_EQ(session.device.heldBook(0), "Totals;4");
}

TEST(LogdataForm, SilentSerialEndsTheReadoutWithTheErrorsLine)
{
    FormSession session({book("Totals", 4)}, {"--silent-register", "2"});
    ASSERT_TRUE(session.device.sim->started()) << session.device.sim->errors();
    ASSERT_TRUE(session.showAndList());
    session.child<QPushButton>("btnReadData")->click();
    EXPECT_EQ(session.form->dataLines(),
              QStringList({QString(71, '='), "End of readout: Totals - unknown - 2024-05-01 13:45:10",
                           "Total number of errors: 5 - errors forced termination of readout.",
                           "Readout NOT successful!"}));
    // The proposed name uses "unknown" in place of the serial, as the end line does.
    EXPECT_EQ(session.form->saveFileName(), "Totals - unknown - 2024-05-01 13-45-10.csv");
}

TEST(LogdataForm, ProbeShowsWhatTheRegisterHolds)
{
    FormSession session({book("Totals", 1)});
    ASSERT_TRUE(session.device.sim->started()) << session.device.sim->errors();
    ASSERT_TRUE(session.showAndList());
    auto* reg = session.child<QLineEdit>("Edit2");
    auto* length = session.child<QLineEdit>("Edit3");
    // Of the typed "2x", only the digit is kept.
    QTest::keyClicks(length, "2x");
    EXPECT_EQ(length->text(), "2");  // digits only

    reg->setText("2");
    EXPECT_TRUE(session.form->ProbeRegisters());
    EXPECT_EQ(session.child<QLineEdit>("Edit4")->text(), "12345");
    EXPECT_EQ(session.child<QLineEdit>("Edit7")->text(), "0x00003039");
    // The memo shows the four bytes of 0x00003039 one by one: zero bytes as "\00" and printable
    // bytes quoted.
    EXPECT_EQ(session.child<QPlainTextEdit>("Memo2")->toPlainText(), "\\00 \\00 '0' '9' ");

    reg->setText("8198");
    length->setText("4");
    EXPECT_TRUE(session.form->ProbeRegisters());
    EXPECT_EQ(session.child<QLineEdit>("Edit5")->text(), "Totals;0");
    // Edit6 shows the same text with the two characters of each register swapped.
    EXPECT_EQ(session.child<QLineEdit>("Edit6")->text(), "oTatsl0;");

    reg->setText("9999");
    // A failed probe puts "ERROR!" in the decimal field and empties every other field.
    EXPECT_FALSE(session.form->ProbeRegisters());
    EXPECT_EQ(session.child<QLineEdit>("Edit4")->text(), "ERROR!");
    for (const char* empty : {"Edit5", "Edit6", "Edit7"}) EXPECT_EQ(session.child<QLineEdit>(empty)->text(), "");
    EXPECT_EQ(session.child<QPlainTextEdit>("Memo2")->toPlainText(), "");

    reg->setText("reg");
    // A register that is not a number is refused, as is length 128, each with its own message and
    // nothing else shown.
    EXPECT_FALSE(session.form->ProbeRegisters());
    reg->setText("2");
    length->setText("128");
    EXPECT_FALSE(session.form->ProbeRegisters());
    ASSERT_EQ(session.messages.shown().size(), 2u);
    EXPECT_EQ(session.messages.shown()[0].text, "Invalid register.");
    EXPECT_EQ(session.messages.shown()[1].text, "Invalid length.");
    EXPECT_FALSE(session.child<QPushButton>("Button1")->isEnabled());
    EXPECT_FALSE(session.child<QPushButton>("Button4")->isVisible());
}

// The same readout as text, as a table of its records and as a chart of its numbers.
TEST(LogdataForm, TheReadoutIsAlsoASortableTableAndAChart)
{
    std::vector<std::string> records = logtest::totalRecords(40);
    // The bad record becomes the 11th of 41. The text shows all 41 records and the end line, while
    // the chart gets 40.
    records.insert(records.begin() + 10, "2024-05-3x;10:00:00;1070;250130");  // a date that does not read
    FormSession session({sim::Logbook{"Totals", "Date;Time;Total;Grand total", records, false}});
    ASSERT_TRUE(session.device.sim->started()) << session.device.sim->errors();
    ASSERT_TRUE(session.showAndList());
    session.form->resize(900, 600);
    session.child<QPushButton>("btnReadData")->click();
    const QStringList& lines = session.form->dataLines();
    ASSERT_EQ(lines.size(), 4 + 42 + 3);

    auto* tabs = session.child<QTabWidget>("tabViews");
    const auto showPage = [tabs](int page) {
        // Each page is reached by clicking its tab, as a user would.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
        ASSERT_EQ(tabs->currentIndex(), page);
    };

    // The header line stands over the text, whose columns it names; the table's and chart's own heads name
    // theirs, with no raw line over them.
    auto* header = session.child<QLabel>("lblHeader");
    EXPECT_TRUE(header->isVisible());
    // The header label belongs to the text page, so it is hidden whenever another page is current.
    EXPECT_TRUE(tabs->widget(LogbookViews::TextPage)->isAncestorOf(header));

    // The table equals the file's record lines, in the device's order.
    showPage(LogbookViews::TablePage);
    EXPECT_FALSE(header->isVisible());
    auto* table = session.child<QTableView>("tblRecords");
    QAbstractItemModel* rows = table->model();
    ASSERT_EQ(rows->rowCount(), 41);
    // The five columns are the record number plus the four header fields.
    ASSERT_EQ(rows->columnCount(), 5);
    EXPECT_EQ(rows->headerData(3, Qt::Horizontal).toString(), "Total");
    for (int row = 0; row < 41; ++row) {
        QStringList fields;
        for (int column = 0; column < 5; ++column) fields << rows->index(row, column).data().toString();
        // Before sorting, the table rows equal the record lines in the device's order, the bad
        // record included.
        EXPECT_EQ(fields.join(';'), lines[4 + row]) << row;
    }
    // A click on a heading sorts by number, not by text.
    QHeaderView* heading = table->horizontalHeader();
    // Clicking the "Total" heading sorts ascending. The lowest Total is record 1's 1000 + 7 =
    // 1007, and the highest is record 40's 1000 + 7 × 40 = 1280, which text order would not give.
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                      QPoint(heading->sectionViewportPosition(3) + 5, heading->height() / 2));
    EXPECT_EQ(rows->index(0, 3).data().toString(), "1007");
    EXPECT_EQ(rows->index(40, 3).data().toString(), "1280");
    saveScreenshot(*session.form, "logdata-table");

    // The chart leaves the unreadable record out and says so; a series goes with its check box.
    showPage(LogbookViews::ChartPage);
    EXPECT_FALSE(header->isVisible());
    LogbookChartView* chart = session.form->views().chartView();
    // 41 records minus the one with an unreadable date leaves 40 times.
    EXPECT_EQ(chart->data().times.size(), 40u);
    EXPECT_EQ(session.child<QLabel>("lblLeftOut")->text(), "1 record could not be read and is not in the chart.");
    EXPECT_EQ(chart->shownSeries(), (QStringList{"Total", "Grand total"}));
    EXPECT_EQ(chart->chart()->series().size(), 2);
    // The check boxes come up with the next turn of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.child<QCheckBox>("cbSeries_Total")->isVisible(); }, 2000));
    saveScreenshot(*session.form, "logdata-chart");
    // Both axes are drawn: the dates below with their title, the values on the left.
    const QStringList texts = drawnTexts(*chart->chart());
    EXPECT_TRUE(texts.contains("Date and time")) << texts.join(" | ").toStdString();
    // The date axis must draw at least one label in the form "2024-05-dd hh:mm".
    EXPECT_FALSE(texts.filter(QRegularExpression("^2024-05-\\d\\d \\d\\d:\\d\\d$")).isEmpty())
        << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("200000.0")) << texts.join(" | ").toStdString();
    auto* grandTotal = session.child<QCheckBox>("cbSeries_Grand total");
    // The click lands near the box's left edge, on its indicator, and unchecks "Grand total". Only
    // "Total" stays drawn.
    QTest::mouseClick(grandTotal, Qt::LeftButton, {}, QPoint(5, grandTotal->height() / 2));
    EXPECT_EQ(chart->shownSeries(), QStringList{"Total"});
    ASSERT_EQ(chart->chart()->series().size(), 1);
    EXPECT_EQ(chart->chart()->series().front()->name(), "Total");

    // "Save picture" writes what is drawn as PNG.
    const std::string png = session.files.file("totals.png");
    session.messages.chooseFiles({png});
    session.child<QPushButton>("btnSavePicture")->click();
    ASSERT_FALSE(session.messages.fileRequests().empty());
    // The readout's own name is proposed, as for its CSV file.
    EXPECT_EQ(session.messages.fileRequests().back().fileName, "Totals - 0012345 - 2024-05-01 13-45-10.png");
    const QImage saved(QString::fromStdString(png));
    EXPECT_FALSE(saved.isNull());
    // The saved image has the chart view's size in device pixels: its widget size times the device
    // pixel ratio.
    EXPECT_EQ(saved.size(), chart->chartView()->size() * chart->chartView()->devicePixelRatio());

    // Back to the text: the readout as it will be saved, untouched.
    showPage(LogbookViews::TextPage);
    EXPECT_TRUE(header->isVisible());
    // Switching pages leaves the memo equal to the readout's lines, as they will be saved.
    EXPECT_EQ(session.memoLines(), lines);
}
