/*
 * Checks how stored proxy settings become a "server:port" text and how that text is taken apart
 * again. ProxyDescriptorFor joins without judging: an empty server gives an empty text, an empty
 * port becomes 80, and the rest is copied as it stands. ParseProxyAddress is where a value is
 * refused, so "S:99999" is built in the first table and turned down in the last one.
 */
#include "util/ProxyDescriptor.h"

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
    EXPECT_EQ(ProxyDescriptorFor(GetParam().server, GetParam().port), GetParam().descriptor);
}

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

TEST(ParseProxyAddressTest, HostAndPortOfUsableDescriptors)
{
    // Blanks and a plus sign before the port digits are accepted, 1 and 65535 are the outermost
    // ports, and the brackets round an IPv6 address are not part of the host.
    const struct
    {
        const char* descriptor;
        const char* host;
        uint16_t port;
    } cases[] = {
        {"proxy.lan:3128", "proxy.lan", 3128},
        {"127.0.0.1:80", "127.0.0.1", 80},
        {"S:  8080", "S", 8080},
        {"S:+8080", "S", 8080},
        {"S:1", "S", 1},
        {"S:65535", "S", 65535},
        {"[::1]:8080", "::1", 8080},
    };
    for (const auto& c : cases) {
        const std::optional<ProxyAddress> address = ParseProxyAddress(c.descriptor);
        // A fatal check, because the lines below dereference the optional.
        ASSERT_TRUE(address) << c.descriptor;
        EXPECT_EQ(address->host, c.host) << c.descriptor;
        EXPECT_EQ(address->port, c.port) << c.descriptor;
    }
}

TEST(ParseProxyAddressTest, DescriptorsThatNameNoHostAndPortAreRefused)
{
    // The last entry exceeds even a 64-bit integer, so the port must be refused on overflow
    // instead of wrapping into range.
    for (const char* descriptor : {"", "S", "S:", "S:0", "S:65536", "S:99999", "S:-1", "S:abc", "S:80a", "S: ", ":8080",
                                   " proxy.lan :3128", "user@proxy:80", "pro\nxy:80", "S:99999999999999999999"}) {
        EXPECT_FALSE(ParseProxyAddress(descriptor)) << descriptor;
    }
}

} // namespace
