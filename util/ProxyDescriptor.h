#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The proxy as the send and the browser take it: server, ":", port part; empty without a server.
// The port part is "80" for an empty port text and the stored text itself, unchanged, otherwise:
// a whole number in the conversion's own form (leading blanks, a sign) and equally a text that is
// no number at all, which the consumers then refuse with an error naming the proxy instead of
// quietly sending to another port.
std::string ProxyDescriptorFor(const std::string& server, const std::string& portText);

struct ProxyAddress
{
    std::string host; // without the brackets of an IPv6 address
    uint16_t port = 0;
};

// Host and port of a descriptor: the text after the last ":" is the port, leading blanks and a "+"
// allowed, 1 to 65535. Nullopt for anything else (no host, blanks or control characters in it, a
// port that is no such number).
std::optional<ProxyAddress> ParseProxyAddress(const std::string& descriptor);
