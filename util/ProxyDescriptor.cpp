/*
 * Joins a server and a port text into one descriptor and takes such a descriptor apart again.
 * Joining checks nothing about the port, so a bad port text shows only when ParseProxyAddress
 * returns nullopt.
 */
#include "util/ProxyDescriptor.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr long kMaxPort = 65535;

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
        // Checked after each digit, so value never exceeds 65535 before the next multiplication
        // and no length of input can overflow it. Leading zeros pass: "0080" is 80.
        if (value > kMaxPort) {
            return std::nullopt;
        }
    }
    if (value == 0) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

// The unsigned cast lets bytes from 0x80 up pass; as signed chars they would compare below the
// blank.
bool isHostChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte != 0x7F && c != '/' && c != '@' && c != '\\';
}

} // namespace

std::string ProxyDescriptorFor(const std::string& server, const std::string& portText)
{
    if (server.empty()) {
        return std::string();
    }
    return server + ":" + (portText.empty() ? std::string("80") : portText);
}

std::optional<ProxyAddress> ParseProxyAddress(const std::string& descriptor)
{
    // The last colon separates the port, so "[::1]:8080" gives the host "::1" and the port 8080.
    const size_t colon = descriptor.rfind(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    std::string host = descriptor.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty() || !std::all_of(host.begin(), host.end(), isHostChar)) {
        return std::nullopt;
    }
    const std::optional<uint16_t> port = portNumber(std::string_view(descriptor).substr(colon + 1));
    if (!port) {
        return std::nullopt;
    }
    return ProxyAddress{host, *port};
}
