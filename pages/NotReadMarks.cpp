// The marks of values that were not read from the device: a tinted control
// with a tooltip that says so, and the count the navigation tree shows.
#include "pages/PageMarks.h"

#include "controller/Datacontrollerclass.h"
#include "controller/ValueOrigins.h"
#include "pages/PageFrame.h"
#include "pages/Tabviewclass.h"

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

PageMarks::PageMarks(TabView& page, const PageFrame& frame, DataController& controller)
    : page_(page), frame_(frame), controller_(controller)
{
}

void PageMarks::scheduleNotRead()
{
    // After the handler that changed values has finished: the values an edit
    // made the user's count only once it is over.
    if (notReadPending_) return;
    notReadPending_ = true;
    QTimer::singleShot(0, &page_, [this] {
        notReadPending_ = false;
        showNotRead();
    });
}

void PageMarks::showNotRead()
{
    for (QGroupBox* box : frame_.boxes()) {
        for (QWidget* control : box->findChildren<QWidget*>()) {
            const QString hint = TabView::hintOf(control);
            // The box carries its parameter's name too, and so does a note.
            if (hint.isEmpty() || qobject_cast<QGroupBox*>(control) != nullptr ||
                control->objectName() != hint || control->property(TabView::kFromIdentity).toBool())
                continue;
            const Parameter* parameter = page_.parameterOf(control);
            setMark(control, parameter != nullptr && controller_.IsNotRead(*parameter));
        }
    }
    int count = 0;
    for (const Parameter* parameter : controller_.ParametersOfMenu(page_.menuNumber()))
        if (controller_.IsNotRead(*parameter)) ++count;
    if (count != notReadCount_) {
        notReadCount_ = count;
        emit page_.notReadCountChanged(count);
    }
    showChanged();
}
