// Storing what the user typed or chose, the limits an edit keeps, and
// committing an edit that is left. Handlers find their parameter by the
// control's hint. A handler that asks for a rebuild touches no control
// afterwards except through the page: the old boxes are deleted later, from
// the event loop, never under a running handler.
#include "pages/EditingRules.h"

#include "controller/BusyScope.h"
#include "controller/Datacontrollerclass.h"
#include "controller/ParameterLimits.h"
#include "controller/ParameterRoles.h"
#include "controller/ValueOrigins.h"
#include "pages/PageCommands.h"
#include "pages/Tabviewclass.h"
#include "platform/MessageSeam.h"

#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTime>
#include <QTimeEdit>

#include <algorithm>
#include <array>

namespace {

// PULSEWIDTH for each PULSEFREQ choice; choice 12 stands for any other width.
constexpr std::array<int, 12> kPulseWidths = {0, 1, 2, 3, 4, 5, 8, 10, 50, 500, 1000, 5000};

int pulseFrequencyChoice(std::int64_t width)
{
    for (std::size_t index = 0; index < kPulseWidths.size(); ++index)
        if (kPulseWidths[index] == width) return static_cast<int>(index);
    return 12;
}

std::int64_t hhmmss(const QTime& time) { return time.hour() * 10000 + time.minute() * 100 + time.second(); }

// A sign or a decimal separator with no digit after it yet: the user is still
// typing (".5" begins as "."). Leaving the edit like that is still refused.
bool incompleteNumber(const QString& text)
{
    static const QStringList unfinished = {"-", "+", ".", ",", "-.", "+.", "-,", "+,"};
    return unfinished.contains(text);
}

bool readDecimal(const QString& text, double& value)
{
    bool ok = false;
    value = QString(text).replace(',', '.').toDouble(&ok);
    return ok;
}

bool readWhole(const QString& text, qlonglong& value)
{
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

// The number a limit rule compares; texts that passed the conversion check always read.
double numberOf(const QString& text)
{
    double value = 0.0;
    readDecimal(text, value);
    return value;
}

// What the status line says when a limit replaced a typed value, so the change is never silent.
QString limitNote(const Parameter& parameter, const QString& typed, const char* side, const QString& taken)
{
    return QStringLiteral("%1: %2 is %3 value %4; %4 was taken.")
        .arg(QString::fromLocal8Bit(parameter.text), typed, QString::fromLatin1(side), taken);
}

QString magnitudeOf(QString text)
{
    if (text.startsWith('-') || text.startsWith('+')) text.remove(0, 1);
    return text;
}

}  // namespace

EditingRules::EditingRules(TabView& page, DataController& controller, PageCommands& commands)
    : page_(page), controller_(controller), commands_(commands)
{
}

bool EditingRules::takeLayoutChanges()
{
    const auto read = [this](const char* name) {
        const Parameter* parameter = controller_.FindParameter(name);
        return parameter != nullptr ? layoutInt(parameter->value) : 0;
    };
    const LayoutValues old = seen_;
    seen_.autoKFactorUnit = read("FLOWMTRAUTOKUNIT");
    seen_.kFactorFlowmeter = read("FLOWMTRKFACT");
    // The same parameter the builder decided the layout by: a device without
    // the ZU option has no ZUDISPTOTALS, and comparing against it would
    // rebuild the page on every refresh.
    seen_.displayTotals = read(controller_.device.optionZU ? "ZUDISPTOTALS" : "DISPTOTALS");
    return seen_.autoKFactorUnit != old.autoKFactorUnit || seen_.kFactorFlowmeter != old.kFactorFlowmeter ||
           seen_.displayTotals != old.displayTotals;
}

void EditingRules::markChanged()
{
    if (page_.hooks().changed != nullptr) *page_.hooks().changed = true;
}

Parameter* EditingRules::chosenBy(QObject* sender) const
{
    const auto* edit = qobject_cast<QLineEdit*>(sender);
    const bool chosen =
        qobject_cast<QRadioButton*>(sender) != nullptr || (edit != nullptr && edit->property(TabView::kTyped).toBool());
    return chosen ? page_.parameterOf(sender) : nullptr;
}

bool EditingRules::storeEdit(Parameter& parameter, const QString& typed)
{
    if (parameter.isText()) {
        parameter.setTextValue(typed.toLocal8Bit().toStdString());
        return true;
    }
    const QString text = typed.isEmpty() ? QStringLiteral("0") : typed;
    if (parameter.isFloat()) {
        double value = 0.0;
        if (!readDecimal(text, value)) return false;
        parameter.setFloatValue(static_cast<float>(value));
        return true;
    }
    qlonglong value = 0;
    if (Parameter* sign = limits::signCompanion(controller_, parameter.name)) {
        if (!readWhole(magnitudeOf(text), value)) return false;
        sign->setValue(text.startsWith('-') ? 1 : 0);
        parameter.setValue(value);
        return true;
    }
    if (!readWhole(text, value)) return false;
    parameter.setValue(value);
    return true;
}

void EditingRules::rejectNumber(Parameter& parameter, QLineEdit* edit, const QString& text)
{
    platform::Message message;
    message.title = std::string("Invalid number");
    // Literals go in as strings: GCC 12 at -O2 and above reports a false overlap (-Wrestrict)
    // when a C string is assigned into, or put in front of, a string.
    message.text = std::string("'").append(text.toLocal8Bit().toStdString()).append("' is not a valid number.");
    message.icon = platform::MessageIcon::Error;
    // The parameter kept its value; the edit shows it again before the box
    // comes up: the box takes the focus, and leaving the edit must not find
    // the refused text still there and refuse it a second time.
    TabView::showText(edit, page_.shownText(parameter, edit->property("linearization").toBool()));
    platform::showMessage(message);
}

void EditingRules::valueChanged(QObject* sender)
{
    Parameter* parameter = page_.parameterOf(sender);
    // Each keystroke is stored; together they are one step of the history until the edit is left.
    const bool typing = qobject_cast<QLineEdit*>(sender) != nullptr && chosenBy(sender) != nullptr;
    const controller::ValueChangeScope userEdit(controller_, controller::ValueChangeScope::By::User, chosenBy(sender),
                                                typing);
    bool rebuild = false;
    if (parameter != nullptr) {
        const std::string& name = parameter->name;
        if (auto* edit = qobject_cast<QLineEdit*>(sender)) {
            // Only what the user typed is read back, and not when the value
            // already shows as that text (a float perhaps rounded): the value
            // stays as exact as it was. The text the page rendered last is no
            // exception: typed again after a change, it is stored again.
            const QString text = edit->text();
            const QString rendered =
                QString::fromLocal8Bit(page_.shownText(*parameter, edit->property("linearization").toBool()));
            if (edit->property(TabView::kTyped).toBool() && text != rendered) {
                if (!parameter->isText() && incompleteNumber(text)) return;
                if (!storeEdit(*parameter, text)) {
                    rejectNumber(*parameter, edit, text);
                    return;
                }
            }
        } else if (auto* timeEdit = qobject_cast<QTimeEdit*>(sender)) {
            if (name.starts_with("LOGDAI")) {
                parameter->setValue(timeEdit->time().hour() * 100 + timeEdit->time().minute());
            } else if (controller::rolesOfName(name).clock == controller::ClockPart::Time) {
                parameter->setValue(hhmmss(commands_.usesPickedTime() ? timeEdit->time() : QTime::currentTime()));
                commands_.writeClockValue(*parameter);
            }
        } else if (auto* dateEdit = qobject_cast<QDateEdit*>(sender)) {
            if (controller::rolesOfName(name).clock == controller::ClockPart::Date) {
                const QDate date = dateEdit->date();
                parameter->setValue((date.year() % 100) * 10000 + date.month() * 100 + date.day());
                commands_.writeClockValue(*parameter);
            }
        } else if (qobject_cast<QRadioButton*>(sender) != nullptr) {
            const int tag = TabView::tagOf(sender);
            if (controller::rolesOfName(name).communicationMode) {
                controller_.device.zuModeActive = tag != 0;
                parameter->setValue(tag);
                rebuild = true;
            } else if (name == "PULSEFREQ") {
                Parameter* width = controller_.FindParameter("PULSEWIDTH");
                if (width != nullptr && tag >= 0 && tag < static_cast<int>(kPulseWidths.size()))
                    width->setValue(kPulseWidths[static_cast<std::size_t>(tag)]);
                parameter->setValue(tag);
                page_.UpdatePageValues();
            } else {
                parameter->setValue(tag);
            }
        }
    }
    if (rebuild) page_.RebuildPage();
    applyDependentSettings();
    markChanged();
    page_.UpdatePulseInfo();
}

void EditingRules::exit(QObject* sender)
{
    Parameter* parameter = page_.parameterOf(sender);
    const controller::ValueChangeScope userEdit(controller_, controller::ValueChangeScope::By::User, chosenBy(sender));
    if (auto* edit = qobject_cast<QLineEdit*>(sender)) {
        // Passing the focus through an edit changes nothing: a float shown
        // rounded must not be stored rounded, nor a value the user did not
        // touch be corrected behind their back.
        if (parameter == nullptr || !edit->property(TabView::kTyped).toBool()) return;
        if (parameter->isText()) {
            // The device fills a text with blanks and a configuration file drops
            // them at both ends: blanks around the text are nothing to keep, and
            // kept they would reach the device but not come back from the file.
            QString text = edit->text();
            while (text.endsWith(' ')) text.chop(1);
            while (text.startsWith(' ')) text.remove(0, 1);
            parameter->setTextValue(text == "0" ? std::string() : text.toLocal8Bit().toStdString());
            // The edit shows what was stored ("0" is stored empty).
            TabView::showText(edit, parameter->textValue);
        } else {
            // A text that did not convert was put back and its value kept.
            if (!applyExitLimits(*parameter, edit)) return;
        }
    } else if (qobject_cast<QTimeEdit*>(sender) != nullptr) {
        if (parameter != nullptr && controller::rolesOf(*parameter).clock == controller::ClockPart::Time) {
            const QTime time = static_cast<QTimeEdit*>(sender)->time();
            parameter->setValue(hhmmss(time));
            commands_.usePickedTime(true);
        }
    }
    markChanged();
    valueChanged(sender);
    page_.UpdatePulseInfo();
}

bool EditingRules::applyExitLimits(Parameter& parameter, QLineEdit* edit)
{
    const std::string& name = parameter.name;
    QString text = edit->text();
    if (text.isEmpty()) text = "0";

    // Nothing is changed by a text that is no number: the user hears of it and keeps the old value.
    {
        double asDecimal = 0.0;
        qlonglong asWhole = 0;
        const bool converts =
            parameter.isFloat() ? readDecimal(text, asDecimal) : readWhole(magnitudeOf(text), asWhole);
        if (!converts || incompleteNumber(text)) {
            rejectNumber(parameter, edit, text);
            return false;
        }
    }

    if (Parameter* sign = limits::signCompanion(controller_, name)) {
        // The companion follows the typed sign both ways.
        const int negative = text.startsWith('-') ? 1 : 0;
        if (sign->value != negative) markChanged();
        sign->setValue(negative);
    }

    // The limits every route of a value shares: a value beyond one becomes the limit.
    const limits::Range range = limits::editRange(controller_, parameter);
    const QString typed = text;
    if (numberOf(text) < range.minimum) {
        if (range.belowMinimumNote != nullptr) {
            platform::Message message;
            message.text = std::string(range.belowMinimumNote);
            message.icon = platform::MessageIcon::Information;
            platform::showMessage(message);
        }
        text = QString::number(range.minimum, 'f', 0);
        emit page_.limitApplied(limitNote(parameter, typed, "below the lowest", text));
    }
    if (numberOf(text) > range.maximum) {
        text = QString::number(range.maximum, 'f', 0);
        emit page_.limitApplied(limitNote(parameter, typed, "above the highest", text));
    }

    bool pulseWidthSet = false;
    if (name == "PULSEWIDTH" && seen_.hasPulseFreq) {
        const auto width = static_cast<std::int64_t>(numberOf(magnitudeOf(text)));
        if (Parameter* frequency = controller_.FindParameter("PULSEFREQ"))
            frequency->setValue(pulseFrequencyChoice(width));
        parameter.setValue(width);
        pulseWidthSet = true;
    }

    if (name.starts_with("PWD"))
        while (text.size() < parameter.maxLength) text.prepend('0');

    // A whole number is stored as its magnitude; where no companion keeps the
    // sign, the edit shows what was stored.
    if (!parameter.isFloat() && limits::signCompanion(controller_, name) == nullptr) text = magnitudeOf(text);
    if (parameter.isFloat()) {
        double value = 0.0;
        readDecimal(text, value);
        parameter.setFloatValue(static_cast<float>(value));
    } else {
        qlonglong value = 0;
        readWhole(magnitudeOf(text), value);
        parameter.setValue(value);
    }

    const int builtAt = page_.buildCount();
    if (pulseWidthSet) page_.UpdatePageValues();
    // The edit shows what was stored, as the page shows it after any refresh.
    if (page_.buildCount() == builtAt) TabView::showText(edit, page_.shownText(parameter, false));
    return true;
}

void EditingRules::pulseWidthKeyPress()
{
    // Part of typing the width: one step of the history with the keystrokes.
    const controller::ValueChangeScope typing(controller_, controller::ValueChangeScope::By::User,
                                              controller_.FindParameter("PULSEWIDTH"), true);
    // Any typed width stands for "another width" until the edit is left.
    for (QGroupBox* box : page_.boxes()) {
        for (QRadioButton* button : box->findChildren<QRadioButton*>()) {
            if (TabView::hintOf(button) != "PULSEFREQ" || TabView::tagOf(button) != 12) continue;
            button->setChecked(true);
            valueChanged(button);
            return;
        }
    }
    // A model whose list has no choice 12 has nothing to select.
}

void EditingRules::followPulseWidth(Parameter& frequency)
{
    if (const Parameter* width = controller_.FindParameter("PULSEWIDTH"))
        frequency.setValue(pulseFrequencyChoice(width->value));
}

void EditingRules::commitFocusedEdit()
{
    auto* edit = qobject_cast<QLineEdit*>(page_.focusWidget());
    if (edit == nullptr || !page_.isAncestorOf(edit)) return;
    if (edit->property("linearization").toBool())
        settleLinearizationEdit(edit);
    else
        exit(edit);
}

void EditingRules::settleLinearizationEdit(QLineEdit* edit)
{
    // Every change was stored already; an empty or unfinished text stands for
    // the value it left behind, which is what the edit shows from now on. The
    // table keeps to the limits every other route of a value keeps (a factor
    // of at least 1), or a saved file would not load back as it was left.
    Parameter* parameter = page_.parameterOf(edit);
    if (parameter == nullptr || !edit->property(TabView::kTyped).toBool()) return;
    const limits::Range range = limits::editRange(controller_, *parameter);
    if (parameter->isFloat()) {
        const double value = std::clamp(static_cast<double>(parameter->floatValue), range.minimum, range.maximum);
        parameter->setFloatValue(static_cast<float>(value));
    } else {
        const double value = std::clamp(static_cast<double>(parameter->value), range.minimum, range.maximum);
        parameter->setValue(static_cast<std::int64_t>(value));
    }
    TabView::showText(edit, page_.shownText(*parameter, true));
}

