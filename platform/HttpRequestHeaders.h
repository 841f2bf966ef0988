#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a request without a User-Agent row carries.
inline constexpr const char* kDefaultUserAgent = "Pollinator/" POLLINATOR_VERSION;

// A token of HTTP (RFC 9110): one or more of the letters, digits and !#$%&'*+-.^_`|~, the only bytes a
// method or a header name may hold.
bool IsHttpToken(std::string_view text);

// The request headers of one exchange as the caller set them, and the header lines that libcurl gets.
class HttpRequestHeaders
{
public:
    // The rows devtools copies from an HTTP/2 request (":authority", ":method", ":path", ":scheme") are no
    // header lines: ":authority" becomes Host while `authorityAsHost` (a request over HTTP/1.1) and no Host
    // row is set, the others, and ":authority" otherwise, are left out; each leaves a note. Other names:
    // Throws PollinatorError, keeping nothing, for an empty name, for a name that starts with a blank or tab,
    // for a name that is no token (a blank, colon, control byte or byte of 0x80 and above, as in a GBK name),
    // and for a value that would split the request (CR, LF, NUL). Values go out as given, GBK bytes included.
    void set(const std::string& name, const std::string& value);
    void clear();
    // Before the rows are set: whether ":authority" goes out as Host (default) or is left out.
    void setAuthorityAsHost(bool authorityAsHost) { m_authorityAsHost = authorityAsHost; }
    // What was done to the pseudo-header rows, one ANSI line each, in the order set.
    const std::vector<std::string>& notes() const { return m_notes; }

    // Names compared with only A to Z folded.
    bool contains(const std::string& name) const;

    // The rows in the order set, then what stands in for libcurl's own defaults; without the Cookie rows
    // when `withCookie` is false.
    std::vector<std::string> curlLines(const std::string& defaultUserAgent, bool withCookie = true) const;
    // The values of the rows named Cookie (A-Z folded) joined with "; "; empty for none.
    std::string cookieValue() const;

private:
    bool setPseudoHeader(const std::string& name, const std::string& value);

    std::vector<std::pair<std::string, std::string>> m_rows;
    std::vector<std::string> m_notes;
    bool m_authorityAsHost = true;
    size_t m_authorityRow = SIZE_MAX; // the Host row made of ":authority"; SIZE_MAX: none
};
