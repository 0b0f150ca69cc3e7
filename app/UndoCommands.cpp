/*
 * Gives the main window Undo and Redo over the data controller's edit history. The constructor
 * adds two actions to the window and installs an application-wide event filter, so that a page's
 * line edit gives up the undo and redo keys once it has nothing of its own to undo. replay takes a
 * step from the history, applies its entries through the pages, brings the step's parameter into
 * view and reports in the status bar. The action texts follow the next step and are refreshed
 * after each replay and key check.
 */
#include "app/UndoCommands.h"

#include "app/Configform.h"
#include "app/ParameterFocus.h"
#include "app/ValuesThroughPages.h"
#include "pages/Tabviewclass.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

#include <map>
#include <vector>

namespace app {
namespace {

using controller::Direction;

// How long the line below the pages tells what was undone.
constexpr int kNoteMs = 15000;

// True when the widget or any widget above it is a TabView, that is, for an editor on a page.
bool insidePage(const QWidget* widget)
{
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget())
        if (qobject_cast<const TabView*>(at) != nullptr) return true;
    return false;
}

// Besides the platform's Redo keys, Ctrl+Y and Ctrl+Shift+Z always count, which are the two keys
// the redo action carries.
bool isRedoKey(const QKeyEvent* key)
{
    return key->matches(QKeySequence::Redo) || key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y) ||
           key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z);
}

}  // namespace

UndoCommands::UndoCommands(TEConfigForm& window) : QObject(&window), window_(window)
{
    setObjectName("undoCommands");
    const auto make = [this](const char* name, const char* hint, const QList<QKeySequence>& keys,
                             void (UndoCommands::*handler)()) {
        // The actions are added to the window itself, so their keys work anywhere in it and
        // shortcutsOf lists them among the window's own actions.
        auto* action = new QAction(&window_);
        action->setObjectName(name);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setToolTip(QString::fromLatin1(hint));
        action->setStatusTip(QString::fromLatin1(hint));
        window_.addAction(action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    undo_ = make("menuUndo", "Takes the last change of a value back (ctrl+Z)", {QKeySequence(Qt::CTRL | Qt::Key_Z)},
                 &UndoCommands::undo);
    redo_ = make("menuRedo", "Makes the last change taken back again (ctrl+shift+Z, ctrl+Y)",
                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
                 &UndoCommands::redo);
    updateTexts();
    // The filter sees the ShortcutOverride events of every widget, including page editors; the
    // destructor removes it again.
    qApp->installEventFilter(this);
}

UndoCommands::~UndoCommands() { qApp->removeEventFilter(this); }

void UndoCommands::undo() { replay(Direction::Back); }
void UndoCommands::redo() { replay(Direction::Forward); }

// With a next step captioned X, the text is the verb followed by " X"; with no step, or an empty
// caption, it is the bare verb.
QString UndoCommands::textOf(Direction direction) const
{
    controller::EditHistory& history = window_.dataController.history();
    const controller::EditStep* step = direction == Direction::Back ? history.nextUndo() : history.nextRedo();
    const QString verb = QString::fromLatin1(direction == Direction::Back ? kUndo : kRedo);
    if (step == nullptr || step->caption.empty()) return verb;
    return verb + ' ' + QString::fromLocal8Bit(step->caption);
}

void UndoCommands::updateTexts()
{
    undo_->setText(textOf(Direction::Back));
    redo_->setText(textOf(Direction::Forward));
}

void UndoCommands::addTo(QMenu* menu)
{
    // An edit being typed into is one step already, to be taken back whole.
    window_.dataController.history().close();
    for (const Direction direction : {Direction::Back, Direction::Forward}) {
        controller::EditHistory& history = window_.dataController.history();
        // An entry is disabled when the history has no step in that direction or while the session
        // is busy, the same cases in which replay does nothing.
        const bool there = (direction == Direction::Back ? history.nextUndo() : history.nextRedo()) != nullptr;
        QAction* entry = menu->addAction(textOf(direction));
        entry->setObjectName(direction == Direction::Back ? "menuUndoEntry" : "menuRedoEntry");
        entry->setEnabled(there && !window_.session().busy);
        connect(entry, &QAction::triggered, this, [this, direction] { replay(direction); });
    }
}

void UndoCommands::replay(Direction direction)
{
    // No pages means no configuration is shown, so there is nothing to replay into.
    if (window_.session().busy || window_.pages().empty()) return;
    // An edit the user is still in counts with the value it shows: it is the last step then.
    TabView::CommitEditOf(QApplication::focusWidget());
    DataController& controller = window_.dataController;
    controller::EditHistory& history = controller.history();
    const bool back = direction == Direction::Back;
    // The step is taken from the history before anything is applied; an empty result means there
    // was no step in that direction.
    const std::optional<controller::EditStep> step = back ? history.takeUndo() : history.takeRedo();
    if (!step) {
        window_.statusBar()->showMessage(back ? QStringLiteral("Nothing to undo.") : QStringLiteral("Nothing to redo."),
                                         kNoteMs);
        updateTexts();
        return;
    }
    // The Replay guard is held for the rest of the function, around every value the replay sets.
    const controller::EditHistory::Replay replaying(history);
    std::map<std::string, const controller::EditEntry*> entryOf;
    std::vector<Parameter*> changed;
    for (const controller::EditEntry& entry : step->entries) {
        Parameter* parameter = controller.FindParameter(entry.name);
        // Entries whose parameter this configuration lacks are skipped. entryOf then holds an
        // entry for every parameter in changed, so the at() lookups in the lambdas find one.
        if (parameter == nullptr) continue;
        entryOf[entry.name] = &entry;
        changed.push_back(parameter);
    }
    const auto setValue = [&](Parameter& parameter) {
        // targetOf gives the entry's value for the chosen direction, and settleOrigin sets the
        // value's origin to match.
        parameter.restore(controller::targetOf(*entryOf.at(parameter.name), direction).value);
    };
    const auto settle = [&](Parameter& parameter) {
        controller::settleOrigin(parameter, *entryOf.at(parameter.name), direction);
    };
    putThroughPages(window_, changed,
                    {[&](TabView& page, const std::vector<Parameter*>& ofMenu) {
                         page.ReplayValues(ofMenu, setValue, settle);
                     },
                     [&](Parameter& parameter) {
                         setValue(parameter);
                         settle(parameter);
                     }});
    // Shows the step's parameter, so the user sees where the change landed.
    if (!step->focus.empty()) showParameter(window_, step->focus);
    const QString caption = step->caption.empty() ? QString() : ": " + QString::fromLocal8Bit(step->caption);
    window_.statusBar()->showMessage((back ? QStringLiteral("Undone") : QStringLiteral("Redone")) + caption +
                                         QStringLiteral(". The device is unchanged until the next write."),
                                     kNoteMs);
    updateTexts();
}

bool UndoCommands::eventFilter(QObject* watched, QEvent* event)
{
    // An edit box claims Ctrl+Z for its own text; once it has nothing of its own to undo
    // (the value was committed), the keys are the window's.
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only line edits on a page of this window are handled; every other event passes on untouched.
    if (edit == nullptr || edit->window() != &window_ || !insidePage(edit)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool undoKey = key->matches(QKeySequence::Undo);
    // Redo is tested only when the key is not Undo, so a key matching both is treated as Undo.
    const bool redoKey = !undoKey && isRedoKey(key);
    // Ignoring the override and returning true keeps the edit from claiming the key, so the
    // window's action runs. The texts are refreshed first so that its caption is current.
    if ((undoKey && !edit->isUndoAvailable()) || (redoKey && !edit->isRedoAvailable())) {
        updateTexts();
        event->ignore();
        return true;
    }
    return false;
}

void addUndoRedo(TEConfigForm& window, QMenu* menu)
{
    // Only an UndoCommands that is a direct child of the window is used; a window without one adds
    // no entries.
    if (auto* commands = window.findChild<UndoCommands*>(QString(), Qt::FindDirectChildrenOnly)) commands->addTo(menu);
}

}  // namespace app
