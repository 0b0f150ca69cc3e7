// setwright-logbook-chart: a logbook readout as a chart picture, without a window.
#include "chart/ChartProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    chart::prepareChartProgram();
    QApplication application(argc, argv);
    return chart::runChartProgram(QApplication::arguments().mid(1));
}
