#include "dialogs/ControlNames.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace dialogs {
namespace {

// A list box as a screen reader meets it: named by its label or its own name, the chosen item its value,
// the list opened by its action.
class ListBoxAccessible : public QAccessibleWidget {
public:
    explicit ListBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view() != nullptr && box()->view()->isVisible();
        state.hasPopup = true;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction()) box()->showPopup();
        else QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// A window of the program built on a plain widget (the monitor, the log data window) is a window to a
// screen reader, titled by its title; the toolkit would give it as a filler.
bool isPlainWindow(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (widget == nullptr || widget->windowType() != Qt::Window) return false;
    const QMetaObject* type = object->metaObject();
    return type == &QWidget::staticMetaObject || type->superClass() == &QWidget::staticMetaObject;
}

QAccessibleInterface* controlInterface(const QString&, QObject* object)
{
    if (auto* box = qobject_cast<QComboBox*>(object)) return new ListBoxAccessible(box);
    if (isPlainWindow(object)) return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

QString nameOfLabel(const QString& labelText)
{
    QString name = labelText;
    name.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    name.remove(QLatin1Char('&'));
    name.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    return name.trimmed();
}

void nameAfter(QLabel* label, QWidget* control)
{
    speakControlsByName();
    label->setBuddy(control);
    control->setAccessibleName(nameOfLabel(label->text()));
}

void nameFromLabels(QWidget* root)
{
    speakControlsByName();
    for (QLabel* label : root->findChildren<QLabel*>()) {
        QWidget* control = label->buddy();
        if (control != nullptr && control->accessibleName().isEmpty())
            control->setAccessibleName(nameOfLabel(label->text()));
    }
}

void speakControlsByName()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Asked before the toolkit's own, which was installed with the application.
    QAccessible::installFactory(controlInterface);
}

}  // namespace dialogs
