// One main window for a whole test suite, in a program folder that holds the
// guide this build wrote, where an installed program has it: for tests of what
// opens the guide.
#pragma once

#include "WindowFixture.h"
#include "app/Configform.h"
#include "dialogs/HelpWindow.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace apptest {

class GuideWindowSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        program = std::make_unique<apptest::SourceProgramFolder>();
        std::filesystem::create_directory_symlink(std::filesystem::path(SETWRIGHT_BINARY_DIR) / "guide",
                                                  std::filesystem::path(program->folder.path()) / "guide");
        window = std::make_unique<TEConfigForm>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    static void TearDownTestSuite()
    {
        delete dialogs::openHelpWindow();
        window.reset();
        program.reset();
    }

    static inline std::unique_ptr<apptest::SourceProgramFolder> program;
    static inline std::unique_ptr<TEConfigForm> window;
};

}  // namespace apptest
