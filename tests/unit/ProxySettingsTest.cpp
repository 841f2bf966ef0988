/*
 * Checks both directions of a proxy's text form: stored settings joined into a "host:port"
 * descriptor, and such a descriptor taken apart again. Joining is lenient and passes a bad port on
 * as it stands, while parsing is strict and says whether the host or the port is at fault. A
 * stored port of "abc" therefore gives "S:abc" in the first table and a port fault in the second.
 * Each table drives one parameterised fixture, whose test runs once per row.
 */
#include "util/ProxySettings.h"

#include <gtest/gtest.h>

namespace {

struct DescriptorCase
{
    const char* server;
    const char* port;
    const char* descriptor;
};

class ProxyDescriptorTest : public testing::TestWithParam<DescriptorCase>
{ };

TEST_P(ProxyDescriptorTest, StoredServerAndPortGiveTheDescriptor)
{
    // The user and password are filled in to show that they stay out of the descriptor.
    const ProxySettings settings{GetParam().server, GetParam().port, "user", "password"};
    EXPECT_EQ(settings.descriptor(), GetParam().descriptor);
}

// Only an empty port is replaced by 80; a single blank is not empty and is kept. An empty server
// wins over any port and gives an empty descriptor.
INSTANTIATE_TEST_SUITE_P(Stored, ProxyDescriptorTest,
                         testing::Values(DescriptorCase{"S", "", "S:80"}, DescriptorCase{"S", "8080", "S:8080"},
                                         // Whole numbers stay as stored: no range check, no reformatting.
                                         DescriptorCase{"S", "0", "S:0"}, DescriptorCase{"S", "99999", "S:99999"},
                                         DescriptorCase{"S", "  8080", "S:  8080"},
                                         DescriptorCase{"S", "+8080", "S:+8080"}, DescriptorCase{"S", "-1", "S:-1"},
                                         // No number at all: kept too, so the consumers name it in their error.
                                         DescriptorCase{"S", "abc", "S:abc"}, DescriptorCase{"S", " ", "S: "},
                                         // No server: no proxy, whatever the port.
                                         DescriptorCase{"", "", ""}, DescriptorCase{"", "8080", ""},
                                         DescriptorCase{"", "abc", ""},
                                         // The server as stored, blanks included.
                                         DescriptorCase{" proxy.lan ", "3128", " proxy.lan :3128"}));

struct AddressCase
{
    const char* descriptor;
    ProxyAddressFault fault;
    // With a fault, the host is expected empty and the port 0, so a caller never gets half of an
    // address.
    const char* host;
    uint16_t port;
};

class ParseProxyAddressTest : public testing::TestWithParam<AddressCase>
{ };

TEST_P(ParseProxyAddressTest, FindsHostAndPortOrSaysWhichIsWrong)
{
    const AddressCase& c = GetParam();
    const ParsedProxyAddress parsed = ParseProxyAddress(c.descriptor);
    // All three fields are compared in every row, so the faulty rows also check that nothing
    // parsed so far leaks out.
    EXPECT_EQ(parsed.fault, c.fault);
    EXPECT_EQ(parsed.address.host, c.host);
    EXPECT_EQ(parsed.address.port, c.port);
}

constexpr ProxyAddressFault kNone = ProxyAddressFault::None;
constexpr ProxyAddressFault kHost = ProxyAddressFault::Host;
constexpr ProxyAddressFault kPort = ProxyAddressFault::Port;

// Ports 1 to 65535 pass, 0 and 65536 do not. Blanks, a plus sign or zeros in front are accepted,
// but any character after the digits is a fault, even a blank. The number of twenty 9s does not
// fit in 64 bits and must be refused, not wrapped into range.
INSTANTIATE_TEST_SUITE_P(Ports, ParseProxyAddressTest,
                         testing::Values(AddressCase{"proxy.lan:3128", kNone, "proxy.lan", 3128},
                                         AddressCase{"S:1", kNone, "S", 1}, AddressCase{"S:65535", kNone, "S", 65535},
                                         // The integer conversion's own forms of a whole number.
                                         AddressCase{"S:  8080", kNone, "S", 8080},
                                         AddressCase{"S:+8080", kNone, "S", 8080},
                                         AddressCase{"S:0008080", kNone, "S", 8080}, AddressCase{"S:", kPort, "", 0},
                                         AddressCase{"S: ", kPort, "", 0}, AddressCase{"S:0", kPort, "", 0},
                                         AddressCase{"S:-1", kPort, "", 0}, AddressCase{"S:65536", kPort, "", 0},
                                         AddressCase{"S:99999", kPort, "", 0},
                                         AddressCase{"S:99999999999999999999", kPort, "", 0},
                                         AddressCase{"S:abc", kPort, "", 0}, AddressCase{"S:80a", kPort, "", 0},
                                         AddressCase{"S:8080 ", kPort, "", 0}, AddressCase{"S:+", kPort, "", 0},
                                         AddressCase{"S:80/", kPort, "", 0}));

INSTANTIATE_TEST_SUITE_P(
    Hosts, ParseProxyAddressTest,
    testing::Values(AddressCase{"127.0.0.1:80", kNone, "127.0.0.1", 80},
                    AddressCase{"http://proxy.lan:3128", kNone, "proxy.lan", 3128},
                    AddressCase{"HTTP://proxy.lan:3128", kNone, "proxy.lan", 3128},
                    AddressCase{"[::1]:8080", kNone, "::1", 8080}, AddressCase{"::1:8080", kNone, "::1", 8080},
                    AddressCase{"http://[2001:db8::7]:3128", kNone, "2001:db8::7", 3128},
                    AddressCase{"[::1]:x8", kPort, "", 0}, AddressCase{"[proxy.lan]:80", kHost, "", 0},
                    AddressCase{"[::1:80", kHost, "", 0}, AddressCase{"[::1]", kHost, "", 0},
                    AddressCase{"", kHost, "", 0}, AddressCase{"S", kHost, "", 0}, AddressCase{":8080", kHost, "", 0},
                    AddressCase{"proxy.lan:3128:80", kHost, "", 0}, AddressCase{" proxy.lan :3128", kHost, "", 0},
                    AddressCase{"user@proxy:80", kHost, "", 0}, AddressCase{"pro\nxy:80", kHost, "", 0},
                    AddressCase{"proxy/:80", kHost, "", 0}, AddressCase{"http://proxy/:80", kHost, "", 0},
                    AddressCase{"pro?xy:80", kHost, "", 0}, AddressCase{"pro#xy:80", kHost, "", 0},
                    AddressCase{"socks5://127.0.0.1:1080", kHost, "", 0},
                    AddressCase{"https://127.0.0.1:1080", kHost, "", 0}, AddressCase{"host:80\r\nX: 1", kHost, "", 0}));

} // namespace
