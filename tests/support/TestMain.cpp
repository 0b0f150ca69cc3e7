// Test programs with windows run with an application object that can show
// them, so that the event-loop waits of the Modbus master and the widgets
// behave as they do in the program.
#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const testsupport::TestEnvironment environment;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
