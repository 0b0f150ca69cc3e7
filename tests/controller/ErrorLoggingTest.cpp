// The error log of a read or write as the controller keeps it: one header per
// operation, one line per failed parameter with the device's exception text.
#include "SimulatedDevice.h"

#include "modbus/ModbusCodec.h"
#include "modbus/Modthread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using namespace controllertest;

namespace {

// Splits on CRLF and keeps empty pieces between separators, such as the blank line after a log
// header; a tail without CRLF is added only if it is non-empty, so "a\r\n\r\nb\r\n" gives {"a",
// "", "b"}.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        out.push_back(text.substr(start, end - start));
        // Moves past both characters of the CRLF before the next search.
        start = end + 2;
    }
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

}  // namespace

TEST(ExceptionText, NamesTheCodesTheDevicesUse)
{
    // Codes 5, 0 and 11 must give an empty text.
    const std::pair<int, const char*> table[] = {
        {1, "1, Illegal function"}, {2, "2, Illegal data address"},  {3, "3, Illegal data value"},
        {4, "4, Failure in associated device"}, {5, ""}, {6, "6, Device in write protect mode"}, {0, ""}, {11, ""},
    };
    for (const auto& [code, text] : table) EXPECT_EQ(DataController::ExceptionText(code), text) << code;
}

// The communication monitor and the status strip say of a refused transfer what its error log line says.
TEST(ExceptionText, TheMonitorNamesEachExceptionAsTheErrorLogDoes)
{
    // Each code's text is its number, a comma and space, and the text modbus::ResultText gives for
    // a write exception with that code, e.g. "6, Device in write protect mode".
    for (const int code : {1, 2, 3, 4, 6})
        EXPECT_EQ(DataController::ExceptionText(code),
                  std::to_string(code) + ", " + modbus::ResultText(modbus::ResultWriteException, code))
            << code;
}

TEST(ErrorLogging, RefusedAndLostTransfersOfOneOperationShareOneLog)
{
    SimulatedBench bench;
    // The K-factor settings are write protected.
    ASSERT_TRUE(bench.startDevice({"--model", "S482-P", "--version", "030700", "--serial", "12", "--write-protect",
                                   "1052-1055"})
                    .started());
    bench.openPort();
    DataController& controller = bench.controller;
    controller.BuildVersionText();
    std::string message;
    ASSERT_TRUE(controller.IdentifyDevice(message)) << message;
    const std::string log = bench.ports.file("WriteLog20240309-134507.txt");

    Parameter kFactor("K-factor total", 1052, 4, 11, 0, {}, 1, false, 2, 7, false, "");
    kFactor.setName("KFACTTOTAL");
    kFactor.setValue(0x12FF);
    Parameter decimals("K-factor total decimals", 1054, 1, 11, 0, {}, 1, false, 3, 1, false, "");
    decimals.setName("KFACTTOTALDEC");
    decimals.setValue(3);
    // Both writes are refused and logged to the same path, so one header of four lines is followed
    // by one line per parameter.
    for (Parameter* p : {&kFactor, &decimals}) {
        ASSERT_EQ(controller.WriteNumericValue(*p), modbus::TransactionFailed);
        EXPECT_TRUE(controller.LogCommunicationError(log, p->text, p->valueStorage()));
    }
    // A write nobody answers has no exception text.
    bench.link.SetSlaveAddress(77);
    // With no device at address 77 there is no exception, so the logged line ends with "Error: "
    // and nothing after it.
    ASSERT_EQ(controller.WriteNumericValue(decimals), modbus::TransactionFailed);
    controller.LogCommunicationError(log, decimals.text, decimals.valueStorage());

    const auto written = lines(simtest::readFile(log));
    ASSERT_EQ(written.size(), 7u) << simtest::readFile(log);
    EXPECT_EQ(written[0], "Model ID: S482-P_030700");
    EXPECT_EQ(written[1], "Tool Version: Version: 4.2");
    // The date is the current time, so only its shape is checked.
    EXPECT_TRUE(std::regex_match(written[2], std::regex(R"(Date: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << written[2];
    EXPECT_EQ(written[3], "");
    EXPECT_EQ(written[4], "K-factor total, Value: -1, Error: 6, Device in write protect mode");
    EXPECT_EQ(written[5], "K-factor total decimals, Value: 3, Error: 6, Device in write protect mode");
    EXPECT_EQ(written[6], "K-factor total decimals, Value: 3, Error: ");

    // The next operation starts its own log; one started in the same second takes a name of its own,
    // so the first operation's log is kept whole.
    bench.link.SetSlaveAddress(1);
    // A new device check starts a new operation; given the same path, its log goes to a file with
    // "-2" added, and the first file reads exactly as before.
    ASSERT_TRUE(controller.CheckConnectedDevice(message)) << message;
    ASSERT_EQ(controller.WriteNumericValue(kFactor), modbus::TransactionFailed);
    controller.LogCommunicationError(log, kFactor.text, kFactor.valueStorage());
    EXPECT_EQ(lines(simtest::readFile(log)), written);
    const auto second = lines(simtest::readFile(bench.ports.file("WriteLog20240309-134507-2.txt")));
    // The second log holds its own four-line header and the one failed write.
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second[4], "K-factor total, Value: -1, Error: 6, Device in write protect mode");
}

TEST(ErrorLogging, AnOperationWithoutFailuresLeavesNoFile)
{
    SimulatedBench bench;
    ASSERT_TRUE(bench.startDevice({"--model", "S482-P", "--version", "030700"}).started());
    bench.openPort();
    Parameter kFactor("K-factor total", 1052, 4, 11, 0, {}, 1, false, 2, 7, false, "");
    kFactor.setValue(5);
    EXPECT_EQ(bench.controller.WriteNumericValue(kFactor), modbus::TransactionOk);
    // The write succeeded, so no log was started and no file with "Log" in its name exists in the
    // ports directory.
    EXPECT_FALSE(bench.controller.errorLog().started());
    for (const auto& entry : std::filesystem::directory_iterator(bench.ports.path()))
        EXPECT_EQ(entry.path().filename().string().find("Log"), std::string::npos) << entry.path();
}
