// Test programs run with an application object so that the event-loop waits of
// the Modbus master and the widgets behave as they do in the program.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test opens or lists this machine's serial ports unless it says so
    // (support/MachinePorts.h): ports come from an empty folder of our own.
    QTemporaryDir noPorts;
    ::setenv("SETWRIGHT_PORTS_FOLDER_ONLY", "1", 0);
    if (noPorts.isValid()) ::setenv("SETWRIGHT_PORTS_DIR", noPorts.path().toLocal8Bit().constData(), 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
