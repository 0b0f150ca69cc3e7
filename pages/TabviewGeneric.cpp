// The generic page: which parameters a page leaves off, and the control each
// remaining parameter gets (choice set, text edit, number edit, read-only
// display, or the combined pulse box).
#include "pages/Tabviewclass.h"

#include "controller/Datacontrollerclass.h"
#include "controller/ParameterDescription.h"
#include "controller/ParameterLimits.h"
#include "controller/ShownValues.h"
#include "definitions/ChoiceMarkers.h"
#include "definitions/Stringhelperclass.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

// name[from..to) as the rules compare it; shorter names give a shorter piece.
std::string piece(const std::string& name, std::size_t from, std::size_t to)
{
    // Characters name[from..to) are compared against fixed names, and substr stops at the end of
    // the name. For example, piece("ZUCURDAILYTOT", 2, 13) gives "CURDAILYTOT". A start at or past
    // the end gives an empty string, so a short name can never match.
    return from < name.size() ? name.substr(from, to - from) : std::string();
}

// Keeps only the low 32 bits of the value, read as a signed int. For example, 0x100000005 gives 5
// and 0xFFFFFFFF gives -1.
int low32(std::int64_t value) { return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))); }


}  // namespace

// Caches the settings that decide what a page shows into members. whyLeftOff, addChoiceSet and
// placeEditable read these members, so this must run before any box is built, as buildGenericPage
// does.
void TabView::readLayoutValues()
{
    // A parameter the model does not define counts as 0.
    autoKFactorUnit = low32(valueOf("FLOWMTRAUTOKUNIT"));
    // Any unit outside 0..2 is treated as 0, and that clamped value is also copied into the device
    // state.
    if (autoKFactorUnit < 0 || autoKFactorUnit > 2) autoKFactorUnit = 0;
    controller->device.flowMeterAutoKUnit = autoKFactorUnit;
    kFactorFlowmeter = low32(valueOf("FLOWMTRKFACT"));
    pulseMode = low32(valueOf("PULSEMODE"));
    pulseWidth = low32(valueOf("PULSEWIDTH"));
    analogOutput = low32(valueOf("ANALOGOUTPUT"));
    showAccTotalAB = low32(valueOf("SHOWACCTOTALAB"));
    // With the ZU option the ZU-prefixed totals setting is read, matching the parameter names
    // whyLeftOff then tests.
    displayTotals = low32(valueOf(controller->device.optionZU ? "ZUDISPTOTALS" : "DISPTOTALS"));
    printAutoPrint = low32(valueOf("PRTAUTOPRN"));
    printDelivery = low32(valueOf("PRTDELIVERY"));
    // Decides whether PULSEWIDTH gets the combined pulse box in placeEditable.
    hasPulseFreq = hasParameter("PULSEFREQ");
}

// Builds a readable condition such as "<caption> is <choice>" for the empty-page note. It returns
// an empty string when the model has no such parameter, and unless() then marks the parameter off
// without recording a condition.
std::string TabView::settingIs(const std::string& name, int value, bool is) const
{
    const Parameter* setting = controller->FindParameter(name);
    if (setting == nullptr) return {};
    const std::vector<std::string> choices = setting->getChoices();
    // The value picks its choice text when it is inside the list, otherwise the bare number is
    // shown. For example, 2 with three choices gives choices[2], and 5 gives "5".
    const std::string shown = value >= 0 && static_cast<std::size_t>(value) < choices.size()
                                  ? choices[static_cast<std::size_t>(value)]
                                  : std::to_string(value);
    return setting->text + (is ? " is " : " is not ") + shown;
}

// Returns nullopt when no rule leaves the parameter off. It returns an empty list when the
// parameter is off but nothing can show it: SIGN parameters, PULSEFREQ, or conditions that came
// out empty. Otherwise it returns the distinct conditions that would show it.
std::optional<std::vector<std::string>> TabView::whyLeftOff(const Parameter& parameter) const
{
    const std::string& name = parameter.name;
    // Every rule that leaves the parameter off adds what would lift it: all of them together show it.
    std::vector<std::string> wanted;
    bool off = false;
    // Each rule calls this helper. A rule that applies marks the parameter off even with an empty
    // condition, and a condition already listed is not added twice.
    const auto unless = [&](bool leaves, const std::string& condition) {
        if (!leaves) return;
        off = true;
        if (!condition.empty() && std::find(wanted.begin(), wanted.end(), condition) == wanted.end())
            wanted.push_back(condition);
    };
    const bool kFactor = name.starts_with("KFACT");
    // K-factor parameters on the Total page are left off while the automatic K-factor unit is on.
    unless(kFactor && autoKFactorUnit != 0 && caption == "Total", settingIs("FLOWMTRAUTOKUNIT", 0));
    unless(name.starts_with("KFACTFLOWMTRB") && kFactorFlowmeter == 0, settingIs("FLOWMTRKFACT", 1));
    unless(kFactor && autoKFactorUnit != 0 && caption == "Flow Rate", settingIs("FLOWMTRAUTOKUNIT", 0));
    // On the Flowmeter page the rule is reversed: K-factors show only while the automatic unit is
    // on.
    unless(kFactor && autoKFactorUnit == 0 && caption == "Flowmeter", settingIs("FLOWMTRAUTOKUNIT", 0, false));
    // The daily totals and the contract hour, with or without the ZU prefix.
    if (displayTotals == 2) {
        const std::string totals = controller->device.optionZU ? "ZUDISPTOTALS" : "DISPTOTALS";
        // The first test skips a two-character prefix such as ZU, and the second catches the bare
        // name.
        unless(piece(name, 2, 13) == "CURDAILYTOT" || name == "CURDAILYTOT", settingIs(totals, 2, false));
        unless(piece(name, 2, 14) == "PREVDAILYTOT" || name == "PREVDAILYTOT", settingIs(totals, 2, false));
        // The contract hour is left off only when auto-print is also off, so either setting
        // changed would show it.
        if (printAutoPrint == 0 && (piece(name, 2, 14) == "CONTRACTHOUR" || name == "CONTRACTHOUR")) {
            const std::string print = settingIs("PRTAUTOPRN", 0, false);
            const std::string daily = settingIs(totals, 2, false);
            // When one condition is empty, the plain concatenation gives just the other, with no
            // dangling "or".
            unless(true, print.empty() || daily.empty() ? daily + print : daily + " or " + print);
        }
    }
    unless((name == "PRTDELIVNR" || name == "PRTACCTOT") && printDelivery == 0, settingIs("PRTDELIVERY", 0, false));
    // Model code 18 is exempt. Otherwise, with analogue output off, every parameter on
    // ANALOGRATEMIN's menu except ANALOGOUTPUT itself is left off.
    if (controller->device.modelCode != 18 && analogOutput == 0 && name != "ANALOGOUTPUT") {
        const Parameter* analogRateMin = controller->FindParameter("ANALOGRATEMIN");
        unless(analogRateMin != nullptr && parameter.menu == analogRateMin->menu, settingIs("ANALOGOUTPUT", 0, false));
    }
    // A sign is shown with the value it belongs to, the pulse frequencies inside the pulse-width box.
    if (name.starts_with("SIGN") || name == "PULSEFREQ") return std::vector<std::string>();
    // Both conditions are listed together even when only one fails. For example, automatic unit 1
    // with K-factor setting 1 still lists both.
    if ((caption == "Total B" || caption == "Flow Rate B") && (autoKFactorUnit != 0 || kFactorFlowmeter == 0)) {
        unless(true, settingIs("FLOWMTRKFACT", 1));
        unless(true, settingIs("FLOWMTRAUTOKUNIT", 0));
    }
    // Pulse mode 4 leaves off every Pulse Output parameter except the mode itself.
    unless(caption == "Pulse Output" && pulseMode == 4 && name != "PULSEMODE", settingIs("PULSEMODE", 4, false));
    unless(name == "ACCTOTALBCOMP" && showAccTotalAB != 2, settingIs("SHOWACCTOTALAB", 2));
    if (!off) return std::nullopt;
    return wanted;
}

// Fills the note only when the page placed no boxes; otherwise ways stays empty and the note is
// hidden. Each distinct condition set is one way to show something.
void TabView::showEmptyNote()
{
    // What would show each parameter left off; one that asks for less makes one that asks for more needless.
    const auto sorted = [](std::vector<std::string> conditions) {
        std::sort(conditions.begin(), conditions.end());
        return conditions;
    };
    std::vector<std::vector<std::string>> ways;
    if (boxes.empty()) {
        for (const Parameter* parameter : controller->ParametersOfMenu(menuNumber)) {
            const std::optional<std::vector<std::string>> why = whyLeftOff(*parameter);
            if (!why || why->empty()) continue;
            // Sorting before comparing treats the same conditions in another order as a duplicate
            // way.
            if (std::none_of(ways.begin(), ways.end(), [&](const auto& way) { return sorted(way) == sorted(*why); }))
                ways.push_back(*why);
        }
    }
    // True only when more is a strict superset of less. Equal sets do not count, so a way is never
    // dropped because of itself.
    const auto includes = [&](const std::vector<std::string>& more, const std::vector<std::string>& less) {
        const std::vector<std::string> all = sorted(more);
        const std::vector<std::string> some = sorted(less);
        return all != some && std::includes(all.begin(), all.end(), some.begin(), some.end());
    };
    std::vector<std::string> sufficient;
    for (const auto& way : ways) {
        // A way is dropped when a smaller way is contained in it. For example, with {A} and {A,
        // B}, only "when A" is kept.
        const bool needless = std::any_of(ways.begin(), ways.end(),
                                          [&](const auto& other) { return includes(way, other); });
        if (needless) continue;
        std::string text;
        for (const std::string& condition : way) text += (text.empty() ? "" : " and ") + condition;
        sufficient.push_back(text);
    }
    if (sufficient.empty()) {
        emptyNote->hide();
        return;
    }
    // The result reads, for example: "...show when A, or when B and C."
    std::string text = "Nothing to set here now: these settings show when " + sufficient.front();
    for (std::size_t i = 1; i < sufficient.size(); ++i) text += ", or when " + sufficient[i];
    emptyNote->setText(QString::fromLocal8Bit(text + "."));
    emptyNote->show();
}

// Layout values are read first because leftOff and the controls depend on them. clearButtonCount
// is reset because addReadOnlyDisplay counts the Clear buttons afresh.
void TabView::buildGenericPage()
{
    readLayoutValues();
    clearButtonCount = 0;
    for (Parameter* parameter : parametersInPositionOrder()) {
        if (parameter->hidden || leftOff(*parameter)) continue;
        // Access 0 gives a read-only display and any other access gives an editable control.
        if (parameter->access != 0)
            placeEditable(*parameter, true);
        else
            addReadOnlyDisplay(*parameter);
    }
    // Runs after every box exists, so the pulse information sees the whole page.
    UpdatePulseInfo();
}

// With withPulseBox false, PULSEWIDTH is placed as a plain number edit instead of the combined
// box.
void TabView::placeEditable(Parameter& parameter, bool withPulseBox)
{
    if (withPulseBox && parameter.name == "PULSEWIDTH" && hasPulseFreq) {
        addPulseBox(parameter);
        return;
    }
    QGroupBox* box = addBox(parameter, false);
    // A parameter with choices gets radio buttons even if it is also a text.
    if (parameter.hasChoices())
        addChoiceSet(box, parameter, false);
    else if (parameter.isText())
        addTextEdit(box, parameter);
    else
        addNumberEdit(box, parameter);
}

// The caption is bold, and the value label is set back to plain, one point larger, and
// mouse-selectable.
void TabView::addReadOnlyDisplay(Parameter& parameter)
{
    QGroupBox* box = addBox(parameter, true);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 2, 8, 6);
    // Without a note the bare value is shown: an empty display tells the user nothing.
    if (!parameter.hidden) {
        auto* label = new QLabel(QString::fromLocal8Bit(displayText(parameter)), box);
        // Binding the label to the parameter name ties it to that parameter, like the page's
        // editable controls.
        bind(label, parameter.name);
        label->setProperty("display", true);
        QFont plain = label->font();
        plain.setBold(false);
        plain.setPointSize(plain.pointSize() + 1);
        label->setFont(plain);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(label, 1);
    } else {
        row->addStretch(1);
    }
    // Only in a device session do GRANDTOTAL and TOTAL* displays get a Clear button, named
    // "btnClear" plus the parameter name.
    if (sessionMode == SessionMode::smDevice && (parameter.name == "GRANDTOTAL" || parameter.name.starts_with("TOTAL"))) {
        QPushButton* clear = addCommandButton(box, ("btnClear" + parameter.name).c_str(), "Clear total");
        QFont plain = clear->font();
        plain.setBold(false);
        clear->setFont(plain);
        row->addWidget(clear);
        ++clearButtonCount;
    }
}

void TabView::addChoiceSet(QGroupBox* box, Parameter& parameter, bool keepWidth)
{
    const std::vector<std::string> choices = parameter.getChoices();
    const int count = static_cast<int>(choices.size());
    // Up to 8 choices take one row. From 9 to 20 they split into two rows, so 15 gives rows of 8
    // and 7. Beyond 20 there are ten per row. An empty list still gets 1, so the division below
    // never divides by zero.
    int perRow = count <= 8 ? std::max(count, 1) : count <= 20 ? (count + 1) / 2 : 10;
    // PULSEFREQ is always laid out six per row, so its 12 or 13 choices fill two or three rows.
    if (parameter.name == "PULSEFREQ") perRow = 6;

    // The set's own container keeps its buttons exclusive among themselves only.
    auto* set = new QWidget(box);
    set->setObjectName(QString::fromLocal8Bit("choices" + parameter.name));
    auto* grid = new QGridLayout(set);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    const std::string codeLetter = controller->device.codeLetter;
    for (int index = 0; index < count; ++index) {
        const std::string& item = choices[static_cast<std::size_t>(index)];
        const choicemarkers::ShownChoice marked = choicemarkers::shownChoice(item);
        const std::string& text = marked.text;
        bool enabled = true;
        const bool shown = marked.visible;  // a retired item keeps the numbering of the choices after it
        const std::string prefix = choicemarkers::prefixOf(item);
        // Unit 1 disables items marked h- or m-, and unit 2 disables those marked h- or v-.
        if (autoKFactorUnit == 1) {
            if (prefix == "h-" || prefix == "m-") enabled = false;
        } else if (autoKFactorUnit == 2) {
            if (prefix == "h-" || prefix == "v-") enabled = false;
        }
        // Items marked t- are disabled when the device's code letter is T.
        if (prefix == "t-" && codeLetter == "T") enabled = false;
        if (!marked.selectable) enabled = false;
        auto* button = new QRadioButton(QString::fromLocal8Bit(text), set);
        bind(button, parameter.name);
        // The tag is the choice index that ControlValueChanged stores as the value. Hidden items
        // must therefore keep their index.
        button->setProperty(kTag, index);
        button->setEnabled(enabled);
        // COMADDLEGONOFF always shows its first choice checked. Any other set checks the current
        // value only if that button is enabled, so a disabled current value leaves nothing
        // checked.
        const bool checked = parameter.name == "COMADDLEGONOFF" ? index == 0 : index == parameter.value && enabled;
        button->setChecked(checked);
        if (!shown) {
            QSizePolicy policy = button->sizePolicy();
            // Retaining the size keeps the hidden button's grid cell, so the columns of later
            // choices do not shift.
            policy.setRetainSizeWhenHidden(true);
            button->setSizePolicy(policy);
            button->hide();
        }
        grid->addWidget(button, index / perRow, index % perRow);
        connect(button, &QRadioButton::clicked, this, [this, button] { ControlValueChanged(button); });
    }
    // The stretch column after the last button keeps the buttons packed to the left.
    grid->setColumnStretch(perRow, 1);

    // The pulse box already gave the box a vertical layout, which is reused so the width row goes
    // below the choices.
    auto* layout = qobject_cast<QVBoxLayout*>(box->layout());
    if (layout == nullptr) {
        layout = new QVBoxLayout(box);
        layout->setContentsMargins(8, 4, 8, 6);
    }
    layout->addWidget(set);
    if (!(keepWidth && box->width() == kFullWidth)) {
        // Long captions would be cut in half a page: such a set gets the full width.
        const QMargins margins = layout->contentsMargins();
        // Four pixels of slack are added to the set's own width and margins before comparing with
        // half the page.
        const bool fitsHalf = set->sizeHint().width() + margins.left() + margins.right() + 4 <= kHalfWidth;
        // More than four choices always take the full width. For example, three short choices fit
        // in half.
        box->setFixedWidth(count > 4 || !fitsHalf ? kFullWidth : kHalfWidth);
    }
}

std::string TabView::displayText(Parameter& parameter) const
{
    // A note, when present, replaces the value in a read-only display.
    return parameter.hasNote() ? parameter.noteText() : shownText(parameter, false);
}

// In linearization mode a float shows 7 decimals and an integer shows its bare digits, with no
// special formatting or sign.
std::string TabView::shownText(Parameter& parameter, bool linearization) const
{
    if (parameter.isText()) return parameter.textValue;
    if (parameter.isFloat()) return shownvalues::floatText(parameter.floatValue, linearization ? 7 : parameter.decimals);
    std::string text = std::to_string(parameter.value);
    if (linearization) return text;
    if (parameter.name.starts_with("PWD") || parameter.name == "TAGNUMBER") return shownvalues::wholeNumberText(parameter);
    // The sign of an analogue range end lives in its companion parameter. Wherever
    // the editing rules keep a typed sign there, it is shown again, whatever the model.
    if (model618 || controller->device.modelCode == 618 || signCompanion(parameter.name) != nullptr) {
        if (parameter.name == "ANALOGRATEMIN" || parameter.name == "ANALOGRATEMAX") {
            const Parameter* sign = controller->FindParameter("SIGN" + parameter.name);
            // A nonzero companion SIGN value prefixes a minus that the text lacks. For example,
            // value 25 with SIGNANALOGRATEMIN set shows "-25". to_string never returns an empty
            // string, so text[0] exists.
            if (sign != nullptr && sign->value != 0 && text[0] != '-') text = "-" + text;
        }
    }
    return text;
}

void TabView::addNoteLabel(QHBoxLayout* row, const Parameter& parameter)
{
    if (!parameter.hasNote()) return;
    // The label is created without a parent, and adding it to the row later gives it one.
    auto* note = new QLabel(QString::fromLocal8Bit(parameter.noteText()));
    note->setObjectName(QString::fromLocal8Bit("note" + parameter.name));
    // The hint names the parameter so the note can be found by it.
    note->setProperty(kHint, QString::fromLocal8Bit(parameter.name));
    row->addWidget(note, 1);
}

void TabView::addTextEdit(QGroupBox* box, Parameter& parameter)
{
    // Two stored spellings are rewritten before display: "blank" becomes an empty text, and the
    // other gains three leading spaces.
    if (parameter.textValue == "KESTRAVON") parameter.respellText("   KESTRAVON");
    if (parameter.textValue == "blank") parameter.respellText("");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 6);
    auto* edit = new QLineEdit(box);
    bind(edit, parameter.name);
    nameForScreenReaders(edit, parameter.text);
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::Monospace);
    edit->setFont(fixed);
    // Without a stored maximum, seven characters are allowed, and letters are accepted.
    limitTyping(edit, parameter.maxLength > 0 ? parameter.maxLength : 7, false);
    showText(edit, shownText(parameter, false));
    edit->setMinimumWidth(200);
    row->addWidget(edit, 2);
    // Notes speak of numbers (a value's meaning, a unit); beside a text such as a ticket header they would
    // show a stray figure.
    row->addStretch(1);
    bindTyping(edit, "text");
}

QLineEdit* TabView::addNumberEdit(QWidget* box, Parameter& parameter, bool withNote)
{
    int maxLength = parameter.maxLength > 0 ? parameter.maxLength : 7;
    bool digitsOnly = true;
    if (parameter.isFloat()) {
        // ANALOGRATE* floats take their decimals from FLOWRATEDEC and other floats use one. The
        // length grows by one to leave room for the decimal separator.
        parameter.decimals =
            parameter.name.starts_with("ANALOGRATE") ? low32(valueOf("FLOWRATEDEC")) : 1;
        maxLength = parameter.maxLength + 1;
        digitsOnly = false;
    } else if (parameter.name.starts_with("ANALOGRATE")) {
        digitsOnly = false;  // a sign may be typed
    }
    // A layout already on the box (the pulse box's width row) is reused, so the edit joins it
    // instead of replacing it.
    auto* row = qobject_cast<QHBoxLayout*>(box->layout());
    if (row == nullptr) {
        row = new QHBoxLayout(box);
        row->setContentsMargins(8, 4, 8, 6);
    }
    auto* edit = new QLineEdit(box);
    bind(edit, parameter.name);
    nameForScreenReaders(edit, parameter.text);
    edit->setAlignment(Qt::AlignRight);
    limitTyping(edit, maxLength, digitsOnly);
    // The tooltip appears only when the controller reports a bounded range for the parameter.
    if (limits::editRange(*controller, parameter).bounded())
        edit->setToolTip(QString::fromStdString("Allowed: " + description::limitsText(*controller, parameter)));
    edit->setFixedWidth(140);
    showText(edit, shownText(parameter, false));
    // COMADDLEGACY is shown but can never be edited here.
    edit->setEnabled(parameter.name != "COMADDLEGACY");
    row->addWidget(edit);
    // The pulse box passes false and adds the note to its own row, so it is not shown twice.
    if (withNote) addNoteLabel(row, parameter);
    row->addStretch(1);
    bindTyping(edit, "number");
    return edit;
}

// Builds one full-width box: PULSEFREQ's choices on top, then a row with the width edit, its note,
// and the maximum frequency derived from the width.
void TabView::addPulseBox(Parameter& pulseWidthParameter)
{
    QGroupBox* box = addBox(pulseWidthParameter, true);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 4, 8, 6);
    // Without a PULSEFREQ parameter the box holds only the width row.
    if (Parameter* pulseFreq = controller->FindParameter("PULSEFREQ")) addChoiceSet(box, *pulseFreq, true);
    box->setFixedWidth(kFullWidth);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Pulse length:  ", box));
    auto* widthRow = new QWidget(box);
    auto* widthLayout = new QHBoxLayout(widthRow);
    widthLayout->setContentsMargins(0, 0, 0, 0);
    QLineEdit* edit = addNumberEdit(widthRow, pulseWidthParameter, false);
    // eventFilter routes typing in an edit whose keys property is "pulsewidth" to
    // PulseWidthKeyPress, which selects the frequency choice 12.
    edit->setProperty("keys", "pulsewidth");
    row->addWidget(widthRow);
    addNoteLabel(row, pulseWidthParameter);
    row->addSpacing(20);
    row->addWidget(new QLabel("Maximum frequency: ", box));
    // The maximum is 500 divided by the width. For example, width 5 gives 100.00 Hz, and a zero
    // width shows 0 instead of dividing by zero.
    maxFrequency = pulseWidthParameter.value != 0 ? 500.0 / static_cast<double>(pulseWidthParameter.value) : 0.0;
    auto* frequency = new QLabel(QString::number(maxFrequency, 'f', 2) + " Hz", box);
    frequency->setObjectName("lblMaxFrequency");
    // The hint ties the frequency label to PULSEFREQ, like the note labels.
    frequency->setProperty(kHint, "PULSEFREQ");
    row->addWidget(frequency);
    row->addStretch(1);
    column->addLayout(row);
}
