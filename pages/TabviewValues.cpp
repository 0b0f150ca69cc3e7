// What a page's controls show for their values, and bringing a built page up
// to date with the parameter values and notes.
#include "pages/Tabviewclass.h"

#include "controller/Datacontrollerclass.h"
#include "controller/ParameterLimits.h"
#include "controller/ShownValues.h"
#include "controller/ValueOrigins.h"
#include "definitions/Stringhelperclass.h"
#include "pages/EditingRules.h"
#include "pages/PageBuilder.h"
#include "pages/PageCommands.h"
#include "pages/PageFrame.h"

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include <vector>

std::string TabView::displayText(Parameter& parameter) const
{
    return parameter.hasNote() ? parameter.noteText() : shownText(parameter, false);
}

std::string TabView::shownText(Parameter& parameter, bool linearization) const
{
    if (parameter.isText()) return parameter.textValue;
    if (parameter.isFloat()) return shownvalues::floatText(parameter.floatValue, linearization ? 7 : parameter.decimals);
    std::string text = std::to_string(parameter.value);
    if (linearization) return text;
    if (parameter.name.starts_with("PWD") || parameter.name == "TAGNUMBER") return shownvalues::wholeNumberText(parameter);
    // The sign of an analogue range end lives in its companion parameter. Wherever
    // the editing rules keep a typed sign there, it is shown again, whatever the model.
    if (model618_ || controller_->device.modelCode == 618 ||
        limits::signCompanion(*controller_, parameter.name) != nullptr) {
        if (parameter.name == "ANALOGRATEMIN" || parameter.name == "ANALOGRATEMAX") {
            const Parameter* sign = controller_->FindParameter("SIGN" + parameter.name);
            if (sign != nullptr && sign->value != 0 && text[0] != '-') text = "-" + text;
        }
    }
    return text;
}

void TabView::UpdatePageValues()
{
    // Bringing controls in step with the values is no edit of the user's, even
    // where it runs an edit handler.
    const controller::ValueChangeScope refresh(*controller_, controller::ValueChangeScope::By::Program);
    if (rules_->takeLayoutChanges()) {
        RebuildPage();
        return;
    }
    if (caption_ == "Device Info" || caption_ == "Other") {
        RebuildPage();
        return;
    }

    // A handler run below may rebuild the page: work on a snapshot of guarded
    // pointers and stop once the content was built anew.
    const int build = buildCount_;
    std::vector<QPointer<QWidget>> controls;
    for (QGroupBox* box : frame_->boxes())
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

    if (!commands_->usesPickedTime() && caption_ == "Datalogging") {
        if (Parameter* logTime = controller_->FindParameter("LOGTIME")) {
            const QTime now = QTime::currentTime();
            logTime->setValue(now.hour() * 10000 + now.minute() * 100 + now.second());
        }
    }
}

void TabView::UpdatePulseInfo()
{
    // Boxes of an earlier build may still wait for deletion: only the current ones count.
    QList<QLabel*> labels;
    for (QGroupBox* box : frame_->boxes()) labels += box->findChildren<QLabel*>();
    if (!frame_->boxes().empty()) controller_->ComputeNotes();
    for (QLabel* label : labels) {
        const QString hint = hintOf(label);
        if (hint.isEmpty()) continue;
        if (hint == "PULSEFREQ") {
            builder_->showMaxFrequency(label);
            continue;
        }
        Parameter* parameter = controller_->FindParameter(hint.toStdString());
        if (parameter == nullptr || parameter->hidden) continue;
        const bool display = label->property("display").toBool();
        label->setText(QString::fromLocal8Bit(display ? displayText(*parameter) : parameter->noteText()));
    }
    ScheduleNotReadMarks();
}
