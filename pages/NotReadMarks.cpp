// The marks of values that were not read from the device: a tinted control
// with a tooltip that says so, and the count the navigation tree shows.
#include "pages/Tabviewclass.h"

#include "controller/Datacontrollerclass.h"
#include "controller/ValueOrigins.h"

#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QTimer>

namespace {

const QColor kNotReadTint(255, 226, 160);

// An edit or picker is tinted inside; a choice is tinted with the whole set it
// belongs to, a display label behind its text.
QWidget* tinted(QWidget* control)
{
    if (qobject_cast<QRadioButton*>(control) != nullptr && control->parentWidget() != nullptr &&
        control->parentWidget()->objectName() == "choices" + control->objectName())
        return control->parentWidget();
    return control;
}

void tint(QWidget* widget, bool on)
{
    if (!on) {
        widget->setPalette(QPalette());
        widget->setAutoFillBackground(false);
        return;
    }
    QPalette palette = widget->palette();
    if (qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QAbstractSpinBox*>(widget) != nullptr) {
        palette.setColor(QPalette::Base, kNotReadTint);
    } else {
        palette.setColor(QPalette::Window, kNotReadTint);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

void setMark(QWidget* control, bool notRead)
{
    if (control->property(TabView::kNotRead).toBool() == notRead) return;
    tint(tinted(control), notRead);
    control->setProperty(TabView::kNotRead, notRead);
}

}  // namespace

Parameter* TabView::chosenBy(QObject* sender) const
{
    const auto* edit = qobject_cast<QLineEdit*>(sender);
    const bool chosen = qobject_cast<QRadioButton*>(sender) != nullptr || (edit != nullptr && edit->property(kTyped).toBool());
    return chosen ? parameterOf(sender) : nullptr;
}

void TabView::ScheduleNotReadMarks()
{
    // After the handler that changed values has finished: the values an edit
    // made the user's count only once it is over.
    if (notReadMarksPending_) return;
    notReadMarksPending_ = true;
    QTimer::singleShot(0, this, [this] {
        notReadMarksPending_ = false;
        ShowNotReadMarks();
    });
}

void TabView::ShowNotReadMarks()
{
    for (QGroupBox* box : boxes) {
        for (QWidget* control : box->findChildren<QWidget*>()) {
            const QString hint = hintOf(control);
            // The box carries its parameter's name too, and so does a note.
            if (hint.isEmpty() || qobject_cast<QGroupBox*>(control) != nullptr ||
                control->objectName() != hint || control->property(kFromIdentity).toBool())
                continue;
            const Parameter* parameter = parameterOf(control);
            setMark(control, parameter != nullptr && controller->IsNotRead(*parameter));
        }
    }
    int count = 0;
    for (const Parameter* parameter : controller->ParametersOfMenu(menuNumber))
        if (controller->IsNotRead(*parameter)) ++count;
    if (count != notReadCount_) {
        notReadCount_ = count;
        emit notReadCountChanged(count);
    }
    ShowChangedMarks();
}
