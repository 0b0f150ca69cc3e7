/*
 * Finds pages through the navigation tree, whose nodes carry their TabView in column 0's UserRole,
 * and finds controls among the shown page's group boxes by object name and hint. Every input is a
 * QTest mouse or key event sent to the focused widget, a control or a tool-bar button. Each input
 * ends in settle(), so posted events and deferred deletions have run before the next query.
 * Answers and file choices are queued on messages before the action that asks for them is pressed.
 * save() also polls with a timer, because the save-or-export question runs its own modal loop
 * while press() waits.
 */
#include "support/WindowDriver.h"

#include "app/Configform.h"
#include "dialogs/Saveform.h"
#include "pages/Tabviewclass.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace testsupport {

namespace {

TabView* pageOfNode(const QTreeWidgetItem* node)
{
    // Nodes without a page give null here, which is how every tree walk below skips them.
    return qobject_cast<TabView*>(node->data(0, Qt::UserRole).value<QObject*>());
}

// The control of a parameter among the page's current boxes: an edit or a
// picker, else the set its choice buttons sit in.
QWidget* controlOnPage(const TabView& page, const QString& name)
{
    QWidget* set = nullptr;
    for (QGroupBox* box : page.boxes()) {
        for (QWidget* widget : box->findChildren<QWidget*>()) {
            // A widget counts only when both its object name and its hint equal the parameter name
            // and it is an edit, picker or combo box. It is returned at once, so it wins over a
            // choice set found earlier.
            if (widget->objectName() == name && TabView::hintOf(widget) == name &&
                (qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QDateTimeEdit*>(widget) != nullptr ||
                 qobject_cast<QComboBox*>(widget) != nullptr))
                return widget;
            // Only the first choice set named "choices" plus the parameter is kept, as the answer
            // when no edit, picker or combo box matches.
            if (set == nullptr && widget->objectName() == "choices" + name) set = widget;
        }
    }
    return set;
}

}  // namespace

WindowDriver::WindowDriver(TEConfigForm& window) : window_(window) { activate(); }

void WindowDriver::activate()
{
    window_.show();
    window_.activateWindow();
    QApplication::setActiveWindow(&window_);
    (void)QTest::qWaitForWindowActive(&window_, 2000);
    settle();
}

void WindowDriver::settle()
{
    // The first pass delivers queued events. processEvents alone does not run DeferredDelete, so
    // widgets passed to deleteLater are destroyed explicitly. The second pass handles whatever
    // those deletions posted.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// ---- Pages --------------------------------------------------------------------

std::vector<std::string> WindowDriver::pageCaptions() const
{
    std::vector<std::string> captions;
    // The iterator visits every node depth-first, collapsed children included.
    for (QTreeWidgetItemIterator it(window_.navigationTree); *it != nullptr; ++it)
        if (pageOfNode(*it) != nullptr) captions.push_back((*it)->text(0).toStdString());
    return captions;
}

QTreeWidgetItem* WindowDriver::nodeOf(const TabView* page) const
{
    for (QTreeWidgetItemIterator it(window_.navigationTree); *it != nullptr; ++it)
        if (pageOfNode(*it) == page) return *it;
    return nullptr;
}

bool WindowDriver::openPage(const std::string& caption)
{
    QTreeWidgetItem* node = nullptr;
    // Stops at the first page node with that caption, so with a duplicate caption the earliest
    // node in tree order is opened.
    for (QTreeWidgetItemIterator it(window_.navigationTree); *it != nullptr && node == nullptr; ++it)
        if (pageOfNode(*it) != nullptr && (*it)->text(0).toStdString() == caption) node = *it;
    if (node == nullptr) return false;
    QTreeWidget* tree = window_.navigationTree;
    // Scrolling first puts the node's rectangle inside the viewport; the click then goes to the
    // viewport at that rectangle's centre, as a person's would.
    tree->scrollToItem(node);
    const QPoint at = tree->visualItemRect(node).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
    // True only when the click really switched the stack to the node's page, not merely when the
    // node exists.
    return shownPage() == pageOfNode(node);
}

bool WindowDriver::openPageOf(const std::string& parameter)
{
    const QString name = QString::fromStdString(parameter);
    // Pages are tried in the window's order. A page that has the control but no node, or whose
    // click does not bring the control into view, is passed over for the next one.
    for (TabView* page : window_.pages()) {
        if (controlOnPage(*page, name) == nullptr) continue;
        const QTreeWidgetItem* node = nodeOf(page);
        if (node != nullptr && openPage(node->text(0).toStdString()) && control(parameter) != nullptr) return true;
    }
    return false;
}

TabView* WindowDriver::shownPage() const
{
    // A hidden stack means no page is shown, whatever its current widget is.
    if (!window_.pcMainPageControl->isVisible()) return nullptr;
    return qobject_cast<TabView*>(window_.pcMainPageControl->currentWidget());
}

// ---- Controls -------------------------------------------------------------------

QWidget* WindowDriver::control(const std::string& parameter) const
{
    const TabView* page = shownPage();
    return page != nullptr ? controlOnPage(*page, QString::fromStdString(parameter)) : nullptr;
}

QWidget* WindowDriver::choice(const std::string& parameter, int index) const
{
    // For a choice set, control() gives the container of its buttons. Buttons are matched by tag,
    // not by position. For an edit no radio button is found, so the result is null.
    QWidget* set = control(parameter);
    if (set == nullptr) return nullptr;
    for (QRadioButton* button : set->findChildren<QRadioButton*>())
        if (TabView::tagOf(button) == index) return button;
    return nullptr;
}

QString WindowDriver::shows(const QWidget* control)
{
    // Tried in order: edit, picker, combo box. Anything else is read as a choice set, and the
    // caption of its checked button is the answer.
    if (control == nullptr) return QStringLiteral("<none>");
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (const auto* picker = qobject_cast<const QDateTimeEdit*>(control)) return picker->text();
    if (const auto* list = qobject_cast<const QComboBox*>(control)) return list->currentText();
    for (const QRadioButton* button : control->findChildren<QRadioButton*>())
        if (button->isChecked()) return button->text();
    return QString();
}

int WindowDriver::checkedChoice(const std::string& parameter) const
{
    const QWidget* set = control(parameter);
    if (set == nullptr) return -1;
    // A combo box answers with its current index, which is -1 when nothing is current; a choice
    // set answers with the checked button's tag.
    if (const auto* list = qobject_cast<const QComboBox*>(set)) return list->currentIndex();
    for (const QRadioButton* button : set->findChildren<QRadioButton*>())
        if (button->isChecked()) return TabView::tagOf(button);
    return -1;
}

QWidget* WindowDriver::focused() const { return QApplication::focusWidget(); }

// ---- Focus -------------------------------------------------------------------------

void WindowDriver::click(QWidget* control)
{
    if (control == nullptr) return;
    // Every enclosing scroll area, innermost first, scrolls the control into view, so nested areas
    // all bring it into sight before the click lands in its middle.
    for (QWidget* parent = control->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
            scroll->ensureWidgetVisible(control);
            settle();
        }
    }
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    settle();
}

bool WindowDriver::tabTo(QWidget* control, int maxPresses)
{
    // Focus is checked before each press, so a control that already has the focus costs no Tab. Up
    // to maxPresses + 1 Tabs are sent, the last one checked after the loop; with maxPresses 0, one
    // Tab is still tried.
    for (int presses = 0; presses <= maxPresses; ++presses) {
        if (control == nullptr) return false;
        if (QApplication::focusWidget() == control) return true;
        // The QPointer notices when a Tab's side effects delete the control, which ends the search
        // with false instead of comparing against a dead widget.
        const QPointer<QWidget> target(control);
        tab();
        if (target.isNull()) return false;
    }
    return QApplication::focusWidget() == control;
}

// ---- Keys ------------------------------------------------------------------------------

void WindowDriver::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    // With nothing focused, the key goes to the window itself rather than being lost.
    if (target == nullptr) target = &window_;
    QTest::keyClick(target, key, modifiers);
    settle();
}

void WindowDriver::type(const QString& text)
{
    for (const QChar character : text) {
        // The focus is read again for each character, since a key may move it.
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) target = &window_;
        // Each character is sent as its Latin-1 code; QChar gives 0 for characters outside
        // Latin-1.
        QTest::keyClick(target, character.toLatin1());
        settle();
    }
}

void WindowDriver::clearField()
{
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
}

void WindowDriver::retype(const QString& text)
{
    clearField();
    type(text);
}

// ---- Commands -----------------------------------------------------------------------------

void WindowDriver::press(QAction* action)
{
    QWidget* button = window_.mainMenuToolBar->widgetForAction(action);
    // An action without a tool-bar button is triggered directly, with no mouse event.
    if (button == nullptr) {
        action->trigger();
    } else {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
    settle();
}

void WindowDriver::write()
{
    // The answer is queued before the press, because the question is asked during it.
    messages.answerWith({platform::MessageAnswer::Ok});
    press(window_.menuWriteToDevice);
}

bool WindowDriver::save(const std::string& path)
{
    bool answered = false;
    QTimer poll;
    int tries = 0;
    // Each tick of at least 5 ms looks for the save-or-export form as the active modal widget.
    // After 1000 ticks without it, about five seconds or more, the poll stops and save() returns
    // false.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* question = qobject_cast<TSaveExportForm*>(QApplication::activeModalWidget());
        if (question == nullptr) {
            if (++tries > 1000) poll.stop();
            return;
        }
        poll.stop();
        answered = true;
        // Selects the configuration-file option, then clicks Button1. A form still visible after
        // that is rejected, so that its modal loop ends and press() returns.
        QTest::mouseClick(question->rbSaveKVC, Qt::LeftButton, Qt::NoModifier, question->rbSaveKVC->rect().center());
        QTest::mouseClick(question->Button1, Qt::LeftButton, Qt::NoModifier, question->Button1->rect().center());
        if (question->isVisible()) question->reject();
    });
    poll.start(5);
    // The OK answer and the file choice are queued before press(), because every question arises
    // inside it.
    messages.answerWith({platform::MessageAnswer::Ok});
    messages.chooseFiles({path});
    press(window_.menuSaveConfig);
    return answered;
}

void WindowDriver::load(const std::string& path)
{
    // Two answers are queued, so up to two questions during the load are answered OK.
    messages.answerWith({platform::MessageAnswer::Ok, platform::MessageAnswer::Ok});
    messages.chooseFiles({path});
    press(window_.menuLoadConfig);
}

}  // namespace testsupport
