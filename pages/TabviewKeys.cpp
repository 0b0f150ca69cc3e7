// Key presses and focus changes of the page's edits, routed to the handlers.
#include "pages/Tabviewclass.h"

#include "pages/EditingRules.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The edit's typing limits for one typed character; control characters (backspace) always pass.
bool typedKeyFits(const QLineEdit* edit, char16_t key)
{
    if (key < 32 || key == 127) return true;
    if (edit->property("digitsOnly").toBool() && !QChar(key).isDigit()) return false;
    const QVariant limit = edit->property("typedMaxLength");
    if (!limit.isValid()) return true;
    const qsizetype length = edit->text().size() - edit->selectedText().size() + 1;
    return length <= limit.toInt();
}

}  // namespace

bool TabView::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr) return QWidget::eventFilter(watched, event);
    const QString keys = edit->property("keys").toString();
    if (event->type() == QEvent::FocusOut) {
        // The linearization table's edits store on change only.
        if (edit->property("linearization").toBool())
            rules_->settleLinearizationEdit(edit);
        else
            ControlExit(edit);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const QString text = keyEvent->text();
    if (text.size() != 1) return false;
    const char16_t typed = text.at(0).unicode();
    // Shortcuts (copy, paste, undo) and the keys that move the focus or end
    // the entry are the edit's own business, not typed characters.
    constexpr auto kShortcut = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if ((keyEvent->modifiers() & kShortcut) != 0 || (typed < 32 && typed != 8) || typed == 127) return false;
    char16_t key = typed;
    if (keys == "text") {
        TextKeyPress(key);
    } else if (keys == "pulsewidth") {
        PulseWidthKeyPress();
    } else {
        NumberKeyPress(edit, key);
    }
    if (key == 0) return true;
    if (!typedKeyFits(edit, key)) return true;
    if (key != typed) {
        edit->insert(QString(QChar(key)));
        return true;
    }
    return false;
}
