// Undo and Redo of the configuration's value changes in the main window:
// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y, and the entries "Undo <caption>" and
// "Redo <caption>" of the controls' context menus. The steps are the
// controller's history; a step goes back through the page's editing rules,
// and its control is shown with the focus. An edit box being typed into
// keeps its own Ctrl+Z for its text until its text has nothing to undo.
#pragma once

#include "controller/EditHistory.h"

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class TEConfigForm;

namespace app {

class UndoCommands : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kUndo = "Undo";
    static constexpr const char* kRedo = "Redo";

    explicit UndoCommands(TEConfigForm& window);
    ~UndoCommands() override;

    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    void undo();
    void redo();
    // "Undo Pulse width" and "Redo Pulse width" (disabled when there is nothing), for a context menu.
    void addTo(QMenu* menu);
    // What an entry or the status line calls the next step either way: "Undo Pulse width", or "Undo".
    QString textOf(controller::Direction direction) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void replay(controller::Direction direction);
    void updateTexts();

    TEConfigForm& window_;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
};

// The window's entries for a context menu of one of its controls (none before the window made them).
void addUndoRedo(TEConfigForm& window, QMenu* menu);

}  // namespace app
