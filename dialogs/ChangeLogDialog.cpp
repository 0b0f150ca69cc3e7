/*
 * Shows a change-log file as a table and keeps it current: showLog points a QFileSystemWatcher at
 * one path, and each change it reports calls reload, which rereads and reparses the whole file.
 * Columns start from the header line the program writes, rows are listed in file order with the
 * last one selected, and while the dialog is hidden the window widens to fit the columns.
 */
#include "dialogs/ChangeLogDialog.h"

#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"
#include "controller/ChangeLog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dialogs {

ChangeLogDialog::ChangeLogDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName("ChangeLogDialog");
    helpOnF1(this, dialogs::help::kChangeLog);
    resize(960, 460);
    auto* column = new QVBoxLayout(this);

    place_ = new QLabel(this);
    place_->setObjectName("changeLogPlace");
    place_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(place_);

    table_ = new QTableWidget(this);
    table_->setObjectName("changeLogTable");
    table_->setAccessibleName("Change log");
    table_->setAccessibleDescription("Every parameter sent to the instrument, newest last.");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    // Rows are only as tall as one line of text plus a small margin.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(table_, 1);

    count_ = new QLabel(this);
    count_->setObjectName("changeLogCount");
    column->addWidget(count_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);

    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &ChangeLogDialog::reload);
}

void ChangeLogDialog::showLog(const std::string& path, const QString& instrument)
{
    // Only one file is watched at a time: the previous log's path is dropped before the new one is
    // added.
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    path_ = path;
    setWindowTitle("Change log of " + instrument);
    place_->setText(QString::fromStdString(path));
    watcher_->addPath(QString::fromStdString(path));
    reload();
}

void ChangeLogDialog::reload()
{
    QFile file(QString::fromStdString(path_));
    std::vector<std::vector<std::string>> rows;
    // A file that cannot be opened leaves no rows, so the table empties and the count reads 0.
    if (file.open(QIODevice::ReadOnly)) rows = changelog::rowsOf(file.readAll().toStdString());
    // The column names the program writes; a file whose first line was lost still reads under them.
    std::vector<std::string> heads = changelog::rowsOf(changelog::headerLine()).front();
    // A leading header row is dropped only when it matches the expected names exactly; otherwise
    // it stays as data.
    if (!rows.empty() && rows.front() == heads) rows.erase(rows.begin());

    table_->clearContents();
    table_->setColumnCount(static_cast<int>(heads.size()));
    QStringList labels;
    for (const std::string& head : heads) labels << QString::fromStdString(head);
    table_->setHorizontalHeaderLabels(labels);
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const std::vector<std::string>& row = rows[static_cast<std::size_t>(r)];
        // A row with more fields than there are names gets extra, unnamed columns.
        if (static_cast<int>(row.size()) > table_->columnCount()) table_->setColumnCount(static_cast<int>(row.size()));
        for (int c = 0; c < static_cast<int>(row.size()); ++c)
            table_->setItem(r, c, new QTableWidgetItem(QString::fromStdString(row[static_cast<std::size_t>(c)])));
    }
    table_->resizeColumnsToContents();
    // Once the dialog is shown, the width the user gave the window is left alone.
    if (!isVisible()) widenToColumns();
    count_->setText(rows.size() == 1 ? QStringLiteral("1 parameter sent, newest last.")
                                     : QStringLiteral("%1 parameters sent, newest last.").arg(rows.size()));
    if (!rows.empty()) {
        // The newest entry is selected and scrolled into view, so a write made while the dialog is
        // open is seen at once.
        table_->setCurrentCell(static_cast<int>(rows.size()) - 1, 0);
        table_->scrollToBottom();
    }
    // A file that was replaced is watched anew.
    if (watcher_->files().isEmpty() && file.exists()) watcher_->addPath(file.fileName());
}

void ChangeLogDialog::widenToColumns()
{
    // The result column comes last: a window opened narrower than the columns hides it behind a scroll bar.
    // The stretched last column falls back to the default width, not its own, when the window is narrow.
    const QHeaderView* heads = table_->horizontalHeader();
    const int last = heads->logicalIndex(heads->count() - 1);
    // Example: sections of 120, 200 and a last one of 60 with a default of 100 give 120 + 200 +
    // 100 = 420.
    const int columns = heads->length() - heads->sectionSize(last) +
                        std::max(heads->sectionSize(last), heads->defaultSectionSize());
    const QMargins margins = layout()->contentsMargins();
    int wanted = columns + 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width() +
                 margins.left() + margins.right();
    // No wider than a screen that holds the usual size; on a smaller one the window manager places it.
    const int screenWidth = screen() != nullptr ? screen()->availableGeometry().width() : wanted;
    // The cap applies only when the screen is at least as wide as the window already is, and the
    // window is only ever widened.
    if (screenWidth >= width()) wanted = std::min(wanted, screenWidth);
    if (wanted > width()) resize(wanted, height());
}

}  // namespace dialogs
