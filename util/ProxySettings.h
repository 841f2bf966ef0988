#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The HTTP proxy as the proxy window stores it: each text as typed, nothing validated on the way in.
// The password is plain here; only the settings file holds it protected.
struct ProxySettings
{
    std::string server;
    std::string port;
    std::string user;
    std::string password;

    // The proxy as the send and the browser take it: server, ":", port part; empty without a server.
    // The port part is "80" for an empty port text and the stored text itself, unchanged, otherwise:
    // a whole number in the conversion's own form (leading blanks, a sign) and equally a text that is
    // no number at all, which ParseProxyAddress then refuses, so that the consumers name the proxy in
    // an error instead of quietly sending to another port.
    std::string descriptor() const;
};

struct ProxyAddress
{
    std::string host; // without the brackets of an IPv6 address
    uint16_t port = 0;
};

enum class ProxyAddressFault {
    None,
    Host,
    Port,
};

struct ParsedProxyAddress
{
    ProxyAddress address;
    ProxyAddressFault fault = ProxyAddressFault::None;
};

// Host and port of a descriptor, the one reading of it that the engines and the browser share. An
// optional "http://" (any case) goes first; the text after the last ":" is the port: leading blanks and
// a "+" allowed, as the integer conversion takes them, then digits making 1 to 65535. The host is an
// IPv6 address, bracketed or not, or a name of bytes above the blank other than DEL and
// / @ \ ? # [ ] : (which would make a proxy URL name another host). A host fault for anything else,
// another scheme or no ":" at all included.
ParsedProxyAddress ParseProxyAddress(std::string_view descriptor);
