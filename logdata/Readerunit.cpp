/*
 * Builds the log data window and carries out its commands through the shared LogbookReader: the
 * logbook list is read once after the first show, a readout fills lines_ and with them the text,
 * table and chart, a save writes lines_ to a chosen file, a clear needs two confirmations, and a
 * hidden panel probes single registers. Device calls run inside the handlers, so each handler
 * keeps local copies of reader_ and sink_ and checks a QPointer or the sink afterwards before
 * touching the window again. The flags listing_, reading_, cancel_, unsaved_ and closed_ carry the
 * state from one handler to the next.
 */
#include "logdata/Readerunit.h"

#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/ControlNames.h"
#include "logdata/CsvFile.h"
#include "logdata/LogbookChart.h"
#include "logdata/LogbookViews.h"
#include "logdata/ReadoutText.h"
#include "modbus/ModbusLink.h"
#include "platform/MessageSeam.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace logdata {

namespace {

const char* const kCaption = "Setwright - Logdata";
const char* const kSaveTitle = "Logdata - save to file...";
const char* const kStillBusy = "The current read operation is still busy.\r\n\r\nDo you want to abort?";
const char* const kNotSaved =
    "You have not saved your data and it will be lost if you continue.\r\n\r\nWould you like to save your data first?";
// The most probes one fault burst runs; it stops earlier at the first failed probe or when the
// window goes.
constexpr int kFaultBurstLimit = 1000;

// Shows a message box through the platform seam and returns the user's answer; this form takes
// texts built at run time.
platform::MessageAnswer ask(const char* title, const QString& text, platform::MessageIcon icon,
                            platform::MessageButtons buttons)
{
    return platform::showMessage({title, text.toStdString(), icon, buttons});
}

// The same for fixed texts.
platform::MessageAnswer ask(const char* title, const char* text, platform::MessageIcon icon,
                            platform::MessageButtons buttons)
{
    return platform::showMessage({title, text, icon, buttons});
}

}  // namespace

// The readout's view of the window. It outlives the window when the window is
// destroyed during a readout: the readout then finds it detached and stops.
class TLogdataForm::Sink : public ReadoutSink {
public:
    // form_ is the sink's only state; every callback checks it, so after detach the readout's
    // calls change nothing in the window.
    explicit Sink(TLogdataForm* form) : form_(form) {}
    void detach() { form_ = nullptr; }
    bool detached() const { return form_ == nullptr; }

    void clearLines() override
    {
        if (form_) form_->clearLines();
    }
    void addLine(const QString& line) override
    {
        if (form_) form_->appendLine(line);
    }
    void headerRead(const QString& line) override
    {
        // The header goes to the label above the text, not into lines_.
        if (form_) form_->lblHeader_->setText(line);
    }
    void recordRead(long recordNumber, int recordCount) override
    {
        // A count of zero or less means the total is unknown, so only the number is shown; e.g. 5
        // and 120 give "Reading record 5 of 120", 5 and 0 give "Reading record 5".
        if (!form_) return;
        form_->lblProgress_->setText(recordCount > 0 ? tr("Reading record %1 of %2").arg(recordNumber).arg(recordCount)
                                                     : tr("Reading record %1").arg(recordNumber));
        // Emitted after the label is set, so a listener sees it already updated.
        emit form_->recordRead(recordNumber, recordCount);
    }
    // A detached sink always asks the readout to stop; an attached one passes on the cancel flag
    // set by a click, a close or the destructor.
    bool cancelRequested() const override { return form_ == nullptr || form_->cancel_; }

private:
    static QString tr(const char* text) { return TLogdataForm::tr(text); }
    TLogdataForm* form_;
};

// reader_ and sink_ are shared so that a handler's local copies keep them alive when the window is
// destroyed during a device call.
TLogdataForm::TLogdataForm(modbus::ModbusLink& link, int textRegisters, QWidget* parent)
    : QWidget(parent, Qt::Window),
      link_(link),
      reader_(std::make_shared<LogbookReader>(link, textRegisters)),
      sink_(std::make_shared<Sink>(this))
{
    // Before the title: see the communication monitor.
    dialogs::speakControlsByName();
    setObjectName(QStringLiteral("LogdataForm"));
    setWindowTitle(QString::fromLatin1(kCaption));
    dialogs::helpOnF1(this, dialogs::help::kLogData);
    // The controls must exist before updateCommandStates enables or disables their buttons.
    buildControls();
    updateCommandStates();
}

TLogdataForm::~TLogdataForm()
{
    // A readout still running further up the stack sees the detached sink and stops.
    sink_->detach();
    cancel_ = true;
}

// Creates the controls, lays the command row over the views and the progress line, puts the probe
// panel to the right and wires the buttons to their handlers.
void TLogdataForm::buildControls()
{
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("pnlLogdata"));

    cbLogLists_ = new QComboBox(left);
    cbLogLists_->setObjectName(QStringLiteral("cbLogLists"));
    // Shown while no item is current; FormShow leaves the list so unless it holds exactly one
    // logbook.
    cbLogLists_->setPlaceholderText(QStringLiteral("<< select >>"));
    cbLogLists_->setMinimumContentsLength(24);
    cbLogLists_->setAccessibleName(QStringLiteral("Logbook"));
    btnReadData_ = new QPushButton(QStringLiteral("&Read data"), left);
    btnReadData_->setObjectName(QStringLiteral("btnReadData"));
    SaveButton_ = new QPushButton(QStringLiteral("&Save data"), left);
    SaveButton_->setObjectName(QStringLiteral("SaveButton"));
    btnDeleteLogbook_ = new QPushButton(QStringLiteral("Clear &logbook"), left);
    btnDeleteLogbook_->setObjectName(QStringLiteral("btnDeleteLogbook"));
    SpeedButton1_ = new QToolButton(left);
    SpeedButton1_->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1_->setText(QStringLiteral("Port..."));
    SpeedButton1_->setToolTip(QStringLiteral("Show / Hide Modbus Setup"));
    btnMonitor_ = new QToolButton(left);
    btnMonitor_->setObjectName(QStringLiteral("btnMonitor"));
    btnMonitor_->setText(QStringLiteral("&Monitor..."));
    btnMonitor_->setToolTip(QStringLiteral("Communication monitor (Ctrl+T)"));
    btnMonitor_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));

    // The header line belongs to the text: it stays over the lines as they
    // scroll, in their font. The table and the chart name the columns
    // themselves, so it is not repeated over them.
    auto* textPage = new QWidget(left);
    textPage->setObjectName(QStringLiteral("textPage"));
    lblHeader_ = new QLabel(textPage);
    lblHeader_->setObjectName(QStringLiteral("lblHeader"));
    lblHeader_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblHeader_->setAccessibleName(QStringLiteral("Logbook header"));
    lblHeader_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo3_ = new QPlainTextEdit(textPage);
    Memo3_->setObjectName(QStringLiteral("Memo3"));
    Memo3_->setReadOnly(true);
    Memo3_->setAccessibleName(QStringLiteral("Logbook text"));
    Memo3_->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo3_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo3_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo3_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lblProgress_ = new QLabel(left);
    lblProgress_->setObjectName(QStringLiteral("lblProgress"));

    auto* commands = new QHBoxLayout;
    commands->addWidget(cbLogLists_, 1);
    commands->addWidget(btnReadData_);
    commands->addWidget(SaveButton_);
    commands->addWidget(btnDeleteLogbook_);
    commands->addWidget(SpeedButton1_);
    commands->addWidget(btnMonitor_);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(commands);
    auto* textLayout = new QVBoxLayout(textPage);
    textLayout->setContentsMargins(0, 2, 0, 0);
    textLayout->setSpacing(2);
    // Lined up with the text's first column.
    lblHeader_->setIndent(Memo3_->frameWidth() + static_cast<int>(Memo3_->document()->documentMargin()));
    textLayout->addWidget(lblHeader_);
    textLayout->addWidget(Memo3_, 1);
    // The views keep a pointer to lines_ and rebuild the table and chart from it when one of them
    // is shown.
    views_ = new LogbookViews(textPage, &lines_, left);
    leftLayout->addWidget(views_, 1);
    leftLayout->addWidget(lblProgress_);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left, 1);
    layout->addWidget(buildProbePanel());
    resize(760, 520);

    dialogs::nameFromLabels(this);
    connect(btnReadData_, &QPushButton::clicked, this, &TLogdataForm::btnReadDataClick);
    connect(SaveButton_, &QPushButton::clicked, this, &TLogdataForm::Button3Click);
    connect(btnDeleteLogbook_, &QPushButton::clicked, this, &TLogdataForm::btnDeleteLogbookClick);
    connect(SpeedButton1_, &QToolButton::clicked, this, &TLogdataForm::SpeedButton1Click);
    connect(btnMonitor_, &QToolButton::clicked, this, &TLogdataForm::monitorRequested);
}

// The register probe: a service tool kept out of sight of the user.
QWidget* TLogdataForm::buildProbePanel()
{
    // Register and length are typed in; the four read-only fields and Memo2_ show the fields of
    // the last probe.
    pnlProbe_ = new QWidget(this);
    pnlProbe_->setObjectName(QStringLiteral("pnlProbe"));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(pnlProbe_);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    Edit2_ = edit("Edit2");
    Edit3_ = edit("Edit3");
    // Digits only; empty or overflowing text still turns into a length of 0 in ProbeRegisters.
    Edit3_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), Edit3_));
    Edit4_ = edit("Edit4");
    Edit5_ = edit("Edit5");
    Edit6_ = edit("Edit6");
    Edit7_ = edit("Edit7");
    for (QLineEdit* e : {Edit4_, Edit5_, Edit6_, Edit7_}) e->setReadOnly(true);
    Memo2_ = new QPlainTextEdit(pnlProbe_);
    Memo2_->setObjectName(QStringLiteral("Memo2"));
    Memo2_->setReadOnly(true);
    Memo2_->setLineWrapMode(QPlainTextEdit::NoWrap);
    Button1_ = new QPushButton(QStringLiteral("Recieve"), pnlProbe_);
    Button1_->setObjectName(QStringLiteral("Button1"));
    Button1_->setEnabled(false);
    Button4_ = new QPushButton(QStringLiteral("Fault burst"), pnlProbe_);
    Button4_->setObjectName(QStringLiteral("Button4"));
    Button4_->setVisible(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Register"), Edit2_);
    form->addRow(QStringLiteral("Length"), Edit3_);
    form->addRow(QStringLiteral("Return value (dec)"), Edit4_);
    form->addRow(QStringLiteral("Return text"), Edit5_);
    form->addRow(QStringLiteral("Return text byte-swapped"), Edit6_);
    form->addRow(QStringLiteral("Return value (hex)"), Edit7_);
    auto* layout = new QVBoxLayout(pnlProbe_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    auto* outputLabel = new QLabel(QStringLiteral("Text output"), pnlProbe_);
    dialogs::nameAfter(outputLabel, Memo2_);
    layout->addWidget(outputLabel);
    layout->addWidget(Memo2_, 1);
    layout->addWidget(Button1_);
    layout->addWidget(Button4_);

    connect(Button1_, &QPushButton::clicked, this, &TLogdataForm::Button1Click);
    connect(Button4_, &QPushButton::clicked, this, &TLogdataForm::Button4Click);
    // Enter in the length field probes as the button would.
    connect(Edit3_, &QLineEdit::returnPressed, this, &TLogdataForm::Button1Click);
    // Hidden before the window first shows: shown with it even once, its frame is drawn before the window
    // hides it again and leaves a line at the window's edge.
    pnlProbe_->hide();
    return pnlProbe_;
}

void TLogdataForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centring and listing happen at the first show only; later shows keep the position and the
    // list.
    if (shownOnce_) return;
    shownOnce_ = true;
    pnlProbe_->hide();
    // screen() can be null; the window then stays where it was placed.
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // The list is read once the window is on the screen, so the user sees it fill.
    QMetaObject::invokeMethod(this, &TLogdataForm::FormShow, Qt::QueuedConnection);
}

void TLogdataForm::FormShow()
{
    // After a close, or once a listing has started (tries_ is set then and not reset in this
    // file), it does nothing, so the list is read at most once.
    if (closed_ || tries_) return;
    pnlProbe_->hide();
    // Holds the link at single tries while the window is open; closeEvent calls restore to give
    // back the user's number.
    tries_ = std::make_unique<SingleTryScope>(link_);
    // listing_ keeps the commands disabled until the list is in.
    listing_ = true;
    updateCommandStates();

    // The window may be destroyed while listLogbooks runs; the locals keep the reader and sink
    // alive and self shows whether the window is still there.
    QPointer<TLogdataForm> self(this);
    const std::shared_ptr<LogbookReader> reader = reader_;
    const std::shared_ptr<Sink> sink = sink_;
    // The cancel callback reads the sink, so a close or the destructor stops the listing.
    auto entries = reader->listLogbooks([sink] { return sink->cancelRequested(); });
    // Asked only while the window still exists and is open.
    const bool clearing = self && !closed_ && reader->clearingSupported();
    if (!self) return;

    entries_ = std::move(entries);
    cbLogLists_->clear();
    for (const LogbookEntry& entry : entries_) cbLogLists_->addItem(entry.name, entry.index);
    // A single logbook is preselected; with none or several the placeholder shows and the user
    // must choose.
    cbLogLists_->setCurrentIndex(entries_.size() == 1 ? 0 : -1);
    clearingSupported_ = clearing;
    // Clears the readout flags, including a cancel set while the list was read.
    reading_ = false;
    cancel_ = false;
    listing_ = false;
    updateCommandStates();
    emit logbooksListed();
}

void TLogdataForm::updateCommandStates()
{
    btnReadData_->setEnabled(!listing_);
    SaveButton_->setEnabled(!listing_);
    // Clearing needs an idle window and a device that supports it; while listing every command is
    // off.
    btnDeleteLogbook_->setEnabled(!listing_ && clearingSupported_);
}

void TLogdataForm::appendLine(const QString& line)
{
    lines_.append(line);
    // Appending a block costs the same at record 10 as at record 10,000.
    Memo3_->appendPlainText(line);
    // Only marks the table and chart stale; they are rebuilt when next shown.
    views_->linesChanged();
}

// Empties the lines, the text and its header together, so a save never mixes two readouts.
void TLogdataForm::clearLines()
{
    lines_.clear();
    Memo3_->clear();
    lblHeader_->clear();
    views_->linesChanged();
}

// Checks in order: a chosen logbook, a running readout (which this click can cancel), unsaved
// data, and only then starts a new readout.
void TLogdataForm::btnReadDataClick()
{
    using platform::MessageAnswer;
    using platform::MessageButtons;
    using platform::MessageIcon;
    if (listing_) return;
    if (cbLogLists_->currentIndex() < 0) {
        ask("Please select a list", "Please select a list to read.", MessageIcon::Information, MessageButtons::Ok);
        return;
    }
    if (reading_) {
        // Yes only sets the flag; the running readout sees it through the sink and ends by itself.
        if (ask("Still reading", kStillBusy, MessageIcon::Warning, MessageButtons::YesNo) == MessageAnswer::Yes) {
            cancel_ = true;
        }
        return;
    }
    if (!lines_.isEmpty() && unsaved_) {
        // Yes saves first and gives up when the dialog is cancelled or the write fails; No
        // discards the data; any other answer starts nothing.
        switch (ask("Data not exported", kNotSaved, MessageIcon::Warning, MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            if (!saveWithDialog()) return;
            break;
        case MessageAnswer::No: break;
        default: return;
        }
    }
    startReadout();
}

void TLogdataForm::startReadout()
{
    const int position = cbLogLists_->currentIndex();
    // The list and entries_ are filled together in FormShow, so a valid position names a logbook.
    if (position < 0 || position >= static_cast<int>(entries_.size())) return;
    // Copied, so the name and index stay fixed for the whole readout.
    const LogbookEntry entry = entries_[static_cast<std::size_t>(position)];
    cancel_ = false;
    // While reading_ is set, a click on this button reaches btnReadDataClick, which offers to
    // cancel.
    btnReadData_->setText(QStringLiteral("&Cancel"));
    QPointer<TLogdataForm> self(this);
    ReadLogbook(entry.name, entry.index);
    if (!self) return;
    // Set after an aborted readout too, so partial data is also offered for saving.
    unsaved_ = true;
}

void TLogdataForm::ReadLogbook(const QString& name, int index)
{
    // Set for the whole readout, so that a click meanwhile asks instead of starting a second one.
    reading_ = true;
    const std::shared_ptr<LogbookReader> reader = reader_;
    const std::shared_ptr<Sink> sink = sink_;
    // The reader reports each line, the header and the progress through the sink and stops when
    // cancelRequested turns true.
    const ReadoutResult result = reader->readLogbook(name, index, *sink);
    if (sink->detached()) return;  // the window is gone

    reading_ = false;
    // Both names come from the readout's end text; the chart picture takes the base name of a
    // fresh proposal, e.g. a proposal of log.csv gives log.png.
    saveFileName_ = proposedFileName(saveFileName_, result.endText);
    views_->chartView()->setPictureName(QFileInfo(proposedFileName({}, result.endText)).completeBaseName() +
                                        QStringLiteral(".png"));
    // The user's number of tries went back when the window closed; it must stay so.
    if (!closed_) link_.SetNumberOfTries(1);
    btnReadData_->setText(QStringLiteral("&Read data"));
    const QString records = recordsText(result.recordsRead());
    // An aborted readout keeps the lines it got; the label says how many records arrived.
    lblProgress_->setText(result.aborted ? tr("Readout NOT successful after %1").arg(records)
                                         : tr("Readout ended: %1").arg(records));
}

bool TLogdataForm::saveWithDialog()
{
    platform::FileRequest request;
    request.mode = platform::FileRequest::Mode::Save;
    request.title = kSaveTitle;
    request.fileName = saveFileName_.toStdString();
    request.filter = "Comma separated (*.csv);;Any file (*)";
    // The suffix is added when the user types none, and an existing file is replaced only after
    // the user agrees.
    request.defaultSuffix = "csv";
    request.overwritePrompt = true;
    const QString path = QString::fromStdString(platform::chooseFile(request));
    // An empty path means the dialog was cancelled; nothing changes.
    if (path.isEmpty()) return false;
    // Kept even when the write fails, so the next dialog offers the same path.
    saveFileName_ = path;
    QString error;
    if (!writeLinesFile(path, lines_, error)) {
        ask(kSaveTitle, QStringLiteral("The data could not be saved to %1.\r\n%2").arg(path, error),
            platform::MessageIcon::Error, platform::MessageButtons::Ok);
        return false;
    }
    // Only a written file clears unsaved_.
    unsaved_ = false;
    return true;
}

void TLogdataForm::Button3Click() { saveWithDialog(); }

void TLogdataForm::btnDeleteLogbookClick()
{
    using platform::MessageAnswer;
    using platform::MessageButtons;
    using platform::MessageIcon;
    const int position = cbLogLists_->currentIndex();
    // Ignored without a message while listing or with no logbook chosen, unlike a read, which asks
    // for a choice.
    if (listing_ || position < 0 || position >= static_cast<int>(entries_.size())) return;
    const char* const title = kDeleteTitle;
    if (reading_) {
        if (ask(title, kStillBusy, MessageIcon::Warning, MessageButtons::YesNo) == MessageAnswer::Yes) cancel_ = true;
        return;
    }
    // The same save prompt as before a read; Yes stops here when the save fails.
    if (!lines_.isEmpty() && unsaved_) {
        switch (ask(title,
                    "You have not saved your data and it's adviced to do so before you continue.\r\n\r\n"
                    "Would you like to save your data first?",
                    MessageIcon::Warning, MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            if (!saveWithDialog()) return;
            break;
        case MessageAnswer::No: break;
        default: return;
        }
    }
    // Two confirmations in a row; any answer but Yes to either leaves the logbook untouched.
    if (ask(title, kDeleteQuestion, MessageIcon::Warning, MessageButtons::YesNo) != MessageAnswer::Yes) {
        return;
    }
    if (ask(title, kDeleteAgainQuestion, MessageIcon::Warning, MessageButtons::YesNo) != MessageAnswer::Yes) {
        return;
    }
    const int index = entries_[static_cast<std::size_t>(position)].index;
    QPointer<TLogdataForm> self(this);
    const std::shared_ptr<LogbookReader> reader = reader_;
    // A device call; the local reader and self cover the window going away meanwhile.
    const bool cleared = reader->clearLogbook(index);
    if (!self) return;
    if (cleared) {
        ask(title, kDeleted, MessageIcon::Information, MessageButtons::Ok);
    } else {
        ask(title, kNotDeleted, MessageIcon::Error, MessageButtons::Ok);
    }
}

void TLogdataForm::SpeedButton1Click() { emit portSetupToggleRequested(); }

void TLogdataForm::followPortSetupCommand(const QAction& command)
{
    SpeedButton1_->setEnabled(command.isEnabled());
    // Copies the current state once, then follows each change; Qt drops the connection when the
    // action or the button is destroyed.
    connect(&command, &QAction::enabledChanged, SpeedButton1_, &QWidget::setEnabled);
}

bool TLogdataForm::ProbeRegisters()
{
    bool ok = false;
    int address = Edit2_->text().trimmed().toInt(&ok);
    // Unreadable text becomes 65535 as the address and 0 as the length; probeRefusal decides
    // whether such a request goes out.
    if (!ok) address = 65535;
    int registers = Edit3_->text().trimmed().toInt(&ok);
    if (!ok) registers = 0;
    const QString refusal = reader_->probeRefusal(address, registers);
    // A non-empty refusal stops here and the fields keep their last values.
    if (!refusal.isEmpty()) {
        ask(kCaption, refusal, platform::MessageIcon::Error, platform::MessageButtons::Ok);
        return false;
    }
    QPointer<TLogdataForm> self(this);
    const std::shared_ptr<LogbookReader> reader = reader_;
    ProbeFields fields;
    const bool read = reader->probe(address, registers, fields);
    if (!self) return false;
    // The fields show whatever the reader filled in, whether or not the read succeeded; only the
    // return value tells them apart.
    Edit4_->setText(fields.valueDecimal);
    Edit5_->setText(fields.text);
    Edit6_->setText(fields.swappedText);
    Edit7_->setText(fields.valueHex);
    Memo2_->setPlainText(fields.byteDump);
    return read;
}

void TLogdataForm::Button1Click() { ProbeRegisters(); }

void TLogdataForm::Button4Click()
{
    QPointer<TLogdataForm> self(this);
    // Probes until one fails, the window goes or the limit is reached; e.g. a device that fails
    // the third probe ends the burst after three calls.
    for (int i = 0; i < kFaultBurstLimit && self && ProbeRegisters(); ++i) {
    }
}

void TLogdataForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimised is still open; only a window that went is announced.
    if (!event->spontaneous()) emit windowHidden();
}

void TLogdataForm::closeEvent(QCloseEvent* event)
{
    using platform::MessageAnswer;
    using platform::MessageButtons;
    using platform::MessageIcon;
    // A running readout is cancelled only on Yes; the readout further up the stack then sees
    // cancel_ and ends by itself.
    if (reading_) {
        if (ask("Cancel reading",
                "This will cancel the reading operation and you will lose your data.\r\n\r\nDo you wish to continue?",
                MessageIcon::Warning, MessageButtons::YesNo) != MessageAnswer::Yes) {
            event->ignore();
            return;
        }
        cancel_ = true;
    } else if (!lines_.isEmpty() && unsaved_) {
        switch (ask("Data not exported", kNotSaved, MessageIcon::Question, MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            if (!saveWithDialog()) {
                event->ignore();
                return;
            }
            break;
        case MessageAnswer::No: break;
        default: event->ignore(); return;
        }
    }
    // closed_ keeps FormShow from listing again and ReadLogbook from setting the link's tries
    // after this.
    closed_ = true;
    // A listing still running stops at the next logbook.
    cancel_ = true;
    // tries_ exists only once a listing has started; restore gives the link back the user's number
    // of tries.
    if (tries_) tries_->restore();
    event->accept();
}

}  // namespace logdata
