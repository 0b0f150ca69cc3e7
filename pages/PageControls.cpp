// The control each kind of parameter gets on a page: a choice set, a text
// edit, a number edit with its note, a read-only display, or the combined
// pulse box of a width and its frequencies.
#include "pages/PageBuilder.h"

#include "controller/Datacontrollerclass.h"
#include "controller/ParameterDescription.h"
#include "controller/ParameterLimits.h"
#include "definitions/ChoiceMarkers.h"
#include "pages/PageFrame.h"
#include "pages/Tabviewclass.h"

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

// The number of decimals an ANALOGRATE float shows is the value of the FLOWRATEDEC parameter; a
// definition without that parameter passes 0 to layoutInt.
int flowRateDecimals(const DataController& controller)
{
    const Parameter* decimals = controller.FindParameter("FLOWRATEDEC");
    return layoutInt(decimals != nullptr ? decimals->value : 0);
}

}  // namespace

// The object name and the hint property both carry the parameter's name. Every radio button of a
// choice set therefore shares one name: the name says which parameter a control edits, not which
// control it is.
void PageBuilder::bind(QWidget* control, const std::string& name)
{
    control->setObjectName(QString::fromLocal8Bit(name));
    control->setProperty(TabView::kHint, QString::fromLocal8Bit(name));
}

void PageBuilder::nameForScreenReaders(QWidget* control, const std::string& caption)
{
    control->setAccessibleName(QString::fromLocal8Bit(caption));
}

// The pulse box takes the place of the PULSEWIDTH box only when the caller asks for it and the
// layout has a pulse frequency. Otherwise the control follows the parameter: choices first, then
// text, then a number. A text parameter with choices therefore gets radio buttons.
void PageBuilder::placeEditable(Parameter& parameter, bool withPulseBox)
{
    if (withPulseBox && parameter.name == "PULSEWIDTH" && layout_.hasPulseFreq) {
        addPulseBox(parameter);
        return;
    }
    QGroupBox* box = frame_.addBox(parameter, false);
    if (parameter.hasChoices())
        addChoiceSet(box, parameter, false);
    else if (parameter.isText())
        addTextEdit(box, parameter);
    else
        addNumberEdit(box, parameter);
}

void PageBuilder::addReadOnlyDisplay(Parameter& parameter)
{
    // A read-only value gets a full-width box with a bold caption; the label's font is made plain
    // below, so only the caption stays bold.
    QGroupBox* box = frame_.addBox(parameter, true);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 2, 8, 6);
    // Without a note the bare value is shown: an empty display tells the user nothing.
    if (!parameter.hidden) {
        auto* label = new QLabel(QString::fromLocal8Bit(page_.displayText(parameter)), box);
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
    // A clear button appears only with a connected device, and only for GRANDTOTAL and names
    // beginning with TOTAL. It is named btnClear plus the parameter's name (btnClearTOTAL1), and
    // addCommandButton sends its click to the page's PageButtonClick. The count decides whether
    // the Runtime page also gets Clear all totals.
    if (page_.sessionMode() == SessionMode::smDevice &&
        (parameter.name == "GRANDTOTAL" || parameter.name.starts_with("TOTAL"))) {
        QPushButton* clear = frame_.addCommandButton(box, ("btnClear" + parameter.name).c_str(), "Clear total");
        QFont plain = clear->font();
        plain.setBold(false);
        clear->setFont(plain);
        row->addWidget(clear);
        ++clearButtonCount_;
    }
}

void PageBuilder::addChoiceSet(QGroupBox* box, Parameter& parameter, bool keepWidth)
{
    const std::vector<std::string> choices = parameter.getChoices();
    const int count = static_cast<int>(choices.size());
    // Up to 8 choices sit in one row, from 9 to 20 in two rows of (count + 1) / 2, and beyond that
    // 10 to a row. For example, 9 gives 5, 15 gives 8, 20 gives 10, and 25 gives three rows of 10.
    // No choices still gives 1, so the grid position never divides by zero.
    int perRow = count <= 8 ? std::max(count, 1) : count <= 20 ? (count + 1) / 2 : 10;
    if (parameter.name == "PULSEFREQ") perRow = 6;

    // The set's own container keeps its buttons exclusive among themselves only.
    auto* set = new QWidget(box);
    set->setObjectName(QString::fromLocal8Bit("choices" + parameter.name));
    auto* grid = new QGridLayout(set);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    const std::string codeLetter = controller_.device.codeLetter;
    for (int index = 0; index < count; ++index) {
        const std::string& item = choices[static_cast<std::size_t>(index)];
        const choicemarkers::ShownChoice marked = choicemarkers::shownChoice(item);
        const std::string& text = marked.text;
        bool enabled = true;
        const bool shown = marked.visible;  // a retired item keeps the numbering of the choices after it
        const std::string prefix = choicemarkers::prefixOf(item);
        // A layout's autoKFactorUnit of 1 disables items prefixed h- and m-, and a value of 2
        // disables items prefixed h- and v-. Any other value disables none by prefix.
        if (layout_.autoKFactorUnit == 1) {
            if (prefix == "h-" || prefix == "m-") enabled = false;
        } else if (layout_.autoKFactorUnit == 2) {
            if (prefix == "h-" || prefix == "v-") enabled = false;
        }
        // Items prefixed t- are disabled on a device whose code letter is T, and so is every item
        // its marker makes unselectable.
        if (prefix == "t-" && codeLetter == "T") enabled = false;
        if (!marked.selectable) enabled = false;
        auto* button = new QRadioButton(QString::fromLocal8Bit(text), set);
        bind(button, parameter.name);
        button->setProperty(TabView::kTag, index);
        button->setEnabled(enabled);
        // COMADDLEGONOFF always shows its first item checked, whatever its value. Any other set
        // checks the item whose index equals the value, and checks none if that item is disabled
        // or the value is out of range.
        const bool checked = parameter.name == "COMADDLEGONOFF" ? index == 0 : index == parameter.value && enabled;
        button->setChecked(checked);
        // Keeping the size of a hidden button keeps its grid cell, so the items after it stay in
        // their columns.
        if (!shown) {
            QSizePolicy policy = button->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            button->setSizePolicy(policy);
            button->hide();
        }
        grid->addWidget(button, index / perRow, index % perRow);
        QObject::connect(button, &QRadioButton::clicked, &page_,
                         [page = &page_, button] { page->ControlValueChanged(button); });
    }
    grid->setColumnStretch(perRow, 1);

    // The pulse box already has a vertical layout, so its set goes into it, above the pulse row; a
    // fresh box gets a new one here.
    auto* layout = qobject_cast<QVBoxLayout*>(box->layout());
    if (layout == nullptr) {
        layout = new QVBoxLayout(box);
        layout->setContentsMargins(8, 4, 8, 6);
    }
    layout->addWidget(set);
    // A box that is already full width stays so when the caller keeps widths. Otherwise, more than
    // 4 choices, or a set whose width hint plus margins and 4 pixels exceeds half width, takes the
    // full width; 4 or fewer short choices take half.
    if (!(keepWidth && box->width() == TabView::kFullWidth)) {
        // Long captions would be cut in half a page: such a set gets the full width.
        const QMargins margins = layout->contentsMargins();
        const bool fitsHalf = set->sizeHint().width() + margins.left() + margins.right() + 4 <= TabView::kHalfWidth;
        box->setFixedWidth(count > 4 || !fitsHalf ? TabView::kFullWidth : TabView::kHalfWidth);
    }
}

void PageBuilder::addNoteLabel(QHBoxLayout* row, const Parameter& parameter)
{
    if (!parameter.hasNote()) return;
    auto* note = new QLabel(QString::fromLocal8Bit(parameter.noteText()));
    note->setObjectName(QString::fromLocal8Bit("note" + parameter.name));
    note->setProperty(TabView::kHint, QString::fromLocal8Bit(parameter.name));
    row->addWidget(note, 1);
}

void PageBuilder::addTextEdit(QGroupBox* box, Parameter& parameter)
{
    // Two stored texts are respelled before they are shown: one gains three leading spaces, and
    // "blank" becomes empty.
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
    page_.limitTyping(edit, parameter.maxLength > 0 ? parameter.maxLength : 7, false);
    page_.showText(edit, page_.shownText(parameter, false));
    edit->setMinimumWidth(200);
    row->addWidget(edit, 2);
    // Notes speak of numbers (a value's meaning, a unit); beside a text such as a ticket header they would
    // show a stray figure.
    row->addStretch(1);
    page_.bindTyping(edit, "text");
}

QLineEdit* PageBuilder::addNumberEdit(QWidget* box, Parameter& parameter, bool withNote)
{
    // Whole numbers take digits only, up to the stored length or 7. A float takes one character
    // more than its stored length and may contain any character.
    int maxLength = parameter.maxLength > 0 ? parameter.maxLength : 7;
    bool digitsOnly = true;
    if (parameter.isFloat()) {
        // The decimals are written into the parameter itself, so later uses of it, such as what a
        // screen reader says, see them. ANALOGRATE floats take FLOWRATEDEC's count, and every
        // other float takes 1.
        parameter.decimals =
            parameter.name.starts_with("ANALOGRATE") ? flowRateDecimals(controller_) : 1;
        maxLength = parameter.maxLength + 1;
        digitsOnly = false;
    } else if (parameter.name.starts_with("ANALOGRATE")) {
        digitsOnly = false;  // a sign may be typed
    }
    // Inside the pulse box, the edit's parent already has a horizontal layout and the edit joins
    // it; a plain box gets a new row.
    auto* row = qobject_cast<QHBoxLayout*>(box->layout());
    if (row == nullptr) {
        row = new QHBoxLayout(box);
        row->setContentsMargins(8, 4, 8, 6);
    }
    auto* edit = new QLineEdit(box);
    bind(edit, parameter.name);
    nameForScreenReaders(edit, parameter.text);
    edit->setAlignment(Qt::AlignRight);
    page_.limitTyping(edit, maxLength, digitsOnly);
    if (limits::editRange(controller_, parameter).bounded())
        edit->setToolTip(QString::fromStdString("Allowed: " + description::limitsText(controller_, parameter)));
    edit->setFixedWidth(140);
    page_.showText(edit, page_.shownText(parameter, false));
    edit->setEnabled(parameter.name != "COMADDLEGACY");
    row->addWidget(edit);
    if (withNote) addNoteLabel(row, parameter);
    row->addStretch(1);
    page_.bindTyping(edit, "number");
    return edit;
}

void PageBuilder::addPulseBox(Parameter& pulseWidthParameter)
{
    // One full-width box, captioned after PULSEWIDTH, holds the PULSEFREQ choices above a row with
    // the width edit, its note and the maximum frequency.
    QGroupBox* box = frame_.addBox(pulseWidthParameter, true);
    auto* column = new QVBoxLayout(box);
    // The column must exist before addChoiceSet, which looks for a vertical layout on the box and
    // adds the set to it. The row added at the end therefore sits below the set.
    column->setContentsMargins(8, 4, 8, 6);
    if (Parameter* pulseFreq = controller_.FindParameter("PULSEFREQ")) addChoiceSet(box, *pulseFreq, true);
    box->setFixedWidth(TabView::kFullWidth);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Pulse length:  ", box));
    auto* widthRow = new QWidget(box);
    auto* widthLayout = new QHBoxLayout(widthRow);
    widthLayout->setContentsMargins(0, 0, 0, 0);
    QLineEdit* edit = addNumberEdit(widthRow, pulseWidthParameter, false);
    edit->setProperty("keys", "pulsewidth");
    row->addWidget(widthRow);
    addNoteLabel(row, pulseWidthParameter);
    row->addSpacing(20);
    row->addWidget(new QLabel("Maximum frequency: ", box));
    auto* frequency = new QLabel(box);
    showMaxFrequency(frequency);
    frequency->setObjectName("lblMaxFrequency");
    frequency->setProperty(TabView::kHint, "PULSEFREQ");
    row->addWidget(frequency);
    row->addStretch(1);
    column->addLayout(row);
}

