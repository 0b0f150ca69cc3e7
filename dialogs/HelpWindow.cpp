/*
 * Keeps one guide window for the whole run and opens it at a section on request. showHelp checks
 * that the guide folder holds the contents page, then makes or reuses the window kept by
 * theWindow, asks it to show the section, and sets its modality by whether a modal dialog is open.
 * The window finds a section through sectionUrl: a page named after the section, else the first
 * page whose text carries the section as an id, else the contents. helpOnF1 gives a window an F1
 * action that calls showHelp with the section its callback returns at that moment.
 */
#include "dialogs/HelpWindow.h"

#include "platform/MessageSeam.h"
#include "platform/ProgramDirectory.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace dialogs {

namespace {

const char* const kTitle = "Setwright user guide";
const char* const kContents = "index.html";

// The QPointer turns null once the window, deleted on close, is destroyed, so showHelp then builds
// a new one.
QPointer<HelpWindow>& theWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

// The tooltip adds the key in the platform's own notation, such as "Back (Alt+Left)"; the object
// name is "Help" plus the text, as in "HelpBack".
QToolButton* navigationButton(const QString& text, const QString& tip, const QKeySequence& keys, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName("Help" + text);
    button->setText(text);
    button->setShortcut(keys);
    button->setToolTip(tip + " (" + keys.toString(QKeySequence::NativeText) + ")");
    button->setAccessibleName(text);
    button->setAccessibleDescription(tip);
    // StrongFocus lets the buttons be reached with Tab as well as by a click.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace

HelpWindow::HelpWindow(const QString& folder)
    : QWidget(nullptr, Qt::Window), folder_(folder)
{
    setWindowTitle(QString::fromLatin1(kTitle));
    setAccessibleName(QString::fromLatin1(kTitle));
    // A guide kept open beside the work must not keep the program running once the main window has gone.
    setAttribute(Qt::WA_QuitOnClose, false);

    back_ = navigationButton("Back", "Back to the page shown before", QKeySequence(Qt::ALT | Qt::Key_Left), this);
    forward_ = navigationButton("Forward", "Forward again", QKeySequence(Qt::ALT | Qt::Key_Right), this);
    home_ = navigationButton("Contents", "The guide's contents", QKeySequence(Qt::ALT | Qt::Key_Home), this);

    browser_ = new QTextBrowser(this);
    browser_->setAccessibleName("User guide page");
    // Relative links and images in the pages are resolved against the guide folder.
    browser_->setSearchPaths({folder_});
    // Links out of the guide (none lead anywhere the program needs) are left to the desktop's browser.
    browser_->setOpenExternalLinks(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(home_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);

    // Back and forward walk the browser's own history; historyChanged keeps the buttons' enabled
    // state in step with it.
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    // An empty section stands for the contents page.
    connect(home_, &QToolButton::clicked, this, [this] { showSection(QString()); });
    connect(browser_, &QTextBrowser::historyChanged, this, &HelpWindow::updateButtons);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        // The title follows the page's HTML title and falls back to the fixed title for a page
        // without one.
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QString::fromLatin1(kTitle) : title);
    });
    // Run once here because historyChanged has not fired yet, so the buttons match the empty
    // history from the start.
    updateButtons();
    resize(760, 640);
}

// Tries three ways in order. An empty section gives the contents page, or an empty URL when that
// page is absent. A file named after the section plus .html gives that page. Otherwise the pages
// are searched in name order for id="section", and the first match is returned with the section as
// its fragment; for example "scan" gives scan.html if it exists, else the first page holding
// id="scan", with #scan added.
QUrl HelpWindow::sectionUrl(const QString& folder, const QString& section)
{
    const QDir dir(folder);
    if (section.isEmpty()) return dir.exists(kContents) ? QUrl::fromLocalFile(dir.filePath(kContents)) : QUrl();
    if (dir.exists(section + ".html")) return QUrl::fromLocalFile(dir.filePath(section + ".html"));
    // A section inside a page: its heading carries the section's name as its id.
    const QRegularExpression anchor("id=\"" + QRegularExpression::escape(section) + "\"");
    for (const QString& name : dir.entryList({"*.html"}, QDir::Files, QDir::Name)) {
        QFile page(dir.filePath(name));
        // A page that cannot be opened is skipped, and the search goes on.
        if (!page.open(QIODevice::ReadOnly)) continue;
        if (!QString::fromUtf8(page.readAll()).contains(anchor)) continue;
        QUrl url = QUrl::fromLocalFile(dir.filePath(name));
        url.setFragment(section);
        return url;
    }
    return {};
}

bool HelpWindow::showSection(const QString& section)
{
    // An unknown section falls back to the contents, so false comes only when even the contents
    // page is missing.
    QUrl url = sectionUrl(folder_, section);
    if (url.isEmpty()) url = sectionUrl(folder_, QString());
    if (url.isEmpty()) return false;
    // The same page again with another anchor only scrolls; setSource would keep the old place.
    if (browser_->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment) &&
        url.hasFragment()) {
        browser_->setSource(url);
        browser_->scrollToAnchor(url.fragment());
    } else {
        browser_->setSource(url);
    }
    return true;
}

QString HelpWindow::shownSection() const
{
    const QUrl shown = browser_->source();
    // A page shown without a fragment gives its file name without extension: .../scan.html gives
    // "scan", the same name sectionUrl maps to that page.
    return shown.hasFragment() ? shown.fragment() : QFileInfo(shown.toLocalFile()).completeBaseName();
}

void HelpWindow::updateButtons()
{
    // Mirrors the browser's history into the two buttons.
    back_->setEnabled(browser_->isBackwardAvailable());
    forward_->setEnabled(browser_->isForwardAvailable());
}

QString guideFolder() { return QString::fromStdString(platform::programPath("guide")); }

bool showHelp(QWidget* from, const QString& section)
{
    (void)from;
    const QString folder = guideFolder();
    // Only the contents page is checked; a folder without it gets a warning naming the folder, and
    // nothing opens.
    if (!QFileInfo::exists(folder + "/" + kContents)) {
        platform::showMessage({"User guide",
                               "The user guide is not installed: " + QDir::toNativeSeparators(folder).toStdString() +
                                   " holds no guide.",
                               platform::MessageIcon::Warning, platform::MessageButtons::Ok});
        return false;
    }
    QPointer<HelpWindow>& window = theWindow();
    // A window opened on another folder is replaced, so it never shows pages from an old folder;
    // deleting a null QPointer does nothing.
    if (window == nullptr || QDir(window->folder()) != QDir(folder)) {
        delete window;
        window = new HelpWindow(folder);
        // Deleted on close, which clears the QPointer so the next call builds a fresh window.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->showSection(section);
    // A modal dialog (Save, New) blocks every other window: over one, the guide is modal itself, so it can be read,
    // scrolled and closed before going back to the dialog; otherwise it stays beside the work.
    QWidget* modal = QApplication::activeModalWidget();
    // The guide itself as the active modal widget does not count as a dialog behind it.
    const bool overModal = modal != nullptr && modal != window;
    // Modality is changed only when it differs from what is needed. The window is hidden first
    // because Qt applies a new modality only when the window is shown again.
    if ((window->windowModality() == Qt::ApplicationModal) != overModal) {
        window->hide();
        window->setWindowModality(overModal ? Qt::ApplicationModal : Qt::NonModal);
    }
    window->show();
    window->raise();
    window->activateWindow();
    // Focus goes to the page so the keys scroll it at once.
    window->browser()->setFocus();
    return true;
}

QAction* helpOnF1(QWidget* window, const QString& section)
{
    // Wraps the fixed section in a callback so both overloads share one path.
    return helpOnF1(window, [section] { return section; });
}

QAction* helpOnF1(QWidget* window, std::function<QString()> section)
{
    // An action of the window rather than a bare key, so a menu of the window can offer the guide under F1 too.
    auto* action = new QAction(QStringLiteral("User guide"), window);
    action->setObjectName("helpOnF1");
    // HelpContents is the platform's help key, F1 on most desktops; WindowShortcut lets it fire
    // anywhere in this window but not in other windows.
    action->setShortcut(QKeySequence::HelpContents);
    action->setShortcutContext(Qt::WindowShortcut);
    const QString hint = QStringLiteral("The user guide at what this window shows (%1)")
                             .arg(action->shortcut().toString(QKeySequence::NativeText));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window,
                     [window, section = std::move(section)] { showHelp(window, section()); });
    return action;
}

// Null when no window has been made yet or the last one was closed.
HelpWindow* openHelpWindow() { return theWindow(); }

}  // namespace dialogs
