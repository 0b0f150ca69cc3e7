// One main window for a whole test suite, shown over a program folder that
// sees the shipped pictures and library: building the window takes the
// splash's second, so the tests of a suite share it.
#pragma once

#include "app/Configform.h"
#include "WindowFixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace apptest {

class MainWindowSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        program = std::make_unique<SourceProgramFolder>();
        window = std::make_unique<TEConfigForm>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    static void TearDownTestSuite()
    {
        window.reset();
        program.reset();
    }

    static inline std::unique_ptr<SourceProgramFolder> program;
    static inline std::unique_ptr<TEConfigForm> window;
};

}  // namespace apptest
