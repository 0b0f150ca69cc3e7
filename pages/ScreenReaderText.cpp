// What a screen reader says of a page's controls beyond their names: the kind
// of value a control takes and its unit. A sighted user sees the unit beside
// the edit and learns the rest by typing; a blind user hears it here.
#include "pages/PageMarks.h"

#include "definitions/Parameterclass.h"
#include "pages/PageFrame.h"
#include "pages/Tabviewclass.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

namespace {

QString valueKind(const QWidget& control, const Parameter& parameter)
{
    if (qobject_cast<const QTimeEdit*>(&control) != nullptr) return QStringLiteral("Time");
    if (qobject_cast<const QDateEdit*>(&control) != nullptr) return QStringLiteral("Date");
    if (qobject_cast<const QAbstractButton*>(&control) != nullptr)
        return QStringLiteral("Choice for ") + QString::fromLocal8Bit(parameter.text);
    if (qobject_cast<const QComboBox*>(&control) != nullptr) return QStringLiteral("Choice");
    const auto* edit = qobject_cast<const QLineEdit*>(&control);
    if (edit == nullptr) return {};
    const int length = edit->maxLength() < 32767 ? edit->maxLength() : 0;
    if (parameter.isText())
        return length > 0 ? QStringLiteral("Text of at most %1 characters").arg(length) : QStringLiteral("Text");
    if (parameter.isFloat())
        return parameter.decimals == 1 ? QStringLiteral("Number with 1 decimal")
                                       : QStringLiteral("Number with %1 decimals").arg(parameter.decimals);
    return length > 0 ? QStringLiteral("Whole number of at most %1 digits").arg(length)
                      : QStringLiteral("Whole number");
}

}  // namespace

void PageMarks::describeControls()
{
    for (QWidget* control : frame_.flowPanel()->findChildren<QWidget*>()) {
        const Parameter* parameter = page_.parameterOf(control);
        if (parameter == nullptr || !control->accessibleDescription().isEmpty()) continue;
        QString description = valueKind(*control, *parameter);
        if (description.isEmpty()) continue;
        if (parameter->hasUnitNote && !parameter->unitNote.empty())
            description += QStringLiteral(", unit ") + QString::fromLocal8Bit(parameter->unitNote);
        control->setAccessibleDescription(description);
    }
}
