#pragma once

#include <string>

// A URL as the user typed it (ANSI byte text), made into the URI that goes on the wire.
struct HttpUri
{
    std::string uri; // ASCII: host in IDNA form, non-ASCII path and query percent-encoded UTF-8, no fragment
    std::string host; // as typed, ANSI, for messages
};

// A URL without a scheme is taken as http://. Throws PollinatorError for a scheme other than http or https,
// for a URL holding a control byte (0x00-0x1F, 0x7F) and for a URL that cannot be made into a valid URI.
HttpUri ToHttpUri(const std::string& ansiUrl);

// The host of a URI that libcurl requested (ASCII); empty when it has none.
std::string HostOfUri(const std::string& uri);
