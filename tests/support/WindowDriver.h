// Drives the main window the way a person does: a control gets the focus by a
// mouse click or by Tab, every key is one event delivered to whatever has the
// focus and followed by the event loop, pages are chosen in the navigation
// tree and commands by their tool-bar buttons. Messages and file choices are
// answered through the message seam. What a control shows is read back from
// the control itself, never from the value behind it.
#pragma once

#include "support/ScriptedMessages.h"

#include <QString>
#include <Qt>

#include <string>
#include <vector>

class QAction;
class QWidget;
class QTreeWidgetItem;
class TabView;
class TEConfigForm;

namespace testsupport {

class WindowDriver {
public:
    // Makes the window the active one, so that focus and keys reach it.
    explicit WindowDriver(TEConfigForm& window);

    TEConfigForm& window() { return window_; }
    // The window active again (after another window took the activation), its focus where it was.
    void activate();
    // Answers to the window's questions and the files it is given, in order.
    ScriptedMessages messages;

    // ---- Pages -----------------------------------------------------------------
    // The captions of the tree's page nodes, in tree order.
    std::vector<std::string> pageCaptions() const;
    // Clicks the page's node in the tree (scrolled into view first); false when there is none.
    bool openPage(const std::string& caption);
    // Opens the page that shows the parameter's control; false when no page does.
    bool openPageOf(const std::string& parameter);
    // The page shown, or null on the home page.
    TabView* shownPage() const;

    // ---- Controls ----------------------------------------------------------------
    // The control bound to the parameter on the shown page (of its current build), or null.
    QWidget* control(const std::string& parameter) const;
    // The choice button of the parameter with that index on the shown page, or null.
    QWidget* choice(const std::string& parameter, int index) const;
    // What the control shows: an edit's or picker's text, the caption of the checked choice
    // ("" when none is checked); a null control reads "<none>".
    static QString shows(const QWidget* control);
    QString shows(const std::string& parameter) const { return shows(control(parameter)); }
    // The index of the checked choice of the parameter on the shown page, -1 when none.
    int checkedChoice(const std::string& parameter) const;
    QWidget* focused() const;

    // ---- Focus -------------------------------------------------------------------
    // A left click in the middle of the control, scrolled into view first.
    void click(QWidget* control);
    // Presses Tab until the control has the focus; false when it never gets it.
    bool tabTo(QWidget* control, int maxPresses = 600);

    // ---- Keys, each to the widget that has the focus ----------------------------
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // One key event per character.
    void type(const QString& text);
    void type(const std::string& text) { type(QString::fromStdString(text)); }
    // Ctrl+A, then Delete.
    void clearField();
    // Ctrl+A, Delete and the new text, one key at a time.
    void retype(const QString& text);
    void undo() { key(Qt::Key_Z, Qt::ControlModifier); }
    void tab() { key(Qt::Key_Tab); }

    // ---- Commands ----------------------------------------------------------------
    // Clicks the action's tool-bar button; the focus stays where it was.
    void press(QAction* action);
    // Presses Write and says OK to its question.
    void write();
    // Presses Save, chooses the configuration file in the save-or-export question and saves
    // to `path`; true when the question came up and was answered.
    bool save(const std::string& path);
    // Presses Open and loads `path`, answering OK to a question about unsaved values.
    void load(const std::string& path);

    // Lets queued events run, deleted widgets go included.
    static void settle();

private:
    QTreeWidgetItem* nodeOf(const TabView* page) const;

    TEConfigForm& window_;
};

}  // namespace testsupport
