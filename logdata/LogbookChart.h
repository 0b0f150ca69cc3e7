// A logbook's numeric columns as lines over the records' date and time (Qt
// Charts): a check box per series, zoom by dragging a rectangle (right click
// zooms out again), the count of records left out below the chart, and
// "Save picture" as PNG. Only what is drawn is thinned to the pixels it has;
// the data keep every record, and a zoom draws the records of its range anew.
#pragma once

#include "logdata/LogbookRecords.h"

#include <QImage>
#include <QWidget>

#include <vector>

class QCheckBox;
class QDateTimeAxis;
class QHBoxLayout;
class QLabel;
class QLineSeries;
class QPushButton;
class QValueAxis;
class QChart;
class QChartView;

namespace logdata {

class LogbookChartView : public QWidget {
    Q_OBJECT
public:
    explicit LogbookChartView(QWidget* parent = nullptr);

    void setData(ChartData data);
    const ChartData& data() const { return data_; }
    // Shows only the series named (all when the list is empty).
    void showSeries(const QStringList& names);
    QStringList shownSeries() const;
    // The points drawn for `series` now (after thinning), for a look at what the chart holds.
    int drawnPoints(int series) const;
    QChart* chart() const { return chart_; }
    QChartView* chartView() const { return view_; }
    QLabel* leftOutLabel() const { return leftOut_; }
    QPushButton* savePictureButton() const { return save_; }

    // The chart as it is drawn now, as "Save picture" writes it.
    QImage picture() const;
    // Asks for the file through the message seam and writes the PNG; false when cancelled or failed (said).
    bool savePicture();
    // The file name "Save picture" proposes (the readout's, ending ".png").
    void setPictureName(const QString& name) { pictureName_ = name; }

private:
    void rebuildSeries();
    void redrawVisible();
    void fitValueAxis();
    void tidyValueAxis();

    ChartData data_;
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QDateTimeAxis* timeAxis_ = nullptr;
    QValueAxis* valueAxis_ = nullptr;
    std::vector<QLineSeries*> lines_;
    std::vector<QCheckBox*> boxes_;
    QHBoxLayout* boxRow_ = nullptr;
    QLabel* leftOut_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* whole_ = nullptr;
    bool redrawing_ = false;
    bool tidying_ = false;
    bool valuesNonNegative_ = true;
    QString pictureName_;
};

// The chart of `data` with `series` shown (all when empty), drawn without a
// window into a picture of `size`: what the command line writes.
QImage chartPicture(const ChartData& data, const QStringList& series, const QSize& size);

// The picture as PNG bytes.
QByteArray pngBytes(const QImage& image);

}  // namespace logdata
