// The chart draws a long logbook thinned to its pixels without losing a peak,
// and a zoom draws the records of its range anew, every one when they fit.
#include "logdata/LogbookChart.h"

#include <QChart>
#include <QDateTime>
#include <QLineSeries>

#include <gtest/gtest.h>

#include <algorithm>

using namespace logdata;

TEST(LogbookChart, ALongLogbookIsThinnedForDrawingOnlyAndAZoomShowsEveryRecordOfItsRange)
{
    ChartData data;
    const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    ChartSeries flow{"Flow", {}};
    for (int i = 0; i < 20000; ++i) {
        data.times.push_back(start + qint64(i) * 60000);
        flow.values.push_back(i == 12345 ? 9999.0 : double(i % 100));  // one spike among ten thousands
    }
    data.series.push_back(flow);
    LogbookChartView view;
    view.resize(900, 500);
    view.setData(data);

    EXPECT_EQ(view.data().series[0].values.size(), 20000u);
    EXPECT_LE(view.drawnPoints(0), 3200);
    auto* line = qobject_cast<QLineSeries*>(view.chart()->series().front());
    ASSERT_NE(line, nullptr);
    const QList<QPointF> drawn = line->points();
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const QPointF& p) { return p.y() == 9999.0; }));

    // Zoomed to an hour and a half around the spike: ninety-odd records, each drawn.
    view.chart()->zoomReset();
    auto* axis = view.chart()->axes(Qt::Horizontal).front();
    axis->setRange(QDateTime::fromMSecsSinceEpoch(start + 12300LL * 60000),
                   QDateTime::fromMSecsSinceEpoch(start + 12390LL * 60000));
    EXPECT_GE(view.drawnPoints(0), 91);
    EXPECT_LE(view.drawnPoints(0), 93);
    const QList<QPointF> zoomed = line->points();
    EXPECT_TRUE(std::any_of(zoomed.begin(), zoomed.end(), [](const QPointF& p) { return p.y() == 9999.0; }));
}
