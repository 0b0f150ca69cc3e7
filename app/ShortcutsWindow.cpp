/*
 * Builds a dialog that lists another window's keys. The constructor lays out a two-column tree, a
 * note and a Close button once. Each call of showKeys clears the tree, refills it from
 * shortcutsOf, greys the rows whose command is disabled, and brings the dialog forward with focus
 * in the list.
 */
#include "app/ShortcutsWindow.h"

#include "app/ShortcutList.h"
#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace app {

// The listed window is the dialog's parent, so the dialog is deleted with it and the reference in
// keysOf_ is valid for the dialog's whole life.
ShortcutsWindow::ShortcutsWindow(QWidget& keysOf) : QDialog(&keysOf), keysOf_(keysOf)
{
    setObjectName("ShortcutsWindow");
    setWindowTitle("Keyboard shortcuts");
    dialogs::helpOnF1(this, dialogs::help::kShortcuts);
    auto* column = new QVBoxLayout(this);

    list_ = new QTreeWidget(this);
    list_->setObjectName("shortcutList");
    list_->setAccessibleName("Keyboard shortcuts");
    list_->setAccessibleDescription("The keys of the main window and the command each runs.");
    list_->setColumnCount(2);
    list_->setHeaderLabels({"Keys", "Command"});
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setStretchLastSection(true);
    column->addWidget(list_, 1);

    note_ = new QLabel("A grey command cannot be used now: its key does nothing until it can.", this);
    note_->setObjectName("shortcutNote");
    note_->setWordWrap(true);
    column->addWidget(note_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(460, 420);
}

void ShortcutsWindow::showKeys()
{
    list_->clear();
    for (const ShortcutRow& row : shortcutsOf(keysOf_)) {
        auto* item = new QTreeWidgetItem(list_, {row.keys, row.command});
        item->setDisabled(!row.available);
    }
    // The column is first fitted to the longest key text, then widened by 24 pixels so that the
    // keys do not run into the command column.
    list_->resizeColumnToContents(0);
    list_->setColumnWidth(0, list_->columnWidth(0) + 24);
    // With the first row current, the arrow keys work from the top at once. An empty list is left
    // with no current item.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    show();
    raise();
    activateWindow();
    list_->setFocus();
}

}  // namespace app
