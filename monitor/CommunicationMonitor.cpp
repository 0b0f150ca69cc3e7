/*
 * Shows the traffic log in a window that can be filtered, copied and saved. The log's model goes
 * through TrafficFilter, which picks the rows, and then TrafficLook, which presents them; the
 * table shows the last of the two. Copying reads the presented cells, while saving exports the
 * filter's rows. The summary line follows the log's updated signal. The window's place is restored
 * from the settings file on its first show, or else chosen beside the owner's toolbars, and it is
 * saved again on hide and on destruction.
 */
#include "monitor/CommunicationMonitor.h"

#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"
#include "definitions/IniFile.h"
#include "dialogs/ControlNames.h"
#include "modbus/TrafficRecord.h"
#include "dialogs/WindowPlace.h"
#include "monitor/TrafficExport.h"
#include "monitor/TrafficFilter.h"
#include "monitor/TrafficLog.h"
#include "monitor/TrafficLook.h"
#include "platform/AtomicFile.h"
#include "platform/MessageSeam.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStringList>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace monitor {
namespace {

// The size before any saved place or placement beside the owner is applied.
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 460;

}  // namespace

// The order matters: the filter must exist before the look that sits on it, and both must exist
// before buildControls hands the look to the table.
CommunicationMonitor::CommunicationMonitor(TrafficLog& log, std::string settingsPath, QWidget* parent)
    : QWidget(parent, Qt::Window), log_(log), settingsPath_(std::move(settingsPath))
{
    // Before the title and name: setting them lets a running screen reader ask for the
    // window's interface, which the toolkit then keeps as it first made it.
    dialogs::speakControlsByName();
    setObjectName("CommunicationMonitor");
    setWindowTitle(QString::fromLatin1(kTitle));
    dialogs::helpOnF1(this, dialogs::help::kMonitor);
    setAccessibleName(QString::fromLatin1(kTitle));
    filter_ = new TrafficFilter(this);
    filter_->setSourceModel(log_.model());
    look_ = new TrafficLook(this);
    look_->setSourceModel(filter_);
    buildControls();
    // The summary is refreshed on every log update and once now, so it is never blank at first.
    connect(&log_, &TrafficLog::updated, this, &CommunicationMonitor::updateSummary);
    updateSummary();
    resize(kDefaultWidth, kDefaultHeight);
}

// A hidden monitor already saved its place on hiding, so only a visible one saves here.
CommunicationMonitor::~CommunicationMonitor()
{
    // Closing the program with the monitor open keeps its place as well.
    if (isVisible()) saveGeometryToSettings();
}

// Lays out a control bar over the table and the summary. The filter controls feed TrafficFilter
// directly, Pause and Clear act on the log, and the tab order follows the order the controls
// appear in.
void CommunicationMonitor::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);

    // Each button gets an object name, and its tip serves as both tooltip and accessible
    // description.
    const auto button = [this, bar](QPushButton*& control, const char* name, const char* text, const char* tip) {
        control = new QPushButton(QString::fromLatin1(text), this);
        control->setObjectName(name);
        control->setToolTip(QString::fromLatin1(tip));
        control->setAccessibleDescription(QString::fromLatin1(tip));
        bar->addWidget(control);
    };
    button(btnPause_, "btnPause", "&Pause", "Stop the rows moving; transactions keep being counted");
    // Checkable, so the button itself holds the paused state, and its toggled signal passes the
    // state to the log.
    btnPause_->setCheckable(true);
    button(btnClear_, "btnClear", "C&lear", "Remove every row and start the summary afresh");
    bar->addSpacing(12);

    cbFailuresOnly_ = new QCheckBox("&Failures only", this);
    cbFailuresOnly_->setObjectName("cbFailuresOnly");
    bar->addWidget(cbFailuresOnly_);

    auto* slaveLabel = new QLabel("S&lave:", this);
    spinSlave_ = new QSpinBox(this);
    spinSlave_->setObjectName("spinSlave");
    // 0 is shown as "all", and 1..255 are the slave addresses.
    spinSlave_->setRange(0, 255);
    spinSlave_->setSpecialValueText("all");
    spinSlave_->setAccessibleName("Slave address filter");
    slaveLabel->setBuddy(spinSlave_);
    bar->addWidget(slaveLabel);
    bar->addWidget(spinSlave_);

    auto* findLabel = new QLabel("F&ind:", this);
    editFilter_ = new QLineEdit(this);
    editFilter_->setObjectName("editFilter");
    editFilter_->setPlaceholderText("text in any column");
    editFilter_->setClearButtonEnabled(true);
    editFilter_->setAccessibleName("Text filter");
    findLabel->setBuddy(editFilter_);
    bar->addWidget(findLabel);
    bar->addWidget(editFilter_, 1);

    button(btnCopy_, "btnCopy", "&Copy", "Copy the selected rows (Ctrl+C)");
    button(btnSave_, "btnSave", "&Save...", "Save the rows shown as CSV or text");

    table_ = new QTableView(this);
    table_->setObjectName("tableTraffic");
    table_->setAccessibleName("Transactions");
    table_->setModel(look_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->verticalHeader()->setVisible(false);
    // Rows are one text line high plus a small margin, because word wrap is off.
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sizeColumns();
    // The port stands beside the time it was used at; files keep it last, where it was added.
    table_->horizontalHeader()->moveSection(modbus::ColumnPort, modbus::ColumnTime + 1);
    layout->addWidget(table_, 1);

    lblSummary_ = new QLabel(this);
    lblSummary_->setObjectName("lblSummary");
    // Selectable and reachable by Tab, so a keyboard or screen-reader user can read and copy the
    // summary.
    lblSummary_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblSummary_->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(lblSummary_);

    connect(btnPause_, &QPushButton::toggled, this, [this](bool on) { log_.setPaused(on); });
    connect(btnClear_, &QPushButton::clicked, this, [this] { log_.clear(); });
    connect(cbFailuresOnly_, &QCheckBox::toggled, filter_, &TrafficFilter::setFailuresOnly);
    // Each filter change is passed to the filter model as it happens, with no separate apply step.
    connect(spinSlave_, &QSpinBox::valueChanged, filter_, &TrafficFilter::setSlave);
    connect(editFilter_, &QLineEdit::textChanged, filter_, &TrafficFilter::setText);
    connect(btnCopy_, &QPushButton::clicked, this, &CommunicationMonitor::copySelection);
    connect(btnSave_, &QPushButton::clicked, this, &CommunicationMonitor::saveWithDialog);

    // New rows scroll into view only while the newest row is in view: a user
    // reading further up is not pulled away from it.
    connect(look_, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        // Records whether the view is at its bottom before the rows arrive; checking after the
        // insertion would find the maximum already grown.
        const QScrollBar* bar = table_->verticalScrollBar();
        follow_ = bar->value() >= bar->maximum();
    });
    connect(look_, &QAbstractItemModel::rowsInserted, this, [this] {
        // A user who has scrolled up keeps their view while rows keep arriving.
        if (follow_) table_->scrollToBottom();
    });

    dialogs::nameFromLabels(this);
    // Goes along the bar from left to right, then to the table, then to the summary.
    setTabOrder(btnPause_, btnClear_);
    setTabOrder(btnClear_, cbFailuresOnly_);
    setTabOrder(cbFailuresOnly_, spinSlave_);
    setTabOrder(spinSlave_, editFilter_);
    setTabOrder(editFilter_, btnCopy_);
    setTabOrder(btnCopy_, btnSave_);
    setTabOrder(btnSave_, table_);
    setTabOrder(table_, lblSummary_);
}

// Applies only the initial widths. A user's later resizing is not undone, because this runs once,
// from buildControls.
void CommunicationMonitor::sizeColumns()
{
    // Wide enough for what a column usually holds (a read request and its answer), measured in
    // the fonts it is drawn in, so the meaning stays in view; a longer text is elided and its
    // tooltip holds it whole.
    const QFontMetrics plain = table_->fontMetrics();
    const QFontMetrics fixed(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The same padding is added to every column, for the cell margins.
    const int pad = 18;
    const auto set = [&](int column, int width) { table_->setColumnWidth(column, width + pad); };
    set(modbus::ColumnTime, plain.horizontalAdvance("00:00:00.000") + 20);  // and the mark
    set(modbus::ColumnPort, plain.horizontalAdvance("COM255"));
    set(modbus::ColumnSlave, plain.horizontalAdvance("Slave"));
    set(modbus::ColumnFunction, plain.horizontalAdvance("Write registers"));
    set(modbus::ColumnRegister, plain.horizontalAdvance("Register"));
    set(modbus::ColumnCount, plain.horizontalAdvance("Count"));
    set(modbus::ColumnRequest, fixed.horizontalAdvance("01 03 04 1A 00 02 E5 3A"));
    set(modbus::ColumnAnswer, fixed.horizontalAdvance("01 03 04 00 00 00 07 2B 54"));
    set(modbus::ColumnDuration, plain.horizontalAdvance("0000.0"));
    set(modbus::ColumnTries, plain.horizontalAdvance("Tries"));
    set(modbus::ColumnResult, plain.horizontalAdvance("Structure corrupt"));
}

// A minimised window is restored first, because show() alone leaves it minimised; raise and
// activate then bring it to the front.
void CommunicationMonitor::showMonitor()
{
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

QString CommunicationMonitor::summaryText() const { return lblSummary_->text(); }

// The summary text also becomes the label's accessible name, so a screen reader announces the
// current counts.
void CommunicationMonitor::updateSummary()
{
    QString text = QString::fromStdString(log_.summary().text());
    if (log_.paused()) text += QStringLiteral("  (paused)");
    lblSummary_->setText(text);
    lblSummary_->setAccessibleName(text);
}

// Exports the filter's rows, so the file holds what the filters let through, in model column
// order.
std::string CommunicationMonitor::shownCsv() const { return trafficCsv(*filter_); }

std::string CommunicationMonitor::shownText() const { return trafficText(*filter_, log_.summary().text()); }

bool CommunicationMonitor::saveTo(const std::string& path)
{
    // A ".csv" ending in any case writes CSV, and any other name writes the plain-text form with
    // the summary.
    const bool csv = QString::fromStdString(path).endsWith(".csv", Qt::CaseInsensitive);
    if (platform::writeFileAtomically(path, csv ? shownCsv() : shownText())) return true;
    // Captured before any other call can change errno.
    const int error = errno;
    platform::showMessage({"Save traffic", "The file " + path + " could not be written: " + std::strerror(error),
                           platform::MessageIcon::Error, platform::MessageButtons::Ok});
    return false;
}

// The dialog proposes CSV, and an empty path means the user cancelled, so nothing is written.
void CommunicationMonitor::saveWithDialog()
{
    platform::FileRequest request;
    request.title = "Save traffic";
    request.fileName = "traffic.csv";
    request.filter = "Comma separated (*.csv);;Text (*.txt)";
    request.defaultSuffix = "csv";
    const std::string path = platform::chooseFile(request);
    if (!path.empty()) saveTo(path);
}

void CommunicationMonitor::copySelection()
{
    // selectedIndexes yields one index per cell, so the set keeps each row once and in ascending
    // order, whatever order the user selected in.
    std::set<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes()) rows.insert(index.row());
    if (rows.empty()) return;
    QStringList lines;
    for (const int row : rows) {
        QStringList cells;
        // Walks the model's columns in logical order, not the order the header shows, so the port
        // comes last here as it does in files.
        for (int column = 0; column < look_->columnCount(); ++column)
            cells << look_->index(row, column).data(Qt::DisplayRole).toString();
        lines << cells.join('\t');
    }
    // Lines are joined by tabs and new lines and end with a new line, so the text pastes as rows
    // and columns into a spreadsheet.
    QApplication::clipboard()->setText(lines.join('\n') + '\n');
}

// Catches the platform's copy shortcut at window level, so Ctrl+C copies rows even when focus is
// outside the table.
void CommunicationMonitor::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    // Only a bare Escape closes the window; Escape with a modifier goes on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The place is chosen only on the first show. Later shows keep wherever the window was last.
void CommunicationMonitor::showEvent(QShowEvent* event)
{
    if (!geometryRestored_) {
        geometryRestored_ = true;
        if (!restoreGeometryFromSettings()) placeBesideOwner();
    }
    QWidget::showEvent(event);
}

void CommunicationMonitor::hideEvent(QHideEvent* event)
{
    // A hide the program asks for, such as closing or hiding the window, saves the place; a hide
    // the window system starts does not.
    if (!event->spontaneous()) saveGeometryToSettings();
    QWidget::hideEvent(event);
}

// Returns false when no settings path is set, when the file cannot be loaded, or when the stored
// value cannot be applied, so the caller then places the window itself.
bool CommunicationMonitor::restoreGeometryFromSettings()
{
    if (settingsPath_.empty()) return false;
    IniFile ini;
    if (!ini.load(settingsPath_)) return false;
    return dialogs::restoreKeptPlace(*this, ini.readString(kSettingsSection, "Geometry"));
}

// Places the window near the owner's frame while keeping clear of the owner's visible toolbars.
// Without an owner it uses the window's own screen and an empty owner frame.
void CommunicationMonitor::placeBesideOwner()
{
    QWidget* owner = owner_ != nullptr ? owner_->window() : nullptr;
    const QScreen* screen = owner != nullptr ? owner->screen() : this->screen();
    if (screen == nullptr) return;
    const QRect ownerFrame = owner != nullptr ? owner->frameGeometry() : QRect();
    // Starts at the owner's top edge and moves down to the lowest bottom edge among the visible
    // toolbars, in screen coordinates.
    int keepClearTo = ownerFrame.top();
    if (owner != nullptr)
        for (const QToolBar* bar : owner->findChildren<QToolBar*>())
            if (bar->isVisible()) keepClearTo = std::max(keepClearTo, bar->mapToGlobal(bar->rect().bottomLeft()).y());
    // The window frame's extra size over the client area. It is added for the placement and taken
    // off again for resize, which sets the client size.
    const QSize margins = frameGeometry().size() - size();
    const QRect frame = dialogs::firstPlaceNear(ownerFrame, keepClearTo, QSize(width(), height()) + margins,
                                          screen->availableGeometry());
    resize(frame.size() - margins);
    move(frame.topLeft());
}

// Only the Geometry key is written; the file's other keys are loaded and saved back unchanged.
void CommunicationMonitor::saveGeometryToSettings()
{
    if (settingsPath_.empty()) return;
    IniFile ini;
    // A failed load leaves the settings empty, so the save then writes the geometry on its own.
    ini.load(settingsPath_);
    ini.writeString(kSettingsSection, "Geometry", dialogs::keptPlace(*this));
    // Not being able to keep the window's place is no reason to trouble the user.
    ini.save(settingsPath_);
}

}  // namespace monitor
