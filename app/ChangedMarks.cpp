/*
 * Puts the count of changed values in the window's status bar and keeps it, and each page's tree
 * node, current through the signals of every page passed to watch. An application-wide event
 * filter takes over context menus inside the window. Over the navigation tree it offers the revert
 * of a page. Over a page it offers the revert of one value and of the page, then undo and redo.
 * Returning true from the filter consumes the event once a menu is shown. Returning false leaves
 * the widget's own menu, or none, in place. The destructor removes the filter.
 */
#include "app/ChangedMarks.h"

#include "app/Configform.h"
#include "app/NotReadNode.h"
#include "app/UndoCommands.h"
#include "controller/ChangedValues.h"
#include "pages/Tabviewclass.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTreeWidget>

namespace app {
namespace {

// How long a note stays in the line below the pages.
constexpr int kNoteMs = 15000;

// Walks up the parents, the widget itself first, and returns the nearest TabView, or null when the
// widget lies on no page.
TabView* pageHolding(QWidget* widget)
{
    for (QWidget* at = widget; at != nullptr; at = at->parentWidget())
        if (auto* page = qobject_cast<TabView*>(at)) return page;
    return nullptr;
}

// The control or box of a parameter that `widget` is part of, or null for the page's background.
QWidget* boundPart(const TabView& page, QWidget* widget)
{
    // The walk stops at the page itself, so a click on the page's background yields null rather
    // than the page.
    for (QWidget* at = widget; at != nullptr && at != &page; at = at->parentWidget())
        if (page.parameterOf(at) != nullptr) return at;
    return nullptr;
}

// Used by both the tree menu and the page menu; the item is disabled when the page holds no
// changes.
QAction* addRevertPage(QMenu* menu, TabView* page)
{
    QAction* revertPage = menu->addAction(QString::fromLatin1(ChangedMarks::kRevertPage));
    revertPage->setEnabled(page->changedCount() > 0);
    // With the page as context, the connection is dropped if the page is destroyed before the item
    // is chosen.
    QObject::connect(revertPage, &QAction::triggered, page, [page] {
        // The caption is held on the controller's history while the page's changed parameters are
        // reverted.
        const controller::EditHistory::Caption caption(page->controller()->history(), "revert of " + page->caption());
        page->RevertValues(changes::changedParameters(*page->controller(), page->menuNumber()));
    });
    return revertPage;
}

}  // namespace

ChangedMarks::ChangedMarks(TEConfigForm& window) : QObject(&window), window_(window)
{
    // statusBar() creates the window's status bar if it has none.
    noteLine_ = window.statusBar();
    noteLine_->setObjectName("noteLine");
    noteLine_->setAccessibleName(QStringLiteral("Notes"));
    noteLine_->setSizeGripEnabled(false);
    // At the notes line's right end, where it never takes room from the model's text in the
    // identification area (which may go on with " - Please save configuration").
    auto* cell = new QWidget(noteLine_);
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 8, 0);
    line->setSpacing(6);
    countCaption_ = new QLabel(QStringLiteral("Changes:"), cell);
    countCaption_->setObjectName("lblChangeslbl");
    count_ = new QLabel(QStringLiteral("none"), cell);
    count_->setObjectName("lblChanges");
    count_->setAccessibleName(QStringLiteral("Changes since the last read or load"));
    countCaption_->setBuddy(count_);
    line->addWidget(countCaption_);
    line->addWidget(count_);
    noteLine_->addPermanentWidget(cell);
    // Installed on the application, because context menu events go to the innermost widget under
    // the pointer, and a page has many such widgets.
    qApp->installEventFilter(this);
    showTotal();
}

ChangedMarks::~ChangedMarks() { qApp->removeEventFilter(this); }

void ChangedMarks::watch(TabView* page)
{
    // A page's new count updates its own tree node and then the window's total.
    connect(page, &TabView::changedCountChanged, this, [this, page](int count) {
        showChangedCount(window_.navigationTree, page, count);
        showTotal();
    });
    // A limit note stays in the status bar for kNoteMs, 15 seconds, unless replaced sooner.
    connect(page, &TabView::limitApplied, this, [this](const QString& note) { noteLine_->showMessage(note, kNoteMs); });
}

void ChangedMarks::showTotal()
{
    if (count_ == nullptr) return;
    // With no pages built there is no configuration, so the caption and count are hidden. For
    // example, 3 changed parameters show "3" in bold, and 0 shows "none" in plain type.
    const bool configuration = !window_.pages().empty();
    const std::size_t total = configuration ? changes::changedParameters(window_.dataController).size() : 0;
    count_->setText(total == 0 ? QStringLiteral("none") : QString::number(total));
    QFont font = count_->font();
    font.setBold(total > 0);
    count_->setFont(font);
    countCaption_->setVisible(configuration);
    count_->setVisible(configuration);
}

bool ChangedMarks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Widgets of other windows, dialogs included, keep their own menus.
    if (widget->window() != &window_) return false;
    auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    // The keyboard asks the tree itself, the mouse its viewport.
    if (widget == window_.navigationTree->viewport() || widget == window_.navigationTree) return offerTreeMenu(menuEvent);
    return offerPageMenu(widget, menuEvent);
}

bool ChangedMarks::offerTreeMenu(QContextMenuEvent* event)
{
    QTreeWidget* tree = window_.navigationTree;
    // A keyboard request uses the current node, and a mouse request uses the node under the
    // pointer. A node whose UserRole data holds no TabView gets no menu here.
    QTreeWidgetItem* node = event->reason() == QContextMenuEvent::Keyboard ? tree->currentItem() : tree->itemAt(event->pos());
    auto* page = node != nullptr ? qobject_cast<TabView*>(node->data(0, Qt::UserRole).value<QObject*>()) : nullptr;
    if (page == nullptr) return false;
    auto* menu = new QMenu(tree);
    // The popup does not block, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    addRevertPage(menu, page);
    // A keyboard menu opens at the centre of the node's rectangle, mapped to screen coordinates.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? tree->viewport()->mapToGlobal(tree->visualItemRect(node).center())
                          : event->globalPos();
    menu->popup(at);
    return true;
}

bool ChangedMarks::offerPageMenu(QWidget* target, QContextMenuEvent* event)
{
    TabView* page = pageHolding(target);
    if (page == nullptr) return false;
    QWidget* part = boundPart(*page, target);
    auto* edit = qobject_cast<QLineEdit*>(target);
    // An edit keeps its own entries (cut, copy, paste) above the reverts.
    QMenu* menu = edit != nullptr ? edit->createStandardContextMenu() : new QMenu(target);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (edit != nullptr) menu->addSeparator();
    if (part != nullptr) {
        // boundPart only returns a widget for which parameterOf is non-null, so parameter is set
        // here.
        const Parameter* parameter = page->parameterOf(part);
        QAction* revertValue = menu->addAction(QString::fromLatin1(kRevertValue));
        // Enabled only when this value differs from the one read.
        revertValue->setEnabled(changes::isChanged(*parameter));
        // Found again when chosen: the page may have been rebuilt meanwhile.
        connect(revertValue, &QAction::triggered, page, [page, name = parameter->name] {
            Parameter* chosen = page->controller()->FindParameter(name);
            if (chosen == nullptr) return;
            // The history caption carries the parameter's text and name.
            const controller::EditHistory::Caption caption(page->controller()->history(), chosen->text, name);
            page->RevertValues({chosen});
        });
    }
    addRevertPage(menu, page);
    menu->addSeparator();
    // Undo and redo follow the reverts, after a separator.
    addUndoRedo(window_, menu);
    menu->popup(event->globalPos());
    return true;
}

}  // namespace app
