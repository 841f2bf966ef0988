/*
 * Joins a proxy's server and port text into one descriptor, and takes a descriptor apart again
 * into host and port. Joining checks only for empty texts; the parser does the refusing and tells
 * whether the host or the port was at fault.
 */
#include "util/ProxySettings.h"

#include "util/ByteText.h"

#include <algorithm>
#include <arpa/inet.h>
#include <optional>

namespace {

constexpr long kMaxPort = 65535;
constexpr std::string_view kHttpScheme = "http://";

std::optional<uint16_t> portNumber(std::string_view text)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(start);
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Checked after each digit, so value is at most 65535 before the next step and 655359
        // after it, which fits a 32-bit long however many digits follow.
        if (value > kMaxPort) {
            return std::nullopt;
        }
    }
    if (value == 0) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

bool isIpv6Address(const std::string& text)
{
    in6_addr address{};
    return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

// Bytes that would make a proxy URL name another host, another port or credentials.
bool isHostNameChar(char c)
{
    // Unsigned, so bytes from 0x80 up pass; as a signed char they would be negative and fall below
    // the blank.
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte != 0x7F && std::string_view("/@\\?#[]:").find(c) == std::string_view::npos;
}

std::optional<std::string> hostOf(std::string_view text)
{
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
        std::string inner(text.substr(1, text.size() - 2));
        return isIpv6Address(inner) ? std::optional(inner) : std::nullopt;
    }
    std::string host(text);
    if (host.find(':') != std::string::npos) {
        return isIpv6Address(host) ? std::optional(host) : std::nullopt;
    }
    if (host.empty() || !std::all_of(host.begin(), host.end(), isHostNameChar)) {
        return std::nullopt;
    }
    return host;
}

} // namespace

std::string ProxySettings::descriptor() const
{
    if (server.empty()) {
        return std::string();
    }
    return server + ":" + (port.empty() ? std::string("80") : port);
}

ParsedProxyAddress ParseProxyAddress(std::string_view descriptor)
{
    if (LowerAZ(descriptor.substr(0, kHttpScheme.size())) == kHttpScheme) {
        descriptor.remove_prefix(kHttpScheme.size());
    }
    const size_t colon = descriptor.rfind(':');
    if (colon == std::string_view::npos) {
        return {{}, ProxyAddressFault::Host};
    }
    const std::optional<std::string> host = hostOf(descriptor.substr(0, colon));
    if (!host) {
        return {{}, ProxyAddressFault::Host};
    }
    const std::optional<uint16_t> port = portNumber(descriptor.substr(colon + 1));
    if (!port) {
        return {{}, ProxyAddressFault::Port};
    }
    return {{*host, *port}, ProxyAddressFault::None};
}
