// The pages with layouts of their own ("Device Info", "Other", "Datalogging",
// "Linearization") and the command buttons of a connected device's pages.
#include "pages/PageBuilder.h"

#include "controller/Datacontrollerclass.h"
#include "controller/ParameterRoles.h"
#include "definitions/Stringhelperclass.h"
#include "pages/PageFrame.h"
#include "pages/Tabviewclass.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

// The decimal digits of a clock value, zero-padded to `width`: 93000 -> "093000".
std::string clockDigits(std::int64_t value, std::size_t width)
{
    // The sign is dropped, and only short texts are padded; a longer one keeps all its digits,
    // which the pickers then read from the right.
    std::string text = std::to_string(value < 0 ? -value : value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

// Its text always comes from clockDigits, so std::stoi sees two digits and returns 0 to 99.
int twoDigits(const std::string& text, std::size_t at) { return std::stoi(text.substr(at, 2)); }

}  // namespace

// ---- Clock pickers -----------------------------------------------------------

QTimeEdit* PageBuilder::addTimePicker(QWidget* parent, const Parameter& parameter, bool withSeconds)
{
    auto* picker = new QTimeEdit(parent);
    bind(picker, parameter.name);
    nameForScreenReaders(picker, parameter.text);
    picker->setDisplayFormat(withSeconds ? "HH:mm:ss" : "HH:mm");
    // With seconds, 93000 becomes "093000" and is read as 09:30:00; without seconds, 930 becomes
    // "0930" and is read as 09:30. 1234567 gives 23:45:67, which is no time of day, so midnight is
    // shown.
    const std::string digits = clockDigits(parameter.value, withSeconds ? 6 : 4);
    // hhmmss (or hhmm) read from the right end, so a longer text keeps its last digits.
    const std::size_t at = digits.size() - (withSeconds ? 6 : 4);
    QTime time(twoDigits(digits, at), twoDigits(digits, at + 2), withSeconds ? twoDigits(digits, at + 4) : 0);
    // A stored value that is no time of day shows midnight; the page stays complete.
    if (!time.isValid()) time = QTime(0, 0);
    // Showing the stored value sends no timeChanged.
    const QSignalBlocker blocker(picker);
    picker->setTime(time);
    picker->setFixedWidth(110);
    return picker;
}

QDateEdit* PageBuilder::addDatePicker(QWidget* parent, const Parameter& parameter)
{
    auto* picker = new QDateEdit(parent);
    bind(picker, parameter.name);
    nameForScreenReaders(picker, parameter.text);
    picker->setDisplayFormat("yyyy-MM-dd");
    // Two-digit years in the device: 2000 to 2099 is all it can hold.
    picker->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
    const std::string digits = clockDigits(parameter.value, 6);
    const std::size_t at = digits.size() - 6;
    // 240315 becomes 2024-03-15. A value that is no date, such as 241340, shows today's date
    // instead, unlike the time picker, which shows midnight.
    QDate date(2000 + twoDigits(digits, at), twoDigits(digits, at + 2), twoDigits(digits, at + 4));
    if (!date.isValid()) date = QDate::currentDate();
    const QSignalBlocker blocker(picker);
    picker->setDate(date);
    picker->setFixedWidth(120);
    return picker;
}

// Builds a row of a Write current button, the picker and a Write custom button; addCommandButton
// sends the buttons' clicks to the page's PageButtonClick. The picker is kept in timePicker_ or
// datePicker_, and a later row of the same kind replaces it.
void PageBuilder::addClockRow(QGroupBox* box, const Parameter& parameter, bool time, const char* currentName,
                          const char* customName, bool logger)
{
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 6);
    QPushButton* current =
        frame_.addCommandButton(box, currentName, time ? "Write current time" : "Write current date");
    QDateTimeEdit* picker = nullptr;
    if (time) {
        QTimeEdit* timeEdit = addTimePicker(box, parameter, true);
        timePicker_ = timeEdit;
        picker = timeEdit;
        // Only the logger's pickers are connected, and each of their changes calls ControlExit;
        // the device's pickers get no connection here.
        if (logger)
            QObject::connect(timeEdit, &QTimeEdit::timeChanged, &page_,
                             [page = &page_, timeEdit] { page->ControlExit(timeEdit); });
    } else {
        QDateEdit* dateEdit = addDatePicker(box, parameter);
        datePicker_ = dateEdit;
        picker = dateEdit;
        if (logger)
            QObject::connect(dateEdit, &QDateEdit::dateChanged, &page_,
                             [page = &page_, dateEdit] { page->ControlExit(dateEdit); });
    }
    // The logger's pickers write to the device when they change: a typed time
    // counts once it is complete (Enter or leaving the picker), not at every
    // digit; the arrow keys and the mouse still change it step by step.
    if (logger) picker->setKeyboardTracking(false);
    QPushButton* custom = frame_.addCommandButton(box, customName, time ? "Write custom time" : "Write custom date");
    row->addWidget(current);
    row->addWidget(picker);
    row->addWidget(custom);
    row->addStretch(1);
    // The clock is the device's: without one these stay visible but unusable.
    const bool device = page_.sessionMode() == SessionMode::smDevice;
    current->setEnabled(device);
    picker->setEnabled(device);
    custom->setEnabled(device);
}

// ---- Device pages ("Device Info", "Other") -------------------------------------

void PageBuilder::addDisabledEdit(QGroupBox* box, const Parameter& parameter, const std::string& text)
{
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 6);
    auto* edit = new QLineEdit(box);
    bind(edit, parameter.name);
    nameForScreenReaders(edit, parameter.text);
    page_.showText(edit, text);
    // The text is the device identity's, not the parameter's value, and the kFromIdentity property
    // marks the edit as such; the edit stays disabled.
    edit->setProperty(TabView::kFromIdentity, true);
    edit->setEnabled(false);
    edit->setFixedWidth(300);
    row->addWidget(edit);
    row->addStretch(1);
}

void PageBuilder::buildDevicePage()
{
    // The command bar outlives the boxes, so the flag keeps a rebuild of Device Info from adding
    // Restart and Factory reset a second time. Both appear only with a connected device.
    if (caption_ == "Device Info" && page_.sessionMode() == SessionMode::smDevice && !deviceButtonsAdded_) {
        frame_.addCommandButton(frame_.commandBar(), "btnRestartUnit", "Restart device", "img/icons/restartdevice.bmp");
        frame_.addCommandButton(frame_.commandBar(), "btnFactoryReset", "Factory reset", "img/icons/factoryreset.bmp");
        deviceButtonsAdded_ = true;
    }
    readLayoutValues();
    Device& device = controller_.device;
    for (Parameter* parameter : parametersInPositionOrder()) {
        const std::string& name = parameter->name;
        QGroupBox* box = frame_.addBox(*parameter, true);
        if (name == "UNITTYPE") {
            addDisabledEdit(box, *parameter, device.getDisplayName());
        } else if (name == "SWVERSION") {
            addDisabledEdit(box, *parameter, device.getVersionText());
        } else if (name == "SERIALNO") {
            addDisabledEdit(box, *parameter, device.getSerialText());
        } else if (name == "KEYLOCK" || name == "DISPBACKLIGHT" || name == "QUICKSET") {
            // With keepWidth and a full-width box, the set leaves the box's width untouched.
            addChoiceSet(box, *parameter, true);
        } else if (name == "NZLTIME") {
            // NZLTIME and NZLDATE get clock rows whose pickers, with logger false, send nothing
            // when they change.
            addClockRow(box, *parameter, true, "btnTimeDevCurr", "btnTimeDevOth", false);
        } else if (name == "NZLDATE") {
            addClockRow(box, *parameter, false, "btnDateDevCurr", "btnDateDevCust", false);
        } else {
            // A value the device only reports (battery life, operating hours) is
            // never written: typing into it would show what the device never gets.
            addNumberEdit(box, *parameter)->setReadOnly(parameter->access == 0);
        }
        box->setFixedWidth(TabView::kFullWidth);
    }
    page_.UpdatePulseInfo();
}

// ---- Data logging ("Datalogging") -----------------------------------------------

void PageBuilder::buildDataloggingPage()
{
    readLayoutValues();
    for (Parameter* parameter : parametersInPositionOrder()) {
        const std::string& name = parameter->name;
        QGroupBox* box = frame_.addBox(*parameter, true);
        // The two daily log times are hh:mm pickers whose every change reaches ControlValueChanged
        // at once, unlike the clock rows.
        if (name == "LOGDAILY1" || name == "LOGDAILY2") {
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(8, 4, 8, 6);
            QTimeEdit* picker = addTimePicker(box, *parameter, false);
            row->addWidget(picker);
            row->addStretch(1);
            QObject::connect(picker, &QTimeEdit::timeChanged, &page_,
                             [page = &page_, picker] { page->ControlValueChanged(picker); });
        } else if (name == "LOGTIME") {
            addClockRow(box, *parameter, true, "btnTimeLogCurr", "btnTimeLogCust", true);
        } else if (name == "LOGDATE") {
            addClockRow(box, *parameter, false, "btnDateCurr", "btnDateCust", true);
        } else {
            // Every other parameter of this page is shown as a choice set.
            addChoiceSet(box, *parameter, true);
        }
        box->setFixedWidth(TabView::kFullWidth);
    }
    page_.UpdatePulseInfo();
}

// ---- Linearization ---------------------------------------------------------------

void PageBuilder::buildLinearizationPage()
{
    readLayoutValues();
    const std::vector<Parameter*> ordered = parametersInPositionOrder();
    std::vector<Parameter*> frequencies;
    std::vector<Parameter*> factors;
    for (Parameter* parameter : ordered) {
        // Only positions below 40 can enter the table. Within them, each parameter's role sorts it
        // into frequencies or factors, in position order.
        if (parameter->position >= 40) continue;
        const controller::Linearization role = controller::rolesOf(*parameter).linearization;
        if (role == controller::Linearization::Frequency) frequencies.push_back(parameter);
        if (role == controller::Linearization::Factor) factors.push_back(parameter);
    }
    // A definition with fewer factors than frequencies gets only the complete rows.
    const std::size_t rows = std::min(frequencies.size(), factors.size());
    // 16 or more complete rows turn the headings into % Level and % Content and put the table in a
    // scroll area. For example, 10 frequencies and 12 factors make 10 rows with frequency
    // headings.
    const bool percent = rows >= 16;

    // The box is made here rather than by addBox(parameter), but it is passed to frame_.addBox so
    // that removeBoxes deletes it with the rest.
    auto* box = new QGroupBox(" Linearization Entries ", frame_.flowPanel());
    box->setObjectName("boxLinearization");
    box->setFixedWidth(TabView::kFullWidth);
    frame_.addBox(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 4, 8, 6);

    auto* header = new QGridLayout;
    // Row 0 headings are bold and row 1 headings plain; all sit right-aligned in the header grid.
    auto heading = [&](const char* text, int row, int col) {
        auto* label = new QLabel(text, box);
        QFont bold = label->font();
        bold.setBold(row == 0);
        label->setFont(bold);
        header->addWidget(label, row, col, Qt::AlignRight);
        return label;
    };
    const int editWidth = 160;
    header->setColumnMinimumWidth(0, 40);
    header->setColumnMinimumWidth(1, editWidth);
    header->setColumnMinimumWidth(2, editWidth);
    heading("#", 0, 0)->setObjectName("lblEntryNumber");
    heading(percent ? "% Level" : "Frequencies", 0, 1)->setObjectName("lblFrequencies");
    heading(percent ? "% Content" : "M-Factors", 0, 2)->setObjectName("lblFactors");
    heading(percent ? "% Level" : "Frequency", 1, 1)->setObjectName("lblFrequency");
    heading(percent ? "% Content" : "M-Factor", 1, 2)->setObjectName("lblFactor");
    header->setColumnStretch(3, 1);
    column->addLayout(header);

    // The table starts without a parent: the scroll area adopts it, or it is moved into the box
    // below.
    auto* table = new QWidget;
    table->setObjectName("linearizationRows");
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(3);
    grid->setColumnMinimumWidth(0, 40);
    // The table's edits sit under their column heading, not in a box of their
    // own: each is named by its column and row.
    auto entryEdit = [&](Parameter& parameter, int row, int col) {
        auto* edit = new QLineEdit(table);
        bind(edit, parameter.name);
        const char* column = col == 1 ? (percent ? "% Level" : "Frequency") : (percent ? "% Content" : "M-Factor");
        // An edit in row index 2 of the frequency column is read out as Frequency 3.
        edit->setAccessibleName(QString::fromLatin1(column) + " " + QString::number(row + 1));
        edit->setProperty(TabView::kTag, parameter.position);
        edit->setProperty("linearization", true);
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(editWidth);
        // Float edits get no typing limit here; whole numbers take digits only, up to their length
        // or 7.
        if (!parameter.isFloat())
            page_.limitTyping(edit, parameter.maxLength > 0 ? parameter.maxLength : 7, true);
        page_.showText(edit, page_.shownText(parameter, true));
        grid->addWidget(edit, row, col);
        page_.bindTyping(edit, "number");
    };
    for (std::size_t i = 0; i < rows; ++i) {
        const int row = static_cast<int>(i);
        grid->addWidget(new QLabel(QString::number(row + 1), table), row, 0, Qt::AlignRight);
        entryEdit(*frequencies[i], row, 1);
        entryEdit(*factors[i], row, 2);
    }
    grid->setColumnStretch(3, 1);
    if (percent) {
        auto* scroll = new QScrollArea(box);
        scroll->setObjectName("linearizationScroll");
        scroll->setWidget(table);
        scroll->setWidgetResizable(true);
        // The scroll area is fixed at 15 * 27 = 405 pixels high; more rows scroll within it.
        scroll->setFixedHeight(15 * 27);
        column->addWidget(scroll);
    } else {
        table->setParent(box);
        column->addWidget(table);
    }

    const int n = static_cast<int>(ordered.size());
    for (Parameter* parameter : ordered) {
        // After the table, ordinary boxes go to the parameters whose position runs from the number
        // of frequencies up to one less than the count of parameters. For example, 10 frequencies
        // among 25 parameters place positions 10 to 24.
        if (parameter->position < static_cast<int>(frequencies.size()) || parameter->position >= n) continue;
        // A value with access 0 is only displayed; the rest get their usual control, without the
        // pulse box.
        if (parameter->access == 0)
            addReadOnlyDisplay(*parameter);
        else
            placeEditable(*parameter, false);
    }
    page_.UpdatePulseInfo();
}

// ---- Command buttons ---------------------------------------------------------------

void PageBuilder::addCommandButtons()
{
    const Device& device = controller_.device;
    // clearButtonCount_ grows in addReadOnlyDisplay, so this runs after the boxes are built. Clear
    // all totals appears on the Runtime page only when more than one total has its own clear
    // button.
    if (clearButtonCount_ > 1 && caption_ == "Runtime")
        frame_.addCommandButton(frame_.commandBar(), "btnClear", "Clear all totals");
    // The window's refresh flag is cleared each time the button is made.
    if (page_.hooks().refresh != nullptr) {
        *page_.hooks().refresh = false;
        frame_.addCommandButton(frame_.commandBar(), "btnRefresh", "Refresh runtime values");
    }
    // Shelf mode is offered on Device Info only for a device with code letter T whose version
    // number exceeds 30700.
    if (device.version > 30700 && device.codeLetter == "T" && caption_ == "Device Info")
        frame_.addCommandButton(frame_.commandBar(), "btnShelf", "Write config and enter Shelf Mode");
    // The first seven characters of the type designation, upper-cased, must match; substr at
    // position 0 never throws, so a shorter designation is compared whole. The line buttons go to
    // the line-control row, which shows itself when the first one is added.
    if (device.version > 30900 && stringhelper::toUpper(device.typeDesignation.substr(0, 7)) == "QLM4620" &&
        caption_ == "Runtime") {
        frame_.addCommandButton(frame_.lineControlBar(), "btnQLM4620Start", "Start");
        frame_.addCommandButton(frame_.lineControlBar(), "btnQLM4620Start1", "Start Line 1");
        frame_.addCommandButton(frame_.lineControlBar(), "btnQLM4620Start2", "Start Line 2");
        frame_.addCommandButton(frame_.lineControlBar(), "btnQLM4620Stop", "Stop");
        frame_.addCommandButton(frame_.lineControlBar(), "btnQLM4620Release", "Release");
    }
}
