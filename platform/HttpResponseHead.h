#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The status line and header block of the last response seen. libcurl hands over the header lines of
// every response of an exchange (interim 1xx, redirects, the final answer): each status line starts over.
class HttpResponseHead
{
public:
    void clear();

    // One line as libcurl delivers it, line end included. True when it is the blank line that ends a block.
    bool addLine(std::string_view line);

    int statusCode() const { return m_statusCode; }
    const std::string& reasonPhrase() const { return m_reasonPhrase; }
    // The header lines without the status line, each ending with CR LF; the blank line that ends the block
    // is not a header line and is left out.
    const std::string& headerLines() const { return m_headerLines; }
    std::string header(const std::string& name) const;
    // Why the framing of a response cannot be trusted (ANSI text), empty while it can: a Content-Length that
    // is no plain decimal number (leading zeros allowed) or above 2^63 - 1, one without a value, or values in
    // one header block that differ. Repeated equal values, also as a list, are the same length. A fault in
    // any response of the exchange, a redirect's included, stays the exchange's.
    const std::string& framingFault() const { return m_framingFault; }

    // The fault for a Content-Length whose value cannot be read as a length; `value` may be empty.
    static std::string invalidLengthFault(std::string_view value);

private:
    void startResponse(std::string_view statusLine);
    void noteContentLength(std::string_view headerLine);

    bool m_started = false;
    bool m_blockEnded = false;
    int m_statusCode = 0;
    std::string m_reasonPhrase;
    std::string m_headerLines;
    std::string m_contentLength; // the block's first Content-Length value, empty before one came
    int64_t m_length = 0; // and what it says
    std::string m_framingFault;
};
