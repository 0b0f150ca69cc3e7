// The three views of one readout in the log data window: the text as it is
// saved, a sortable table of the records and a chart of their numbers. The
// table and the chart are made from the readout's lines when they are looked
// at, once per change of the lines, so a readout in progress costs them nothing.
#pragma once

#include <QStringList>
#include <QTabWidget>
#include <QTimer>

class QPlainTextEdit;
class QSortFilterProxyModel;
class QTableView;

namespace logdata {

class LogbookChartView;
class LogbookTableModel;

class LogbookViews : public QTabWidget {
    Q_OBJECT
public:
    enum Page { TextPage = 0, TablePage = 1, ChartPage = 2 };

    // `textPage` holds the window's data area (the header line over the text); `lines` the readout's lines it
    // shows. The lines are not owned.
    LogbookViews(QWidget* textPage, const QStringList* lines, QWidget* parent = nullptr);

    // The lines changed: the table and the chart are made again when next shown.
    void linesChanged();
    // Brings the page `page` up to date with the lines now.
    void refresh(int page);

    QTableView* tableView() const { return table_; }
    LogbookTableModel* tableModel() const { return model_; }
    LogbookChartView* chartView() const { return chart_; }

private:

    const QStringList* lines_;
    QTableView* table_ = nullptr;
    LogbookTableModel* model_ = nullptr;
    QSortFilterProxyModel* sorted_ = nullptr;
    LogbookChartView* chart_ = nullptr;
    bool tableStale_ = true;
    bool chartStale_ = true;
    QTimer refreshLater_;
};

}  // namespace logdata
