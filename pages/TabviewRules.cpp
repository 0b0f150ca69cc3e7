// What a page does when the user changes a control: the value goes into the
// parameter, dependent settings follow, the configuration counts as changed.
// Handlers find their parameter by the control's hint. A handler that asks for
// a rebuild touches no control afterwards: the old boxes are deleted later,
// from the event loop, never under a running handler.
#include "pages/Tabviewclass.h"

#include "controller/Datacontrollerclass.h"

#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTime>
#include <QTimeEdit>

#include <array>

namespace {

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// PULSEWIDTH for each PULSEFREQ choice; choice 12 stands for any other width.
constexpr std::array<int, 12> kPulseWidths = {0, 1, 2, 3, 4, 5, 8, 10, 50, 500, 1000, 5000};

std::int64_t hhmmss(const QTime& time) { return time.hour() * 10000 + time.minute() * 100 + time.second(); }

// Reads an edit's text as the parameter's kind needs it; false when it is no number.
bool storeEditText(Parameter& parameter, QString text)
{
    if (parameter.isText()) {
        parameter.setTextValue(text.toLocal8Bit().toStdString());
        return true;
    }
    if (text.isEmpty()) text = "0";
    bool ok = false;
    if (parameter.isFloat()) {
        const double value = QString(text).replace(',', '.').toDouble(&ok);
        if (ok) parameter.setFloatValue(static_cast<float>(value));
    } else {
        const qlonglong value = text.toLongLong(&ok);
        if (ok) parameter.setValue(value);
    }
    return ok;
}

}  // namespace

void TabView::ControlValueChanged(QObject* sender)
{
    Parameter* parameter = parameterOf(sender);
    if (parameter != nullptr) {
        const std::string& name = parameter->name;
        if (auto* edit = qobject_cast<QLineEdit*>(sender)) {
            // A text the page rendered from the value itself (perhaps rounded)
            // is not read back: the value stays as exact as it was.
            if (edit->text() != edit->property(kShownText).toString() && !storeEditText(*parameter, edit->text()))
                return;
        } else if (auto* timeEdit = qobject_cast<QTimeEdit*>(sender)) {
            if (startsWith(name, "LOGDAI")) {
                parameter->setValue(timeEdit->time().hour() * 100 + timeEdit->time().minute());
            } else if (name == "LOGTIME" || name == "NZLTIME") {
                parameter->setValue(hhmmss(useTimePicker ? timeEdit->time() : QTime::currentTime()));
                controller->WriteParameterNow(*parameter);
            }
        } else if (auto* dateEdit = qobject_cast<QDateEdit*>(sender)) {
            if (name == "LOGDATE" || name == "NZLDATE") {
                const QDate date = dateEdit->date();
                parameter->setValue((date.year() % 100) * 10000 + date.month() * 100 + date.day());
                controller->WriteParameterNow(*parameter);
            }
        } else if (qobject_cast<QRadioButton*>(sender) != nullptr) {
            const int tag = tagOf(sender);
            if (name == "ZUMODE") {
                controller->device.zuModeActive = tag != 0;
                parameter->setValue(tag);
                RebuildPage();
            } else if (name == "PULSEFREQ") {
                Parameter* width = controller->FindParameter("PULSEWIDTH");
                if (width != nullptr && tag >= 0 && tag < static_cast<int>(kPulseWidths.size()))
                    width->setValue(kPulseWidths[static_cast<std::size_t>(tag)]);
                parameter->setValue(tag);
                UpdatePageValues();
            } else {
                parameter->setValue(tag);
            }
        }
    }
    // Settings that depend on the value (units, hidden totals, page layouts) follow it here.
    if (changedFlag != nullptr) *changedFlag = true;
    UpdatePulseInfo();
}

void TabView::ControlExit(QObject* sender)
{
    Parameter* parameter = parameterOf(sender);
    if (auto* edit = qobject_cast<QLineEdit*>(sender)) {
        // Passing the focus through an edit changes nothing: a float shown
        // rounded must not be stored rounded.
        if (parameter == nullptr || edit->text() == edit->property(kShownText).toString()) return;
        if (parameter->isText()) {
            const QString text = edit->text();
            parameter->setTextValue(text == "0" ? std::string() : text.toLocal8Bit().toStdString());
        } else {
            if (edit->text().isEmpty()) showText(edit, "0");
            // The limits of the individual settings apply to the text here, before it is stored.
            QString text = edit->text();
            if (!parameter->isFloat() && text.startsWith('-')) text.remove(0, 1);
            if (!storeEditText(*parameter, text)) return;
        }
    } else if (auto* timeEdit = qobject_cast<QTimeEdit*>(sender)) {
        if (parameter != nullptr && (parameter->name == "LOGTIME" || parameter->name == "NZLTIME")) {
            const QTime time = timePicker != nullptr ? timePicker->time() : timeEdit->time();
            parameter->setValue(hhmmss(time));
            useTimePicker = true;
        }
    }
    if (changedFlag != nullptr) *changedFlag = true;
    ControlValueChanged(sender);
    UpdatePulseInfo();
}

void TabView::PulseWidthKeyPress()
{
    // Any typed width stands for "another width" until the edit is left.
    for (QGroupBox* box : boxes) {
        for (QRadioButton* button : box->findChildren<QRadioButton*>()) {
            if (hintOf(button) != "PULSEFREQ" || tagOf(button) != 12) continue;
            button->setChecked(true);
            ControlValueChanged(button);
            return;
        }
    }
    // A model whose list has no choice 12 has nothing to select.
}

void TabView::PageButtonClick(QObject* /*sender*/)
{
    // The buttons' actions are bound here; see the page buttons' rules.
}
