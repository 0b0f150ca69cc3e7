// Test programs without windows run with the application object the command
// line and the simulator use, so that the event-loop waits of the Modbus
// master behave as they do there, and link no widget.
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const testsupport::TestEnvironment environment;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
