// How the device's receiver cuts the line's bytes into requests.
#include "RawMaster.h"
#include "sim/RequestFramer.h"

#include <gtest/gtest.h>

using simtest::ascii;
using simtest::Bytes;
using simtest::readRequest;
using simtest::rtu;
using simtest::writeRequest;

namespace {

// One piece of what the line carries and the millisecond at which it reaches the framer, so a case
// can split a frame over time.
struct Chunk {
    Bytes bytes;
    sim::Millis at;
};

// The chunks are fed in order and the frames are drained once, at checkAt. A frame that fails its
// check is expected as false with an empty message.
struct Case {
    const char* what;
    sim::Protocol protocol;
    std::vector<Chunk> chunks;
    sim::Millis checkAt;
    std::vector<std::pair<bool, Bytes>> frames;  // sound, message
};

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(RequestFramerTest, CutsFramesByLengthChecksumAndSilence)
{
    const Bytes read = readRequest(1, 165, 2);
    const Bytes write = writeRequest(1, 1100, {0x4142, 0x4344});
    Bytes badCrc = rtu(read);
    // Flipping the lowest bit of the last byte spoils the CRC and keeps the length the same.
    badCrc.back() ^= 1;
    Bytes badLrc = ascii(read);
    // The character three from the end is the last checksum digit before CR LF. Swapping it
    // between '0' and '1' leaves a well-formed frame whose LRC no longer matches.
    badLrc[badLrc.size() - 3] = badLrc[badLrc.size() - 3] == '0' ? '1' : '0';
    Bytes lower = ascii(read);
    for (auto& c : lower) c = static_cast<std::uint8_t>(std::tolower(c));
    // Function 0x2B has no length rule in the framer, so only the silence after it can end the
    // frame.
    const Bytes odd = {1, 0x2B, 0x0E, 0x01};
    const Bytes rtuRead = rtu(read);
    const Bytes rtuWrite = rtu(write);
    const Bytes asciiRead = ascii(read);

    // With the 20 ms gap set below, a bad CRC checked at 5 ms yields nothing yet, because more
    // bytes could still belong to it. At 25 ms the silence has passed, so the bytes come out as
    // one unsound frame. Noise before the colon is skipped in ASCII.
    const Case cases[] = {
        {"whole RTU read at once", sim::Protocol::Rtu, {{rtuRead, 0}}, 0, {{true, read}}},
        {"RTU write in pieces",
         sim::Protocol::Rtu,
         {{Bytes(rtuWrite.begin(), rtuWrite.begin() + 5), 0}, {Bytes(rtuWrite.begin() + 5, rtuWrite.end()), 3}},
         3,
         {{true, write}}},
        {"two RTU requests back to back", sim::Protocol::Rtu, {{concat(rtuRead, rtuRead), 0}}, 0, {{true, read}, {true, read}}},
        {"RTU bad CRC waits for silence", sim::Protocol::Rtu, {{badCrc, 0}}, 5, {}},
        {"RTU bad CRC after silence", sim::Protocol::Rtu, {{badCrc, 0}}, 25, {{false, {}}}},
        {"RTU unknown function after silence", sim::Protocol::Rtu, {{rtu(odd), 0}}, 25, {{true, odd}}},
        {"ASCII read", sim::Protocol::Ascii, {{ascii(read), 0}}, 0, {{true, read}}},
        {"ASCII lower-case digits", sim::Protocol::Ascii, {{lower, 0}}, 0, {{true, read}}},
        {"ASCII noise before the colon", sim::Protocol::Ascii, {{concat({'x', 0x00, ':', '0'}, ascii(read)), 0}}, 0, {{true, read}}},
        {"ASCII bad LRC", sim::Protocol::Ascii, {{badLrc, 0}}, 0, {{false, {}}}},
        {"ASCII unfinished", sim::Protocol::Ascii, {{Bytes(asciiRead.begin(), asciiRead.end() - 2), 0}}, 100, {}},
    };
    for (const auto& c : cases) {
        sim::RequestFramer framer;
        framer.setProtocol(c.protocol);
        // An RTU frame that neither its length nor its checksum settles ends after 20 ms without
        // bytes.
        framer.setGapMs(20);
        std::vector<std::pair<bool, Bytes>> got;
        for (const auto& chunk : c.chunks) {
            framer.feed(chunk.bytes.data(), chunk.bytes.size(), chunk.at);
            sim::ReceivedFrame f;
            // Earlier chunks only accumulate. The frames are taken out after the last chunk, at
            // the case's check time.
            if (&chunk != &c.chunks.back()) continue;
            while (framer.next(f, c.checkAt)) got.emplace_back(f.sound, f.message);
        }
        EXPECT_EQ(got, c.frames) << c.what;
    }
}

TEST(RequestFramerTest, AnswersAreFramedWithTheirChecksum)
{
    const Bytes message = {1, 3, 4, 0, 0, 0x30, 0x39};
    // rtuMessage gives back the message without its CRC only when the CRC matches.
    EXPECT_EQ(simtest::rtuMessage(sim::frameMessage(sim::Protocol::Rtu, message)), message);
    const Bytes a = sim::frameMessage(sim::Protocol::Ascii, message);
    // The ASCII form is a colon, each byte as two upper-case hex digits, the LRC in the same form,
    // then CR LF.
    EXPECT_EQ(std::string(a.begin(), a.end()), ":010304000030398F\r\n");
    EXPECT_EQ(simtest::asciiMessage(a), message);
    for (const auto protocol : {sim::Protocol::Rtu, sim::Protocol::Ascii}) {
        Bytes spoilt = sim::frameMessage(protocol, message);
        sim::spoilChecksum(protocol, spoilt);
        // For both protocols, unwrapping a frame whose checksum was spoilt yields an empty
        // message.
        EXPECT_TRUE((protocol == sim::Protocol::Rtu ? simtest::rtuMessage(spoilt) : simtest::asciiMessage(spoilt)).empty());
    }
}

}  // namespace
