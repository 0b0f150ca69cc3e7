// Bringing a built page up to date with the parameter values and notes.
#include "pages/Tabviewclass.h"

#include "controller/Datacontrollerclass.h"
#include "controller/ValueOrigins.h"
#include "definitions/Stringhelperclass.h"

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include <vector>

namespace {

int low32(std::int64_t value) { return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))); }

}  // namespace

void TabView::UpdatePageValues()
{
    // Bringing controls in step with the values is no edit of the user's, even
    // where it runs an edit handler.
    const controller::ValueChangeScope refresh(*controller, controller::ValueChangeScope::By::Program);
    const int oldAuto = autoKFactorUnit;
    const int oldKFactor = kFactorFlowmeter;
    const int oldTotals = displayTotals;
    const auto read = [this](const char* name) {
        const Parameter* parameter = controller->FindParameter(name);
        return parameter != nullptr ? low32(parameter->value) : 0;
    };
    autoKFactorUnit = read("FLOWMTRAUTOKUNIT");
    kFactorFlowmeter = read("FLOWMTRKFACT");
    // The same parameter the builder decided the layout by: a device without
    // the ZU option has no ZUDISPTOTALS, and comparing against it would
    // rebuild the page on every refresh.
    displayTotals = read(controller->device.optionZU ? "ZUDISPTOTALS" : "DISPTOTALS");
    if (autoKFactorUnit != oldAuto || kFactorFlowmeter != oldKFactor || displayTotals != oldTotals) {
        RebuildPage();
        return;
    }
    if (caption == "Device Info" || caption == "Other") {
        RebuildPage();
        return;
    }

    // A handler run below may rebuild the page: work on a snapshot of guarded
    // pointers and stop once the content was built anew.
    const int build = buildCount_;
    std::vector<QPointer<QWidget>> controls;
    for (QGroupBox* box : boxes)
        for (QWidget* control : box->findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(control) != nullptr || qobject_cast<QRadioButton*>(control) != nullptr)
                controls.emplace_back(control);
    for (const QPointer<QWidget>& control : controls) {
        if (buildCount_ != build) break;
        if (control.isNull()) continue;
        Parameter* parameter = parameterOf(control);
        if (parameter == nullptr) continue;
        bool changed = false;
        if (auto* edit = qobject_cast<QLineEdit*>(control.data())) {
            // The text the user is typing stays under the cursor; it is settled when the edit is left.
            if (edit->hasFocus() && edit->property(kTyped).toBool()) continue;
            const std::string text = shownText(*parameter, edit->property("linearization").toBool());
            if (edit->text() != QString::fromLocal8Bit(text)) {
                showText(edit, text);
                changed = true;
            }
        } else if (auto* button = qobject_cast<QRadioButton*>(control.data())) {
            const int tag = tagOf(button);
            const bool checked = parameter->name == "COMADDLEGONOFF" ? tag == 0 : tag == parameter->value;
            if (button->isChecked() != checked) {
                {
                    const QSignalBlocker blocker(button);
                    // Exclusive buttons refuse to be unchecked one by one.
                    button->setAutoExclusive(false);
                    button->setChecked(checked);
                    button->setAutoExclusive(true);
                }
                changed = checked;
            }
        }
        if (changed) ControlValueChanged(control);
    }
    if (buildCount_ != build) return;

    if (!useTimePicker && caption == "Datalogging") {
        if (Parameter* logTime = controller->FindParameter("LOGTIME")) {
            const QTime now = QTime::currentTime();
            logTime->setValue(now.hour() * 10000 + now.minute() * 100 + now.second());
        }
    }
}

void TabView::UpdatePulseInfo()
{
    // Boxes of an earlier build may still wait for deletion: only the current ones count.
    QList<QLabel*> labels;
    for (QGroupBox* box : boxes) labels += box->findChildren<QLabel*>();
    if (!boxes.empty()) controller->ComputeNotes();
    for (QLabel* label : labels) {
        const QString hint = hintOf(label);
        if (hint.isEmpty()) continue;
        if (hint == "PULSEFREQ") {
            const Parameter* width = controller->FindParameter("PULSEWIDTH");
            maxFrequency = width != nullptr && width->value != 0 ? 500.0 / static_cast<double>(width->value) : 0.0;
            label->setText(QString::number(maxFrequency, 'f', 2) + " Hz");
            continue;
        }
        Parameter* parameter = controller->FindParameter(hint.toStdString());
        if (parameter == nullptr || parameter->hidden) continue;
        const bool display = label->property("display").toBool();
        label->setText(QString::fromLocal8Bit(display ? displayText(*parameter) : parameter->noteText()));
    }
    ScheduleNotReadMarks();
}
