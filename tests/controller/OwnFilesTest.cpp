// The program's own configuration files come back whole: whatever a register
// of 1 to 8 bytes holds, a file saved from the device loads without a finding,
// and writing it gives the device those very bytes again.
#include "TransferFixture.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace transfertest;

namespace {

std::uint64_t allOnes(int bytes) { return bytes == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1; }
std::uint64_t topBit(int bytes) { return std::uint64_t{1} << (8 * bytes - 1); }

// The simulator's --set reads a signed number: an 8-byte value with its top bit set is given as one.
std::string setText(std::uint64_t value) { return std::to_string(static_cast<std::int64_t>(value)); }

}  // namespace

TEST(OwnFiles, EveryRegisterSizeComesBackThroughAFile)
{
    struct Case {
        const char* what;
        std::uint64_t (*value)(int bytes);
    };
    const Case cases[] = {
        {"zero", [](int) { return std::uint64_t{0}; }},
        {"all ones", allOnes},
        {"top bit set", topBit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> simArgs;
        for (int bytes = 1; bytes <= 8; ++bytes)
            simArgs.insert(simArgs.end(), {"--set", "INT" + std::to_string(bytes) + "=" + setText(c.value(bytes))});
        TransferSetUp setUp;
        setUp.start(simArgs);
        DataController& controller = setUp.controller();
        std::string message;
        ASSERT_TRUE(controller.ReadConfiguration(message, {}, false)) << message;
        ASSERT_EQ(message, "");
        testsupport::TempDir folder;
        const std::string file = folder.file("device.kvc");
        ASSERT_TRUE(controller.saveConfiguration(file, '='));
        // Spelled as every version of the program spelled it: the signed number.
        EXPECT_NE(simtest::readFile(file).find("\r\nINT8                = " + setText(c.value(8)) + "\r\n"),
                  std::string::npos);

        // The device is changed meanwhile, so that only the file's values can bring it back.
        for (int bytes = 1; bytes <= 8; ++bytes) setUp.parameter("INT" + std::to_string(bytes)).setValue(5);
        ASSERT_TRUE(controller.WriteConfiguration(message, {}, false)) << message;
        ASSERT_EQ(setUp.deviceValue("INT8"), "5");

        std::string loaded;
        ASSERT_TRUE(controller.loadConfiguration(file, false, loaded)) << loaded;
        EXPECT_EQ(loaded, "Loaded configuration from " + file + ".");
        EXPECT_TRUE(controller.files().lastLoad().empty());
        std::string written;
        ASSERT_TRUE(controller.WriteConfiguration(written, {}, false)) << written;
        EXPECT_EQ(written, "");
        std::string readAgain;
        ASSERT_TRUE(controller.ReadConfiguration(readAgain, {}, false)) << readAgain;
        EXPECT_EQ(readAgain, "");
        const std::string dump = setUp.dump();
        for (int bytes = 1; bytes <= 8; ++bytes) {
            const std::string name = "INT" + std::to_string(bytes);
            SCOPED_TRACE(name);
            EXPECT_EQ(simtest::dumpValue(dump, name), std::to_string(c.value(bytes)));
            EXPECT_EQ(static_cast<std::uint64_t>(setUp.parameter(name).getValue()), c.value(bytes));
        }
    }
}
