// Ctrl+F in the main window: a field over the pages that finds a parameter by
// its caption, its name, its unit or the value its control shows, lists the
// matches as the user types, and goes to the control of the one chosen
// (Enter or a double click): its page comes up and the control has the focus.
#pragma once

#include <QFrame>

#include <string>

class QAction;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class TEConfigForm;

namespace app {

class FindField : public QFrame {
    Q_OBJECT

public:
    explicit FindField(TEConfigForm& window);

    // Shows the field over the pages with the focus in it, its text selected.
    void open();
    // The matches listed anew for the text in the field.
    void listMatches();
    // Goes to the control of a listed match; false when it is no longer there.
    bool goTo(QListWidgetItem* match);

    // The window's Find command (Ctrl+F).
    QAction* action() const { return action_; }
    QLineEdit* field() const { return field_; }
    QListWidget* matches() const { return matches_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void fitToMatches();

    TEConfigForm& window_;
    QLineEdit* field_ = nullptr;
    QListWidget* matches_ = nullptr;
    QAction* action_ = nullptr;
};

}  // namespace app
