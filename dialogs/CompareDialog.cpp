/*
 * Lists configuration differences in a five-column tree and turns the user's picks into signals
 * for the owner. showDifferences rebuilds the rows, clears the cached column widths and fits them;
 * afterwards each viewport resize, caught by the event filter, refits from that cache. A chosen
 * row emits parameterChosen; Take this value, from the button or the row menu, emits takeRequested
 * with the selected names in list order, and showThisValue writes a taken value back into its rows
 * and recounts differing and taken rows.
 */
#include "dialogs/CompareDialog.h"

#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace dialogs {
namespace {

// The enumerators double as column indexes, and ColumnCount, last, is their number.
enum Column { MenuColumn, CaptionColumn, NameColumn, ThisColumn, OtherColumn, ColumnCount };

QString qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CompareDialog::CompareDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName("CompareDialog");
    setWindowTitle("Compare");
    dialogs::helpOnF1(this, dialogs::help::kCompare);
    resize(900, 480);
    auto* column = new QVBoxLayout(this);

    sides_ = new QLabel(this);
    sides_->setObjectName("compareSides");
    sides_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path wraps rather than widening the list past the screen it is placed on.
    sides_->setWordWrap(true);
    // An ignored horizontal size policy keeps the label's text width from setting the dialog's
    // minimum width.
    sides_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(sides_);

    table_ = new QTreeWidget(this);
    table_->setObjectName("compareTable");
    table_->setAccessibleName("Parameters that differ");
    table_->setAccessibleDescription("Double-click or Enter shows the parameter's control; "
                                     "Take this value puts the other value of the selected rows into this "
                                     "configuration.");
    table_->setColumnCount(ColumnCount);
    table_->setRootIsDecorated(false);
    table_->setAlternatingRowColors(true);
    table_->setUniformRowHeights(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets several rows be taken over at once.
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this, &CompareDialog::offerRowMenu);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->header()->setStretchLastSection(true);
    // A value cut short keeps its start and its unit; the whole text is in its tooltip.
    table_->setTextElideMode(Qt::ElideMiddle);
    // The viewport's resize events reach eventFilter, which refits the columns.
    table_->viewport()->installEventFilter(this);
    connect(table_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row, int) { choose(row); });
    column->addWidget(table_, 1);

    count_ = new QLabel(this);
    count_->setObjectName("compareCount");
    QFont bold = count_->font();
    bold.setBold(true);
    count_->setFont(bold);
    column->addWidget(count_);

    note_ = new QLabel(this);
    note_->setObjectName("compareNote");
    note_->setWordWrap(true);
    note_->hide();
    column->addWidget(note_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Neither button is auto-default, so no button becomes the default that Enter would press.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    take_ = buttons->addButton(QStringLiteral("&Take this value"), QDialogButtonBox::ActionRole);
    take_->setObjectName("btnTakeValue");
    take_->setAutoDefault(false);
    take_->setAccessibleName(QStringLiteral("Take this value"));
    take_->setAccessibleDescription(
        QStringLiteral("Puts the other value of the selected rows into this configuration, as an edit."));
    // Disabled until a row is selected; the selection signal below keeps it in step.
    take_->setEnabled(false);
    connect(take_, &QPushButton::clicked, this, &CompareDialog::takeSelected);
    connect(table_, &QTreeWidget::itemSelectionChanged, this,
            [this] { take_->setEnabled(!table_->selectedItems().isEmpty()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

void CompareDialog::showDifferences(const std::vector<configdiff::Difference>& differences,
                                    const std::string& thisLabel, const std::string& otherLabel,
                                    const std::string& otherHead)
{
    using Side = configdiff::Difference::Side;
    sides_->setText(QStringLiteral("This: %1\nOther: %2").arg(qt(thisLabel), qt(otherLabel)));
    table_->clear();
    table_->setHeaderLabels({"Menu", "Caption", "Parameter", "This configuration", qt(otherHead)});
    for (const configdiff::Difference& d : differences) {
        auto* row = new QTreeWidgetItem(table_);
        row->setText(MenuColumn, qt(d.menu));
        row->setText(CaptionColumn, qt(d.caption));
        row->setText(NameColumn, qt(d.name));
        // A side that lacks the parameter shows the no-such-parameter text instead of an empty
        // value.
        row->setText(ThisColumn, qt(d.side == Side::OtherOnly ? configdiff::kNoSuchParameter : d.thisValue));
        row->setText(OtherColumn, qt(d.side == Side::ThisOnly ? configdiff::kNoSuchParameter : d.otherValue));
        for (int c = 0; c < ColumnCount; ++c) {
            // Each cell's full text is also its tooltip and accessible text, since the column may
            // elide it.
            row->setToolTip(c, row->text(c));
            row->setData(c, Qt::AccessibleTextRole, row->text(c));
        }
        // A value only one side has is no value of the other: in italics, not by colour alone.
        const int absent = d.side == Side::OtherOnly ? ThisColumn : d.side == Side::ThisOnly ? OtherColumn : -1;
        if (absent >= 0) {
            QFont italic = row->font(absent);
            italic.setItalic(true);
            row->setFont(absent, italic);
        }
    }
    // Clearing the cache makes fitColumns measure the new rows instead of the last list's.
    wantedWidths_.clear();
    fitColumns();
    count_->setText(qt(configdiff::countText(differences.size())));
    note_->hide();
    // The first row becomes current so keyboard navigation and Enter start from it.
    if (table_->topLevelItemCount() > 0) table_->setCurrentItem(table_->topLevelItem(0));
    table_->setFocus();
}

void CompareDialog::setNote(const QString& text)
{
    note_->setText(text);
    note_->setVisible(!text.isEmpty());
}

void CompareDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter on a row has chosen it already (the table's activation); it must not
    // go on to a default button that would close the list.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CompareDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_->viewport() && event->type() == QEvent::Resize) fitColumns();
    return QDialog::eventFilter(watched, event);
}

void CompareDialog::fitColumns()
{
    QHeaderView* header = table_->header();
    std::vector<int>& wanted = wantedWidths_;
    if (wanted.empty()) {
        // Polishing first makes the size hints use the style and font the table will really have.
        table_->ensurePolished();
        for (int c = 0; c < ColumnCount; ++c) {
            // The header's hint is the starting point, so a column's wanted width is never less
            // than its title's.
            int width = header->sectionSizeHint(c);
            for (int r = 0; r < table_->topLevelItemCount(); ++r)
                width = std::max(width, table_->sizeHintForIndex(table_->model()->index(r, c)).width());
            wanted.push_back(width);
        }
    }
    // The widest width every column may have so that all fit: the narrow ones are
    // taken whole, from the narrowest, while what is left still covers them.
    std::vector<int> ascending = wanted;
    std::sort(ascending.begin(), ascending.end());
    int left = table_->viewport()->width();
    // If every column fits, widest stays the full viewport width and each column gets its wanted
    // width.
    int widest = left;
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        const int sharing = static_cast<int>(ascending.size() - i);
        // Example: a viewport of 600 and wanted widths 50, 80, 100, 300 and 400 take 50, 80 and
        // 100 whole, leaving 370; 300 for each of the last two exceeds it, so both get 185.
        if (ascending[i] * sharing > left) {
            widest = left / sharing;
            break;
        }
        left -= ascending[i];
    }
    for (int c = 0; c < ColumnCount; ++c)
        table_->setColumnWidth(c, std::max(std::min(wanted[c], widest), header->minimumSectionSize()));
}

void CompareDialog::showThisValue(const QString& name, const QString& value)
{
    for (int r = 0; r < table_->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = table_->topLevelItem(r);
        // Every row with this name is updated, not just the first.
        if (row->text(NameColumn) != name) continue;
        row->setText(ThisColumn, value);
        row->setToolTip(ThisColumn, value);
        row->setData(ThisColumn, Qt::AccessibleTextRole, value);
        // Taking the name column's font clears the italics an absent value had.
        row->setFont(ThisColumn, row->font(NameColumn));
        // The UserRole flag marks the row as taken over, for the count below.
        row->setData(ThisColumn, Qt::UserRole, true);
    }
    // The count says what differs now, and how many rows were taken over since the comparison.
    int differing = 0;
    int taken = 0;
    for (int r = 0; r < table_->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* row = table_->topLevelItem(r);
        // Rows are compared by their shown texts, so a taken row whose value now matches no longer
        // counts as differing.
        if (row->text(ThisColumn) != row->text(OtherColumn)) ++differing;
        if (row->data(ThisColumn, Qt::UserRole).toBool()) ++taken;
    }
    const QString takenText =
        taken == 1 ? QStringLiteral(" 1 value taken over.") : QStringLiteral(" %1 values taken over.").arg(taken);
    count_->setText(qt(configdiff::countText(static_cast<std::size_t>(differing))) + takenText);
}

void CompareDialog::takeSelected()
{
    QStringList names;
    // In the list's order, not the order the rows were selected in.
    for (int r = 0; r < table_->topLevelItemCount(); ++r)
        if (table_->topLevelItem(r)->isSelected()) names << table_->topLevelItem(r)->text(NameColumn);
    // Nothing is emitted when no row is selected.
    if (!names.isEmpty()) emit takeRequested(names);
}

void CompareDialog::offerRowMenu(const QPoint& at)
{
    if (table_->selectedItems().isEmpty()) return;
    auto* menu = new QMenu(table_);
    // The menu deletes itself once closed, so each right-click creates a fresh one without piling
    // them up.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* take = menu->addAction(QStringLiteral("Take this value"));
    take->setObjectName("menuTakeValue");
    connect(take, &QAction::triggered, this, &CompareDialog::takeSelected);
    // The signal's position is in viewport coordinates, which is why the viewport maps it to the
    // screen.
    menu->popup(table_->viewport()->mapToGlobal(at));
}

void CompareDialog::choose(const QTreeWidgetItem* row)
{
    // An activation with no row emits nothing.
    if (row != nullptr) emit parameterChosen(row->text(NameColumn));
}

}  // namespace dialogs
