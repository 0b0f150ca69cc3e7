#include "platform/NetworkPorts.h"
#include "platform/PortNames.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(NetworkPorts, AddressesAreReadOrRefusedWithTheReason)
{
    struct Case {
        const char* text;
        bool valid;
        NetworkKind kind;
        const char* host;
        int port;
        const char* canonical;
    } cases[] = {
        {"tcp://127.0.0.1:4001", true, NetworkKind::Raw, "127.0.0.1", 4001, "tcp://127.0.0.1:4001"},
        {"TCP://localhost:502", true, NetworkKind::Raw, "localhost", 502, "tcp://localhost:502"},
        {"rfc2217://127.0.0.1:2217", true, NetworkKind::Rfc2217, "127.0.0.1", 2217, "rfc2217://127.0.0.1:2217"},
        {"rfc2217://[::1]:7000", true, NetworkKind::Rfc2217, "::1", 7000, "rfc2217://[::1]:7000"},
        {"tcp://127.0.0.1", false, {}, "", 0, ""},
        {"tcp://:4001", false, {}, "", 0, ""},
        {"tcp://127.0.0.1:0", false, {}, "", 0, ""},
        {"tcp://127.0.0.1:65536", false, {}, "", 0, ""},
        {"tcp://127.0.0.1:40x1", false, {}, "", 0, ""},
        {"tcp://[::1:7000", false, {}, "", 0, ""},
        {"udp://127.0.0.1:4001", false, {}, "", 0, ""},
        {"COM4", false, {}, "", 0, ""},
    };
    // SCOPED_TRACE tags each failure with the input text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NetworkAddress address;
        std::string error;
        ASSERT_EQ(parseNetworkAddress(c.text, address, error), c.valid) << error;
        // A refused address always comes with a reason, and its port number is 0.
        if (!c.valid) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(networkPortNumber(c.text), 0);
            continue;
        }
        EXPECT_EQ(address.kind, c.kind);
        EXPECT_EQ(address.host, c.host);
        EXPECT_EQ(address.port, c.port);
        EXPECT_EQ(address.text(), c.canonical);
    }
}

TEST(NetworkPorts, ANetworkPortKeepsItsNumberAboveTheComNumbers)
{
    const int first = networkPortNumber("tcp://127.0.0.1:4101");
    const int second = networkPortNumber("rfc2217://127.0.0.1:4101");
    EXPECT_GT(first, kMaxPortNumber);
    EXPECT_NE(first, second);
    // The same port however it is spelt.
    EXPECT_EQ(networkPortNumber("TCP://127.0.0.1:4101"), first);
    EXPECT_TRUE(isNetworkPort(first));
    EXPECT_FALSE(isNetworkPort(5));
    EXPECT_EQ(portDisplayName(first), "tcp://127.0.0.1:4101");
    // Numbers up to kMaxPortNumber are COM ports, so 5 is shown as COM5.
    EXPECT_EQ(portDisplayName(5), "COM5");
    EXPECT_EQ(devicePathForPort(second), "rfc2217://127.0.0.1:4101");
}
