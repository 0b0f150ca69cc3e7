#include "app/ShortcutList.h"

#include "app/MenuKey.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace app {
namespace {

QString keysText(const QList<QKeySequence>& sequences)
{
    QStringList texts;
    for (const QKeySequence& keys : sequences) texts << keys.toString(QKeySequence::NativeText);
    return texts.join(", ");
}

QString commandName(QString text)
{
    text.remove('&');
    while (text.endsWith('.') || text.endsWith(QChar(0x2026))) text.chop(1);
    return text.trimmed();
}

// An action's key works in `window` when a widget of that window carries the action; a menu carrying it
// alone does not make it work, and an action of one of the window's dialogs works in that dialog only.
bool worksIn(const QAction& action, const QWidget& window)
{
    if (action.shortcutContext() == Qt::ApplicationShortcut) return true;
    const QList<QObject*> carriers = action.associatedObjects();
    return std::any_of(carriers.begin(), carriers.end(), [&window](QObject* carrier) {
        const auto* widget = qobject_cast<const QWidget*>(carrier);
        return widget != nullptr && qobject_cast<const QMenu*>(widget) == nullptr && widget->window() == &window;
    });
}

}  // namespace

std::vector<ShortcutRow> shortcutsOf(const QWidget& window)
{
    std::vector<ShortcutRow> rows;
    // The window's own actions first, in their order; then those of the controls in it.
    QList<QAction*> actions = window.actions();
    for (QAction* action : window.findChildren<QAction*>())
        if (!actions.contains(action)) actions << action;
    for (const QAction* action : actions)
        if (!action->shortcuts().isEmpty() && worksIn(*action, window))
            rows.push_back({keysText(action->shortcuts()), commandName(action->text()), action->isEnabled()});

    // A key object has no caption: it says what it does in its "what's this" text.
    for (const QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        const auto* owner = qobject_cast<const QWidget*>(shortcut->parent());
        if (owner == nullptr || owner->window() != &window || shortcut->keys().isEmpty()) continue;
        const QString what = shortcut->whatsThis().isEmpty() ? shortcut->objectName() : shortcut->whatsThis();
        rows.push_back({keysText(shortcut->keys()), commandName(what), shortcut->isEnabled()});
    }

    rows.push_back({MenuKey::keys().toString(QKeySequence::NativeText), QString::fromLatin1(MenuKey::kCommand), true});
    return rows;
}

}  // namespace app
