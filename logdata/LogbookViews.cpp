#include "logdata/LogbookViews.h"

#include "logdata/LogbookChart.h"
#include "logdata/LogbookTableModel.h"

#include <QHeaderView>
#include <QTabBar>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace logdata {

LogbookViews::LogbookViews(QWidget* textPage, const QStringList* lines, QWidget* parent)
    : QTabWidget(parent), lines_(lines)
{
    setObjectName(QStringLiteral("tabViews"));
    model_ = new LogbookTableModel(this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(LogbookTableModel::kSortRole);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("tblRecords"));
    table_->setAccessibleName(QStringLiteral("Logbook records"));
    table_->setModel(sorted_);
    table_->setSortingEnabled(true);
    table_->sortByColumn(-1, Qt::AscendingOrder);  // the device's order until the user clicks a heading
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);
    chart_ = new LogbookChartView(this);

    addTab(textPage, QStringLiteral("&Text"));
    addTab(table_, QStringLiteral("T&able"));
    addTab(chart_, QStringLiteral("C&hart"));
    setAccessibleName(QStringLiteral("Logbook views"));
    tabBar()->setAccessibleName(QStringLiteral("Logbook views"));
    connect(this, &QTabWidget::currentChanged, this, [this](int page) { refresh(page); });
    refreshLater_.setSingleShot(true);
    refreshLater_.setInterval(300);
    connect(&refreshLater_, &QTimer::timeout, this, [this] { refresh(currentIndex()); });
}

void LogbookViews::linesChanged()
{
    tableStale_ = true;
    chartStale_ = true;
    // Line by line during a readout: the page in view follows a few times a second, not per record.
    if (currentIndex() != TextPage && !refreshLater_.isActive()) refreshLater_.start();
}

void LogbookViews::refresh(int page)
{
    if (page == TablePage && tableStale_) {
        model_->setTable(tableOf(*lines_));
        // Column widths from the heading and the first rows, not from every one of ten thousand records.
        table_->horizontalHeader()->setResizeContentsPrecision(50);
        table_->resizeColumnsToContents();
        tableStale_ = false;
    }
    if (page == ChartPage && chartStale_) {
        // The table holds the records already when it is up to date.
        chart_->setData(chartDataOf(tableStale_ ? tableOf(*lines_) : model_->table()));
        chartStale_ = false;
    }
}

}  // namespace logdata
