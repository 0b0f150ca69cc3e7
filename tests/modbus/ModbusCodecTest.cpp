/*
 * Tests the Modbus codec for the RTU and ASCII protocols and the device modes. It covers
 * checksums, building read and write requests, checking frames, validating responses, finding a
 * response's length from its first bytes, moving read data into host order, and texts for results
 * and traffic. Expected frames are mostly built by the helpers below, so a case states the payload
 * and lets the codec's own CRC or LRC complete it. Response checks describe the request with an
 * Expected of protocol, mode, slave, function code, register and register count. ExtractReadData
 * runs only after ValidateReadResponse, and it uses the binary length that validation reported.
 */
#include "modbus/ModbusCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace modbus;

namespace {

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string textOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The CRC is appended low byte first, so a CRC of 0x0A84 goes out as 84 0A, as in the published
// read frame below.
Bytes withCrc(Bytes b)
{
    const auto crc = ModbusCrc16(b.data(), b.size());
    b.push_back(crc & 0xFF);
    b.push_back(crc >> 8);
    return b;
}

// The LRC is added to the binary bytes before encoding, so it travels as two hexadecimal
// characters ahead of the line end.
Bytes asAscii(Bytes b)
{
    b.push_back(ModbusLrc(b.data(), b.size()));
    return EncodeAsciiFrame(b.data(), b.size());
}

// Register 0xA5 and slave 1 are the defaults because the tables' frames use them; the function
// code and register count come from the codec, so a test cannot drift from what the builder would
// send.
Expected readOf(int protocol, int mode, int size, std::uint16_t reg = 0xA5, std::uint8_t slave = 1)
{
    return {protocol, mode, slave, ReadFunctionCode(mode), reg, RegisterCount(size)};
}

}  // namespace

// Vectors from outside this project: the CRC catalogue's check value and
// frames printed in the Modbus serial-line documentation.
TEST(ModbusChecksums, MatchPublishedVectors)
{
    const std::string check = "123456789";
    EXPECT_EQ(ModbusCrc16(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x4B37);

    const Bytes readOne = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(withCrc(readOne), (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));

    const Bytes lrcExample = {0xF7, 0x03, 0x13, 0x89, 0x00, 0x0A};
    // F7+03+13+89+00+0A = 0x1A0, whose low byte 0xA0 negated is 0x60; with no bytes the sum stays
    // 0.
    EXPECT_EQ(ModbusLrc(lrcExample.data(), lrcExample.size()), 0x60);
    EXPECT_EQ(ModbusLrc(nullptr, 0), 0x00);
}

TEST(ModbusRequests, ReadAndWriteFramesAreByteExact)
{
    struct Case {
        const char* what;
        int protocol;
        int mode;
        bool write;
        int size;
        std::uint16_t reg;
        std::uint64_t value;
        Bytes expected;  // binary frame; ASCII cases give their characters
    };
    // Size is in bytes: 4 bytes ask for 2 registers, and 3 bytes are written as two registers. A
    // one-byte value fills the register's low byte in standard mode but its high byte in KV850
    // mode. Vseries puts two zero bytes after the quantity of a read and after the byte count of a
    // write.
    const Case cases[] = {
        {"rtu read 4 bytes", ProtocolRtu, ModeStandard, false, 4, 0xA5, 0,
         {0x01, 0x03, 0x00, 0xA5, 0x00, 0x02, 0xD4, 0x28}},
        {"ascii read 4 bytes", ProtocolAscii, ModeStandard, false, 4, 0xA5, 0, bytesOf(":010300A5000255\r\n")},
        {"rtu write 2-byte 1", ProtocolRtu, ModeStandard, true, 2, 25, 1,
         {0x01, 0x10, 0x00, 0x19, 0x00, 0x01, 0x02, 0x00, 0x01, 0x65, 0x99}},
        {"alternative codes", ProtocolRtu, ModeAlternative, false, 2, 0xA5, 0,
         withCrc({0x01, 0x6A, 0x00, 0xA5, 0x00, 0x01})},
        {"1-byte write pads high", ProtocolRtu, ModeStandard, true, 1, 81, 0x7F,
         withCrc({0x01, 0x10, 0x00, 0x51, 0x00, 0x01, 0x02, 0x00, 0x7F})},
        {"kv850 1-byte pads low", ProtocolRtu, ModeKV850, true, 1, 81, 0x7F,
         withCrc({0x01, 0x10, 0x00, 0x51, 0x00, 0x01, 0x02, 0x7F, 0x00})},
        {"3-byte value as 32 bits", ProtocolRtu, ModeStandard, true, 3, 10, 0x123456,
         withCrc({0x01, 0x10, 0x00, 0x0A, 0x00, 0x02, 0x04, 0x00, 0x12, 0x34, 0x56})},
        {"4-byte most significant register first", ProtocolRtu, ModeStandard, true, 4, 10, 0x11223344,
         withCrc({0x01, 0x10, 0x00, 0x0A, 0x00, 0x02, 0x04, 0x11, 0x22, 0x33, 0x44})},
        {"vseries read carries extra word", ProtocolRtu, ModeVseries, false, 2, 0xA5, 0,
         withCrc({0x01, kVseriesReadCode, 0x00, 0xA5, 0x00, 0x01, 0x00, 0x00})},
        {"vseries write: extra word after byte count", ProtocolRtu, ModeVseries, true, 2, 7, 0x0102,
         withCrc({0x01, 0x6D, 0x00, 0x07, 0x00, 0x01, 0x02, 0x00, 0x00, 0x01, 0x02})},
        {"ascii write", ProtocolAscii, ModeStandard, true, 2, 25, 1,
         asAscii({0x01, 0x10, 0x00, 0x19, 0x00, 0x01, 0x02, 0x00, 0x01})},
    };
    for (const auto& c : cases) {
        Bytes frame;
        // The value goes in as host-order bytes of a 64-bit number, while the frames carry it most
        // significant byte first.
        std::uint8_t value[8] = {};
        std::memcpy(value, &c.value, sizeof(c.value));
        const int result = c.write ? BuildWriteRequest(c.protocol, c.mode, 1, c.reg, c.size, 0, value, frame)
                                   : BuildReadRequest(c.protocol, c.mode, 1, c.reg, c.size, 0, frame);
        EXPECT_EQ(result, ResultSuccess) << c.what;
        EXPECT_EQ(frame, c.expected) << c.what;
    }
}

TEST(ModbusRequests, RefusesWhatCannotBeSent)
{
    Bytes frame;
    std::uint8_t value[256] = {};
    // Only ProtocolRtu and ProtocolAscii are known, so 2 and -1 are refused before anything is
    // built.
    EXPECT_EQ(BuildReadRequest(2, ModeStandard, 1, 0, 2, 0, frame), ResultUnknownProtocol);
    EXPECT_EQ(BuildWriteRequest(-1, ModeStandard, 1, 0, 2, 0, value, frame), ResultUnknownProtocol);
    // Sizes of 0 and 256 bytes are invalid whatever the protocol.
    EXPECT_EQ(BuildReadRequest(ProtocolRtu, ModeStandard, 1, 0, 256, 0, frame), ResultInvalidRequest);
    EXPECT_EQ(BuildWriteRequest(ProtocolAscii, ModeStandard, 1, 0, 256, 0, value, frame), ResultInvalidRequest);
    EXPECT_EQ(BuildReadRequest(ProtocolRtu, ModeStandard, 1, 0, 0, 0, frame), ResultInvalidRequest);
    EXPECT_TRUE(frame.empty());

    // What one frame can carry: 125 registers read, 123 written. Beyond that
    // the write's byte count would not fit its one byte, and a device refuses
    // a longer read, so nothing is built.
    struct Limit {
        int protocol, mode, size;
        bool write;
        int result;
    };
    const Limit limits[] = {
        {ProtocolRtu, ModeStandard, 250, false, ResultSuccess},  {ProtocolRtu, ModeStandard, 251, false, ResultInvalidRequest},
        {ProtocolRtu, ModeStandard, 246, true, ResultSuccess},   {ProtocolRtu, ModeStandard, 247, true, ResultInvalidRequest},
        {ProtocolRtu, ModeStandard, 255, true, ResultInvalidRequest}, {ProtocolAscii, ModeStandard, 246, true, ResultSuccess},
        {ProtocolAscii, ModeStandard, 248, true, ResultInvalidRequest}, {ProtocolRtu, ModeVseries, 246, true, ResultSuccess},
        {ProtocolRtu, ModeKV850, 245, true, ResultSuccess},      {ProtocolAscii, ModeStandard, 250, false, ResultSuccess},
    };
    for (const auto& c : limits) {
        const int result = c.write ? BuildWriteRequest(c.protocol, c.mode, 1, 0, c.size, 0, value, frame)
                                   : BuildReadRequest(c.protocol, c.mode, 1, 0, c.size, 0, frame);
        ASSERT_EQ(result, c.result) << c.size << (c.write ? " write" : " read");
        if (result != ResultSuccess) {
            EXPECT_TRUE(frame.empty());
            continue;
        }
        // CheckFrame rewrites an ASCII frame as binary bytes in the same buffer and reports their
        // count, so the checks below read one layout for both protocols.
        Bytes binary = frame;
        if (c.protocol == ProtocolAscii) {
            std::size_t length = 0;
            ASSERT_EQ(CheckFrame(ProtocolAscii, binary.data(), binary.size(), length), ResultSuccess);
            binary.resize(length);
        }
        // Register count is the byte size rounded up: 245 bytes give 123 registers and 250 give
        // 125. The quantity's high byte stays zero at these sizes, so byte 5 holds the whole
        // count.
        const int registers = (c.size + 1) / 2;
        EXPECT_EQ(binary[5], registers) << c.size;
        if (!c.write) continue;
        // The byte count field holds every data byte the frame carries.
        const std::size_t extra = c.mode == ModeVseries ? 2 : 0;
        const std::size_t checksum = c.protocol == ProtocolRtu ? 2 : 1;
        EXPECT_EQ(binary[6], 2 * registers) << c.size;
        // Seven header bytes (address, code, two register bytes, two quantity bytes, byte count),
        // then the vseries extra word, the data and the checksum: RTU standard at 246 bytes is
        // 7+0+246+2 = 255.
        EXPECT_EQ(binary.size(), 7 + extra + binary[6] + checksum) << c.size;
    }
}

TEST(ModbusFrames, CheckFrameTable)
{
    const std::string good = textOf(asAscii({0x01, 0x03, 0x02, 0xAB, 0xCD}));
    std::string lower = good;
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Case {
        const char* what;
        int protocol;
        Bytes frame;
        int result;
        std::size_t binaryLength;
    };
    // Result 0 is success and 5 is every rejection here. The binary length counts the checksum
    // too: 7 for the RTU frame with its CRC, and 6 for ASCII (address, code, count, two data
    // bytes, LRC). Lower-case hex passes, and an unknown protocol is refused.
    const Case cases[] = {
        {"rtu sound", ProtocolRtu, withCrc({0x01, 0x03, 0x02, 0x00, 0x07}), 0, 7},
        {"rtu bad crc", ProtocolRtu, {0x01, 0x03, 0x02, 0x00, 0x07, 0x00, 0x00}, 5, 0},
        {"rtu too short", ProtocolRtu, withCrc({0x01, 0x83}), 5, 0},
        {"ascii sound", ProtocolAscii, bytesOf(good), 0, 6},
        {"ascii lower case", ProtocolAscii, bytesOf(lower), 0, 6},
        {"ascii even length", ProtocolAscii, bytesOf(":0103020000FA\r\n "), 5, 0},
        {"ascii 10 characters", ProtocolAscii, bytesOf(":01030201\r\n"), 5, 0},
        {"ascii no colon", ProtocolAscii, bytesOf(std::string(1, 'x').append(good, 1)), 5, 0},
        {"ascii no cr lf", ProtocolAscii, bytesOf(good.substr(0, good.size() - 2) + "\n\n"), 5, 0},
        {"ascii not hex", ProtocolAscii, bytesOf(":0103G2ABCD7B\r\n"), 5, 0},
        {"ascii bad lrc", ProtocolAscii, bytesOf(":010302ABCD00\r\n"), 5, 0},
        {"unknown protocol", 7, withCrc({0x01, 0x03, 0x02, 0x00, 0x07}), 5, 0},
    };
    for (auto c : cases) {
        std::size_t binaryLength = 99;
        EXPECT_EQ(CheckFrame(c.protocol, c.frame.data(), c.frame.size(), binaryLength), c.result) << c.what;
        // The reported length is checked only on success, so the 99 preset tells nothing about
        // failed frames.
        if (c.result == 0) {
            EXPECT_EQ(binaryLength, c.binaryLength) << c.what;
        }
    }
}

TEST(ModbusResponses, ReadValidationFollowsItsOrder)
{
    struct Case {
        const char* what;
        int mode;
        int size;
        Bytes frame;
        int result;
        int exception;
    };
    // Result codes: 6 wrong slave, 8 exception, 9 wrong function, 11 byte count too small, 12
    // length disagrees. The bad-CRC frame also names slave 9 yet yields 5, so the checksum is
    // checked before the address. An exception is a function code with its high bit set, 0x83 for
    // 0x03 and 0xEA for 0x6A. A count of 3 for two registers passes, and KV850 accepts any count
    // and length.
    const Case cases[] = {
        {"good", ModeStandard, 4, withCrc({0x01, 0x03, 0x04, 1, 2, 3, 4}), 0, 0},
        {"bad crc before slave", ModeStandard, 4, {0x09, 0x03, 0x04, 1, 2, 3, 4, 0, 0}, 5, 0},
        {"wrong slave", ModeStandard, 4, withCrc({0x02, 0x03, 0x04, 1, 2, 3, 4}), 6, 0},
        {"exception", ModeStandard, 4, withCrc({0x01, 0x83, 0x02}), 8, 2},
        {"exception in alternative mode", ModeAlternative, 4, withCrc({0x01, 0xEA, 0x06}), 8, 6},
        {"wrong function", ModeStandard, 4, withCrc({0x01, 0x04, 0x04, 1, 2, 3, 4}), 9, 0},
        {"byte count 2q-1 passes", ModeStandard, 3, withCrc({0x01, 0x03, 0x03, 1, 2, 3}), 0, 0},
        {"byte count too small", ModeStandard, 4, withCrc({0x01, 0x03, 0x02, 1, 2}), 11, 0},
        {"length disagrees", ModeStandard, 4, withCrc({0x01, 0x03, 0x04, 1, 2, 3}), 12, 0},
        {"kv850 ignores count and length", ModeKV850, 4, withCrc({0x01, 0x03, 0x09, 1, 2}), 0, 0},
    };
    for (auto c : cases) {
        std::size_t binaryLength = 0;
        std::uint8_t exception = 0xEE;
        EXPECT_EQ(ValidateReadResponse(readOf(ProtocolRtu, c.mode, c.size), c.frame.data(), c.frame.size(),
                                       binaryLength, exception),
                  c.result)
            << c.what;
        // The exception output starts at 0xEE and must read 0 on every non-exception case, so
        // validation always writes it.
        EXPECT_EQ(exception, c.exception) << c.what;
    }

    // ASCII counts its length in binary bytes: address, code, count, data, LRC.
    Bytes ascii = asAscii({0x01, 0x03, 0x04, 1, 2, 3, 4});
    std::size_t binaryLength = 0;
    std::uint8_t exception = 0;
    EXPECT_EQ(ValidateReadResponse(readOf(ProtocolAscii, ModeStandard, 4), ascii.data(), ascii.size(), binaryLength,
                                   exception),
              0);
    // 8 = address, code, count, four data bytes and the LRC.
    EXPECT_EQ(binaryLength, 8u);
}

TEST(ModbusResponses, WriteValidationFollowsItsOrder)
{
    const Expected request{ProtocolRtu, ModeStandard, 1, 0x10, 25, 1};
    struct Case {
        const char* what;
        Bytes frame;
        int result;
    };
    // Write answers echo the register and quantity: an exception gives 7 here (not 8 as on reads),
    // a wrong register 10, and a wrong quantity 11, also when only its high byte differs. A frame
    // cut before the quantity gives 12, not 11.
    const Case cases[] = {
        {"good", withCrc({0x01, 0x10, 0x00, 0x19, 0x00, 0x01}), 0},
        {"exception", withCrc({0x01, 0x90, 0x06}), 7},
        {"wrong slave", withCrc({0x05, 0x10, 0x00, 0x19, 0x00, 0x01}), 6},
        {"wrong function", withCrc({0x01, 0x06, 0x00, 0x19, 0x00, 0x01}), 9},
        {"wrong register", withCrc({0x01, 0x10, 0x00, 0x1A, 0x00, 0x01}), 10},
        {"wrong quantity", withCrc({0x01, 0x10, 0x00, 0x19, 0x00, 0x02}), 11},
        {"quantity high byte", withCrc({0x01, 0x10, 0x00, 0x19, 0x01, 0x01}), 11},
        {"too long", withCrc({0x01, 0x10, 0x00, 0x19, 0x00, 0x01, 0x00}), 12},
        {"too short for the quantity", withCrc({0x01, 0x10, 0x00, 0x19}), 12},
    };
    for (auto c : cases) {
        std::size_t binaryLength = 0;
        std::uint8_t exception = 0;
        EXPECT_EQ(ValidateWriteResponse(request, c.frame.data(), c.frame.size(), binaryLength, exception), c.result)
            << c.what;
    }
}

TEST(ModbusResponses, FrameLengthIsKnownFromTheFirstBytes)
{
    const Expected read{ProtocolRtu, ModeStandard, 1, 0x03, 0xA5, 2};
    const Expected write{ProtocolRtu, ModeStandard, 1, 0x10, 25, 1};
    const Expected kv850{ProtocolRtu, ModeKV850, 1, 0x03, 0xA5, 2};
    const Expected vseries{ProtocolRtu, ModeVseries, 1, kVseriesReadCode, 0xA5, 2};
    const Expected ascii{ProtocolAscii, ModeStandard, 1, 0x03, 0xA5, 2};
    const std::string asciiAnswer = textOf(asAscii({0x01, 0x03, 0x04, 0, 1, 0, 2}));
    struct Case {
        const char* what;
        const Expected& request;
        bool write;
        Bytes received;
        std::size_t length;
    };
    // Zero means the length is not yet known, or the end is only found by silence. A read needs
    // its byte count first: 3 + 4 + 2 CRC = 9, and an exception is a fixed 5. The write echo is
    // known from two bytes to be 8. KV850's odd count 5 gives 10, and a frame from another slave
    // is still measured. ASCII ends at CR LF, which counts in the length; anything after it is
    // left out, and an LF without CR is no end.
    const Case cases[] = {
        {"nothing yet", read, false, {}, 0},
        {"address only", read, false, {0x01}, 0},
        {"no byte count yet", read, false, {0x01, 0x03}, 0},
        {"byte count 4", read, false, {0x01, 0x03, 0x04}, 9},
        {"read exception", read, false, {0x01, 0x83}, 5},
        {"another function ends by silence", read, false, {0x01, 0x04, 0x04}, 0},
        {"another slave is measured too", read, false, {0x09, 0x03, 0x02}, 7},
        {"write echo", write, true, {0x01, 0x10}, 8},
        {"write exception", write, true, {0x01, 0x90, 0x02}, 5},
        {"odd byte count of mode 2", kv850, false, {0x01, 0x03, 0x05}, 10},
        {"mode 3 read", vseries, false, {0x01, kVseriesReadCode, 0x04}, 9},
        {"ASCII without its end", ascii, false, bytesOf(asciiAnswer.substr(0, asciiAnswer.size() - 1)), 0},
        {"ASCII at CR LF", ascii, false, bytesOf(asciiAnswer), asciiAnswer.size()},
        {"ASCII tail after CR LF", ascii, false, bytesOf(asciiAnswer + ":01"), asciiAnswer.size()},
        {"ASCII LF without CR", ascii, false, bytesOf(":010302\n"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResponseFrameLength(c.request, c.write, c.received.data(), c.received.size()), c.length) << c.what;
}

TEST(ModbusResponses, ExtractionDeliversHostOrderAndStaysInsideTheFrame)
{
    struct Case {
        const char* what;
        int mode;
        int size;
        Bytes frame;
        Bytes expected;
    };
    // Output is least significant byte first: 11 22 33 44 becomes 44 33 22 11. One byte is the
    // register's low byte. An odd count such as 3 reads as if a leading zero came first. KV850
    // pads missing high bytes with zero, stops at size, and never reads past the frame even when
    // the count says 0xFF.
    const Case cases[] = {
        {"4 bytes", ModeStandard, 4, withCrc({0x01, 0x03, 0x04, 0x11, 0x22, 0x33, 0x44}), {0x44, 0x33, 0x22, 0x11}},
        {"1 byte is the low byte", ModeStandard, 1, withCrc({0x01, 0x03, 0x02, 0xAA, 0x55}), {0x55}},
        {"3 bytes from two registers", ModeStandard, 3, withCrc({0x01, 0x03, 0x04, 0x00, 0x12, 0x34, 0x56}),
         {0x56, 0x34, 0x12}},
        {"odd count: leading zero left out", ModeStandard, 3, withCrc({0x01, 0x03, 0x03, 0x12, 0x34, 0x56}),
         {0x56, 0x34, 0x12}},
        {"odd count of one register", ModeStandard, 1, withCrc({0x01, 0x03, 0x01, 0x42}), {0x42}},
        {"kv850 odd count", ModeKV850, 4, withCrc({0x01, 0x03, 0x03, 0x12, 0x34, 0x56}), {0x56, 0x34, 0x12, 0x00}},
        {"kv850 more than size", ModeKV850, 2, withCrc({0x01, 0x03, 0x04, 0x11, 0x22, 0x33, 0x44}), {0x44, 0x33}},
        {"kv850 count beyond the frame", ModeKV850, 4, withCrc({0x01, 0x03, 0xFF, 0x12, 0x34}),
         {0x34, 0x12, 0x00, 0x00}},
    };
    for (auto c : cases) {
        std::size_t binaryLength = 0;
        std::uint8_t exception = 0;
        ASSERT_EQ(ValidateReadResponse(readOf(ProtocolRtu, c.mode, c.size), c.frame.data(), c.frame.size(),
                                       binaryLength, exception),
                  0)
            << c.what;
        // Filling with 0xEE shows that every one of the size bytes gets written.
        Bytes out(c.size, 0xEE);
        ExtractReadData(ProtocolRtu, c.mode, c.frame.data(), binaryLength, RegisterCount(c.size), c.size, out.data());
        EXPECT_EQ(out, c.expected) << c.what;
    }

    Bytes ascii = asAscii({0x01, 0x03, 0x02, 0x12, 0x34});
    std::size_t binaryLength = 0;
    std::uint8_t exception = 0;
    ASSERT_EQ(ValidateReadResponse(readOf(ProtocolAscii, ModeStandard, 2), ascii.data(), ascii.size(), binaryLength,
                                   exception),
              0);
    std::uint16_t value = 0;
    // The same buffer is passed with the binary length validation reported, and one register
    // arrives as the host-order 16-bit value 0x1234.
    ExtractReadData(ProtocolAscii, ModeStandard, ascii.data(), binaryLength, 1, 2,
                    reinterpret_cast<std::uint8_t*>(&value));
    EXPECT_EQ(value, 0x1234);
}

TEST(ModbusTexts, ResultsAndExceptions)
{
    // Codes 7 and 8 take their text from the exception code they carry, and any code past 14 reads
    // as an unknown bus error.
    EXPECT_EQ(ResultText(-1), "None");
    EXPECT_EQ(ResultText(0), "Success");
    EXPECT_EQ(ResultText(3), "Response timeout");
    EXPECT_EQ(ResultText(7, 6), "Device in write protect mode");
    EXPECT_EQ(ResultText(8, 2), "Illegal data address");
    EXPECT_EQ(ResultText(13), "Modbus busy");
    EXPECT_EQ(ResultText(14), "Invalid request");
    EXPECT_EQ(ResultText(15), "Unknown bus error");
    EXPECT_EQ(ExceptionText(9), "Unknown exception code");
    EXPECT_EQ(ExceptionText(0), "Unknown exception code");
    EXPECT_EQ(ExceptionText(11), "Gateway target device failed to respond");
}

TEST(ModbusTexts, TrafficRenderings)
{
    const Bytes rtu = {0x01, 0x03, 0x00, 0xA5, 0x00, 0x02, 0xD4, 0x28};
    // RTU bytes print as hex pairs each followed by a blank; ASCII shows the colon, the character
    // pairs and escaped CR LF.
    EXPECT_EQ(FrameText(ProtocolRtu, rtu.data(), rtu.size()), "01 03 00 A5 00 02 D4 28 ");
    const Bytes ascii = bytesOf(":010300A5000255\r\n");
    EXPECT_EQ(FrameText(ProtocolAscii, ascii.data(), ascii.size()), ": 01 03 00 A5 00 02 55  \\r \\n");

    ReceivedTextState state;
    const Bytes first = {'O', 'K', '\r'};
    const Bytes second = {'\n', 'A', 0x0C, '\t', 0x01, '\r', 'B'};
    // A CR at the end of a chunk gets no line break yet; the state holds it until the next byte
    // shows whether LF follows. Control bytes are named in angle brackets, and ones without a name
    // show as hex.
    EXPECT_EQ(ReceivedText(first.data(), first.size(), state), "OK<CR>");
    // CR LF split across two calls stays one line break.
    EXPECT_EQ(ReceivedText(second.data(), second.size(), state), "<LF>\r\nA<FF>\r\n<TAB><0x01><CR>\r\nB");
}
