// setwright-logbook-chart: a logbook readout as a chart picture, without a window.
#include "logdata/ChartProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    logdata::prepareChartProgram();
    QApplication application(argc, argv);
    return logdata::runChartProgram(QApplication::arguments().mid(1));
}
