// The user guide inside the program: one window for the whole run, showing the
// guide's HTML pages (built from docs/guide/ into guide/ beside lib/ and img/)
// with back, forward and contents, so a field engineer needs no browser.
// Every window opens it at its own section with F1.
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QAction;
class QTextBrowser;
class QToolButton;

namespace dialogs {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& folder);

    // Shows the section whose anchor is `section` (a page's name is its first
    // section's anchor); an unknown section shows the contents. False when the
    // folder holds no guide.
    bool showSection(const QString& section);
    QTextBrowser* browser() const { return browser_; }
    // The section shown: the anchor gone to, else the page's name.
    QString shownSection() const;
    const QString& folder() const { return folder_; }

    // The page and anchor of `section` in the guide in `folder`; an empty URL when no page has it.
    static QUrl sectionUrl(const QString& folder, const QString& section);

private:
    void updateButtons();

    QString folder_;
    QTextBrowser* browser_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
    QToolButton* home_ = nullptr;
};

// The folder the guide is found in: guide/ in the program's folder.
QString guideFolder();

// Opens the one help window at `section`, or brings it to the front there.
// When the guide is not installed, says so and where it was looked for, and
// returns false. `from` is the window F1 was pressed in.
bool showHelp(QWidget* from, const QString& section);

// F1 anywhere in `window` (its dialogs' own F1 aside) opens the guide at `section`. The action returned is
// the window's (it owns it) and carries the key.
QAction* helpOnF1(QWidget* window, const QString& section);
// The same for a window whose section depends on what it shows (the main window's page): asked at each F1.
QAction* helpOnF1(QWidget* window, std::function<QString()> section);

// The help window when one is open, for the tests.
HelpWindow* openHelpWindow();

}  // namespace dialogs
