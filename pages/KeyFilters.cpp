// Which characters the page's edits take. A filter may replace the typed
// character; 0 drops it.
#include "pages/Tabviewclass.h"

#include <QLineEdit>

namespace {

constexpr char16_t kBackspace = 8;
// The keyboard's "-" key as some keyboards report it (its key code).
constexpr char16_t kMinusKeyCode = 189;

bool isDigit(char16_t key) { return key >= u'0' && key <= u'9'; }

}  // namespace

void TabView::NumberKeyPress(QObject* sender, char16_t& key)
{
    if (isDigit(key) || key == kBackspace || key == u',' || key == u'.') return;
    // Only the analogue range ends take a sign, and only one.
    if (hintOf(sender).startsWith("ANALOGRATEM")) {
        if (key == kMinusKeyCode) key = u'-';
        if (key == u'+' || key == u'-') {
            const auto* edit = qobject_cast<const QLineEdit*>(sender);
            if (edit != nullptr && edit->text().contains('-')) key = 0;
            return;
        }
    }
    key = 0;
}

void TabView::TextKeyPress(char16_t& key)
{
    if (key == kBackspace || (key >= 32 && key <= 126)) return;
    // The device's texts hold plain printable characters only.
    key = u' ';
}
