/*
 * Shows a readout's number columns as lines over time, with one check box per column, a
 * whole-range button and picture saving. setData replaces the data and the boxes, and
 * rebuildSeries makes a line for each checked box and sets the time axis to all the data.
 * redrawVisible fills those lines from the records inside the time axis range, thinned, and runs
 * again on each zoom. fitValueAxis sets the value range from the shown columns, and tidyValueAxis
 * keeps it on round values and off negative numbers where none occur. chartPicture lays the same
 * widget out off screen to give the command-line tool its picture.
 */
#include "logdata/LogbookChart.h"

#include "platform/AtomicFile.h"
#include "platform/MessageSeam.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

namespace logdata {
namespace {

// Points drawn per series at most: two per pixel column of a wide window.
constexpr int kDrawnBuckets = 1600;

// The points of [first, last) thinned to the lowest and highest value of each
// bucket in their time order, so a peak never vanishes from the line.
QList<QPointF> thinned(const std::vector<qint64>& times, const std::vector<double>& values, std::size_t first,
                       std::size_t last)
{
    QList<QPointF> points;
    const std::size_t count = last - first;
    // Up to 3200 points are drawn as they are, since thinning keeps two per bucket and would save
    // nothing.
    if (count <= static_cast<std::size_t>(2 * kDrawnBuckets)) {
        points.reserve(static_cast<qsizetype>(count));
        for (std::size_t i = first; i < last; ++i) points.append(QPointF(double(times[i]), values[i]));
        return points;
    }
    points.reserve(2 * kDrawnBuckets);
    for (int bucket = 0; bucket < kDrawnBuckets; ++bucket) {
        // With 10000 points the bucket bounds fall at 0, 6, 12, 18, 25, …, so each bucket holds 6
        // or 7 points.
        const std::size_t from = first + count * static_cast<std::size_t>(bucket) / kDrawnBuckets;
        const std::size_t to = first + count * static_cast<std::size_t>(bucket + 1) / kDrawnBuckets;
        if (from >= to) continue;
        std::size_t low = from;
        std::size_t high = from;
        for (std::size_t i = from; i < to; ++i) {
            if (values[i] < values[low]) low = i;
            if (values[i] > values[high]) high = i;
        }
        // The lower index goes first to keep the time order; a bucket whose values are all equal
        // gives one point.
        points.append(QPointF(double(times[std::min(low, high)]), values[std::min(low, high)]));
        if (low != high) points.append(QPointF(double(times[std::max(low, high)]), values[std::max(low, high)]));
    }
    return points;
}

}  // namespace

LogbookChartView::LogbookChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LogbookChartView"));
    chart_ = new QChart;
    chart_->legend()->setAlignment(Qt::AlignBottom);
    timeAxis_ = new QDateTimeAxis(chart_);
    timeAxis_->setFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    timeAxis_->setTitleText(QStringLiteral("Date and time"));
    // Qt Charts sizes a date axis that has no range yet (both ends at 1970) to nothing, and a
    // range that comes later does not size it anew: the axis would stay without labels, title
    // and grid when the chart is laid out before its records arrive, as on a tab not yet
    // opened. So the axis shows only with a range; showing it measures it again.
    timeAxis_->setVisible(false);
    valueAxis_ = new QValueAxis(chart_);
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    chart_->addAxis(valueAxis_, Qt::AlignLeft);
    view_ = new QChartView(chart_, this);
    view_->setObjectName(QStringLiteral("chartView"));
    view_->setAccessibleName(QStringLiteral("Logbook chart"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setRubberBand(QChartView::RectangleRubberBand);

    boxRow_ = new QHBoxLayout;
    leftOut_ = new QLabel(this);
    leftOut_->setObjectName(QStringLiteral("lblLeftOut"));
    whole_ = new QPushButton(QStringLiteral("&Whole range"), this);
    whole_->setObjectName(QStringLiteral("btnWholeRange"));
    whole_->setToolTip(QStringLiteral("Drag a rectangle to zoom in; a right click zooms out."));
    save_ = new QPushButton(QStringLiteral("Save &picture"), this);
    save_->setObjectName(QStringLiteral("btnSavePicture"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(leftOut_, 1);
    bottom->addWidget(whole_);
    bottom->addWidget(save_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(boxRow_);
    layout->addWidget(view_, 1);
    layout->addLayout(bottom);

    // A zoom changes the time range, and the redraw then takes the finer detail of the narrower
    // window from the full data.
    connect(timeAxis_, &QDateTimeAxis::rangeChanged, this, [this] { redrawVisible(); });
    // A zoom by rectangle or right click sets any range: the ticks still fall on round values.
    connect(valueAxis_, &QValueAxis::rangeChanged, this, [this] { tidyValueAxis(); });
    connect(whole_, &QPushButton::clicked, this, [this] {
        chart_->zoomReset();
        rebuildSeries();
    });
    connect(save_, &QPushButton::clicked, this, [this] { savePicture(); });
}

void LogbookChartView::setData(ChartData data)
{
    data_ = std::move(data);
    // Deleting a box also takes it out of boxRow_.
    for (QCheckBox* box : boxes_) delete box;
    boxes_.clear();
    for (const ChartSeries& series : data_.series) {
        auto* box = new QCheckBox(series.name, this);
        box->setObjectName(QStringLiteral("cbSeries_") + series.name);
        box->setChecked(true);
        boxRow_->addWidget(box);
        // The box at index i belongs to series i; rebuildSeries reads boxes_[i] on that basis.
        boxes_.push_back(box);
        connect(box, &QCheckBox::toggled, this, [this] { rebuildSeries(); });
    }
    leftOut_->setText(leftOutText(data_.unreadable));
    save_->setEnabled(!data_.times.empty());
    chart_->zoomReset();
    rebuildSeries();
}

void LogbookChartView::showSeries(const QStringList& names)
{
    for (QCheckBox* box : boxes_) {
        // Blocked, so setting N boxes does not cause N rebuilds; one rebuild follows. Names that
        // match no box are ignored.
        const QSignalBlocker blocker(box);
        box->setChecked(names.isEmpty() || names.contains(box->text()));
    }
    rebuildSeries();
}

QStringList LogbookChartView::shownSeries() const
{
    QStringList names;
    for (QCheckBox* box : boxes_)
        if (box->isChecked()) names << box->text();
    return names;
}

int LogbookChartView::drawnPoints(int series) const
{
    // Gives 0 for an index outside the series and for an unchecked series.
    if (series < 0 || static_cast<std::size_t>(series) >= lines_.size() || lines_[series] == nullptr) return 0;
    return static_cast<int>(lines_[series]->count());
}

void LogbookChartView::rebuildSeries()
{
    for (QLineSeries* line : lines_) {
        if (line == nullptr) continue;
        chart_->removeSeries(line);
        delete line;
    }
    // lines_ always has one entry per series, null when unchecked, so index i stays series i in
    // redrawVisible and fitValueAxis.
    lines_.assign(data_.series.size(), nullptr);
    for (std::size_t i = 0; i < data_.series.size(); ++i) {
        if (!boxes_[i]->isChecked()) continue;
        auto* line = new QLineSeries;
        line->setName(data_.series[i].name);
        chart_->addSeries(line);
        line->attachAxis(timeAxis_);
        line->attachAxis(valueAxis_);
        lines_[i] = line;
    }
    if (!data_.times.empty()) {
        // Blocked so setRange does not redraw before the axis is shown; redrawVisible runs once
        // below.
        const QSignalBlocker blocker(timeAxis_);
        qint64 first = data_.times.front();
        qint64 last = data_.times.back();
        // A single time would give a range of no length; 12:00 becomes 11:59 to 12:01.
        if (first == last) first -= 60000, last += 60000;
        timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    }
    timeAxis_->setVisible(!data_.times.empty());
    redrawVisible();
    fitValueAxis();
}

void LogbookChartView::redrawVisible()
{
    if (redrawing_) return;
    redrawing_ = true;
    const qint64 from = timeAxis_->min().toMSecsSinceEpoch();
    const qint64 to = timeAxis_->max().toMSecsSinceEpoch();
    // One point beyond each end, so the line leaves the plot where the data go on.
    auto first = static_cast<std::size_t>(std::lower_bound(data_.times.begin(), data_.times.end(), from) - data_.times.begin());
    auto last = static_cast<std::size_t>(std::upper_bound(data_.times.begin(), data_.times.end(), to) - data_.times.begin());
    if (first > 0) --first;
    if (last < data_.times.size()) ++last;
    // Only the records in [first, last) go to the lines, thinned to at most 3200 points each.
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i] != nullptr) lines_[i]->replace(thinned(data_.times, data_.series[i].values, first, last));
    redrawing_ = false;
}

void LogbookChartView::fitValueAxis()
{
    // The range covers every value of the shown series, not only those in the visible time window.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i] == nullptr) continue;
        for (const double value : data_.series[i].values) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    // With no series shown the axis runs from 0 to 1; a single value of 5 gives 4 to 6 on the next
    // line.
    if (!std::isfinite(low)) low = 0, high = 1;
    if (low == high) low -= 1, high += 1;
    const double margin = (high - low) * 0.05;
    valuesNonNegative_ = low >= 0;
    // Counts and totals start at zero: no margin pushes the axis below it.
    valueAxis_->setRange(valuesNonNegative_ ? std::max(0.0, low - margin) : low - margin, high + margin);
    tidyValueAxis();
}

void LogbookChartView::tidyValueAxis()
{
    // setRange and applyNiceNumbers both signal rangeChanged, which comes back here; the flag
    // stops that loop.
    if (tidying_) return;
    tidying_ = true;
    // Counts and totals never go below zero, however far one zooms out.
    if (valuesNonNegative_ && valueAxis_->min() < 0) valueAxis_->setRange(0.0, std::max(valueAxis_->max(), 1e-9));
    valueAxis_->applyNiceNumbers();
    tidying_ = false;
}

// Only the chart view is grabbed, without the check boxes and buttons.
QImage LogbookChartView::picture() const { return view_->grab().toImage(); }

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool LogbookChartView::savePicture()
{
    platform::FileRequest request;
    request.title = "Save picture";
    // With no picture name set, the file dialog starts with "*.png".
    request.fileName = pictureName_.isEmpty() ? std::string("*.png") : pictureName_.toStdString();
    request.filter = "Picture (*.png);;Any file (*)";
    request.defaultSuffix = "png";
    const std::string path = platform::chooseFile(request);
    if (path.empty()) return false;
    if (platform::writeFileAtomically(path, pngBytes(picture()).toStdString())) return true;
    // errno is saved before showing the message, which may change it.
    const int reason = errno;
    platform::showMessage({"Save picture", "The picture could not be saved.\r\n" + platform::saveFailureText(path, reason),
                           platform::MessageIcon::Error});
    return false;
}

QImage chartPicture(const ChartData& data, const QStringList& series, const QSize& size)
{
    LogbookChartView view;
    // Laid out as on the screen, without reaching one.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setData(data);
    view.showSeries(series);
    view.show();
    view.resize(size);
    // The fixed size makes the grabbed chart view exactly `size`; adjustSize then fits the widget
    // around it.
    view.chartView()->setFixedSize(size);
    view.adjustSize();
    // Lets the pending layout and resize events run, so the chart has its final geometry before
    // the grab.
    QCoreApplication::processEvents();
    return view.picture();
}

}  // namespace logdata
