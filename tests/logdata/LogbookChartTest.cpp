// The chart draws a long logbook thinned to its pixels without losing a peak,
// and a zoom draws the records of its range anew, every one when they fit.
#include "logdata/LogbookChart.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

    // The chart's data keeps every record; only the drawn series is thinned.
    EXPECT_EQ(view.data().series[0].values.size(), 20000u);
    // About 900 pixels wide, the line gets at most 3200 points, so thinning must keep the spike
    // rather than step over it.
    EXPECT_LE(view.drawnPoints(0), 3200);
    auto* line = qobject_cast<QLineSeries*>(view.chart()->series().front());
    ASSERT_NE(line, nullptr);
    const QList<QPointF> drawn = line->points();
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const QPointF& p) { return p.y() == 9999.0; }));

    // Zoomed to an hour and a half around the spike: ninety-odd records, each drawn.
    view.chart()->zoomReset();
    auto* axis = view.chart()->axes(Qt::Horizontal).front();
    // Minutes 12300 to 12390 inclusive hold 91 records. Up to two more are allowed in the count.
    axis->setRange(QDateTime::fromMSecsSinceEpoch(start + 12300LL * 60000),
                   QDateTime::fromMSecsSinceEpoch(start + 12390LL * 60000));
    EXPECT_GE(view.drawnPoints(0), 91);
    EXPECT_LE(view.drawnPoints(0), 93);
    const QList<QPointF> zoomed = line->points();
    // The spike at minute 12345 lies inside the range and must be drawn.
    EXPECT_TRUE(std::any_of(zoomed.begin(), zoomed.end(), [](const QPointF& p) { return p.y() == 9999.0; }));
}

namespace {

// True when the axis's ticks fall on round values: a step of 1, 2 or 5 times a power of ten, and the
// ends on multiples of it.
::testing::AssertionResult roundTicks(const QValueAxis& axis)
{
    // The gap between neighbouring ticks. For example, 145000 to 150000 in 6 ticks gives a step of
    // 1000.
    const double step = (axis.max() - axis.min()) / (axis.tickCount() - 1);
    // Splits the step into a power of ten and a mantissa. 1000 gives a scale of 1000 and a
    // mantissa of 1.
    const double scale = std::pow(10.0, std::floor(std::log10(step)));
    const double mantissa = step / scale;
    // 10 is accepted because floor of log10 can land one power low on an exact power of ten,
    // leaving a mantissa of about 10.
    const double roundMantissas[] = {1.0, 2.0, 5.0, 10.0};
    const bool roundStep = std::any_of(std::begin(roundMantissas), std::end(roundMantissas),
                                       [&](double m) { return std::abs(mantissa - m) < 1e-6; });
    // The lower end must be a whole number of steps from zero. 145000 / 1000 = 145 passes; 145900
    // would give 145.9 and fail.
    const double ticksBelow = axis.min() / step;
    if (roundStep && std::abs(ticksBelow - std::round(ticksBelow)) < 1e-6) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "axis " << axis.min() << " to " << axis.max() << " in "
                                         << axis.tickCount() << " ticks";
}

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held)
{
    // Carries both the widget position and its screen position. sendEvent delivers it at once, so
    // the zoom has happened before the next line runs.
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace

// Totals near 146,000, zoomed in by dragging a rectangle and out by right clicks, as a person does it.
TEST(LogbookChart, ZoomingKeepsRoundTicksAndATotalsAxisNeverGoesBelowZero)
{
    // Two hundred hourly totals rising from 146000 to about 150735, with a small wobble from i %
    // 7.
    ChartData data;
    const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    ChartSeries total{"Total", {}};
    for (int i = 0; i < 200; ++i) {
        data.times.push_back(start + qint64(i) * 3600000);
        total.values.push_back(146000.0 + 23.7 * i + (i % 7) * 3.1);
    }
    data.series.push_back(total);
    LogbookChartView view;
    // Lets show() lay out the chart fully without opening a window. processEvents then lets the
    // axes settle before the first check.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(900, 500);
    view.setData(data);
    view.show();
    QCoreApplication::processEvents();
    auto* axis = qobject_cast<QValueAxis*>(view.chart()->axes(Qt::Vertical).front());
    ASSERT_NE(axis, nullptr);
    EXPECT_TRUE(roundTicks(*axis));

    const QRectF plot = view.chart()->plotArea();
    QWidget* surface = view.chartView()->viewport();
    // The rectangle runs from 30%/37% to 60%/71% of the plot area, mapped from scene to viewport
    // coordinates.
    const QPoint from = view.chartView()->mapFromScene(plot.topLeft() + QPointF(plot.width() * 0.3, plot.height() * 0.37));
    const QPoint to = view.chartView()->mapFromScene(plot.topLeft() + QPointF(plot.width() * 0.6, plot.height() * 0.71));
    const double spanBefore = axis->max() - axis->min();
    sendMouse(surface, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // An intermediate move, so the view sees a drag in progress before the release.
    sendMouse(surface, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(surface, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(surface, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_LT(axis->max() - axis->min(), spanBefore * 0.8) << "the drag zoomed in";
    EXPECT_TRUE(roundTicks(*axis));

    for (int click = 0; click < 10; ++click) {
        const QPoint middle = view.chartView()->mapFromScene(plot.center());
        // Each right click zooms out around the plot's centre.
        sendMouse(surface, QEvent::MouseButtonPress, middle, Qt::RightButton, Qt::RightButton);
        sendMouse(surface, QEvent::MouseButtonRelease, middle, Qt::RightButton, Qt::NoButton);
        // Totals never go below zero, so the axis must not show negative values however far it
        // zooms out.
        EXPECT_GE(axis->min(), 0.0) << "after right click " << click + 1;
        EXPECT_TRUE(roundTicks(*axis)) << "after right click " << click + 1;
    }
    // After ten right clicks, the span must be wider than before the drag.
    EXPECT_GT(axis->max() - axis->min(), spanBefore) << "the right clicks zoomed out";
}
