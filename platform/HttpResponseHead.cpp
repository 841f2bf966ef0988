#include "platform/HttpResponseHead.h"

#include "util/AnsiCodePage.h"
#include "util/ByteText.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

std::string_view trimmedBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    // Without this, a text of blanks alone would pass npos to substr, which throws.
    if (first == std::string_view::npos) {
        return std::string_view();
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view withoutLineEnd(std::string_view line)
{
    if (!line.empty() && line.back() == '\n') {
        line.remove_suffix(1);
    }
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// The value of a Content-Length: one or more decimal digits, at most 2^63 - 1; empty when there is none.
std::optional<int64_t> lengthOf(std::string_view value)
{
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int64_t length = 0;
    for (const char digit : value) {
        if (length > (std::numeric_limits<int64_t>::max() - (digit - '0')) / 10) {
            return std::nullopt;
        }
        length = length * 10 + (digit - '0');
    }
    return length;
}

// A server's value in a message: enough to recognise it, never a whole header line of 100 KiB.
std::string shownValue(std::string_view value)
{
    constexpr size_t kShown = 40;
    return value.size() <= kShown ? std::string(value) : std::string(value.substr(0, kShown)) + "...";
}

} // namespace

std::string HttpResponseHead::invalidLengthFault(std::string_view value)
{
    const std::string fault = Utf8ToAnsi(u8"Content-Length 的值无效");
    return value.empty() ? fault : fault + ": " + shownValue(value);
}

void HttpResponseHead::clear()
{
    *this = HttpResponseHead();
}

bool HttpResponseHead::addLine(std::string_view line)
{
    const std::string_view text = withoutLineEnd(line);
    // Within an open block, a line beginning with "HTTP/" counts as an ordinary header line. The
    // blank line that ends trailers returns true as well.
    if ((!m_started || m_blockEnded) && text.substr(0, 5) == "HTTP/") {
        startResponse(text);
        return false;
    }
    if (text.empty()) {
        m_blockEnded = true;
        return true;
    }
    // Lines after the blank line are trailers of a chunked body, not part of the header block.
    if (m_started && !m_blockEnded) {
        m_headerLines.append(text.data(), text.size());
        // One line ending for all stored lines, whatever arrived; header() relies on finding it
        // after each.
        m_headerLines += "\r\n";
        noteContentLength(text);
    }
    return false;
}

std::string HttpResponseHead::header(const std::string& name) const
{
    const std::string wanted = LowerAZ(name);
    size_t lineStart = 0;
    while (lineStart < m_headerLines.size()) {
        const size_t lineEnd = m_headerLines.find("\r\n", lineStart);
        const std::string_view line(m_headerLines.data() + lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        // The colon must follow the name directly, and the first match wins. A missing header and
        // an empty one both give an empty string.
        if (line.size() > name.size() && line[name.size()] == ':' && LowerAZ(line.substr(0, name.size())) == wanted) {
            std::string_view value = line.substr(name.size() + 1);
            // For a value of blanks only, the search gives npos and min() removes them all.
            value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
            return std::string(value);
        }
    }
    return std::string();
}

void HttpResponseHead::startResponse(std::string_view statusLine)
{
    // m_framingFault is not reset here, so a fault found in an earlier response stays until
    // clear().
    m_started = true;
    m_blockEnded = false;
    m_headerLines.clear();
    m_contentLength.clear();
    m_reasonPhrase.clear();
    m_statusCode = 0;
    // "HTTP/1.1 200 OK": version, code, then the reason phrase, which may be empty or hold blanks.
    const size_t codeStart = statusLine.find(' ');
    if (codeStart == std::string_view::npos) {
        return;
    }
    std::string_view rest = statusLine.substr(codeStart + 1);
    size_t digits = 0;
    // "HTTP/1.1 404 Not Found" builds 4, 40, 404 and leaves "Not Found" as the phrase. After three
    // digits a fourth stops the phrase from being taken: "2000 OK" gives 200 and no phrase.
    while (digits < rest.size() && digits < 3 && rest[digits] >= '0' && rest[digits] <= '9') {
        m_statusCode = m_statusCode * 10 + (rest[digits] - '0');
        ++digits;
    }
    if (digits < rest.size() && rest[digits] == ' ') {
        m_reasonPhrase = std::string(rest.substr(digits + 1));
    }
}

// Two lengths leave open where the body ends: a peer that reads the other one sees a different response.
// A length that is read as its digits up to some other byte ("1e3" as 1), or that libcurl cannot hold and
// takes as "until the connection closes", would let a short body pass as whole.
void HttpResponseHead::noteContentLength(std::string_view headerLine)
{
    constexpr std::string_view name = "content-length:";
    if (headerLine.size() < name.size() || LowerAZ(headerLine.substr(0, name.size())) != name) {
        return;
    }
    const std::string_view field = headerLine.substr(name.size());
    std::string_view values = field;
    bool hasValue = false;
    // The first fault is the one reported: a line of many bad values costs no more than one.
    while (!values.empty() && m_framingFault.empty()) {
        const size_t comma = values.find(',');
        const std::string_view value = trimmedBlanks(values.substr(0, comma));
        values = comma == std::string_view::npos ? std::string_view() : values.substr(comma + 1);
        // Empty elements of a list are no values, as everywhere in HTTP's lists.
        if (value.empty()) {
            continue;
        }
        hasValue = true;
        const std::optional<int64_t> length = lengthOf(value);
        if (!length) {
            m_framingFault = invalidLengthFault(value);
        } else if (m_contentLength.empty()) {
            m_contentLength = std::string(value);
            m_length = *length;
        } else if (*length != m_length) {
            m_framingFault = Utf8ToAnsi(u8"Content-Length 有两个不同的值: ") + shownValue(m_contentLength) + ", "
                + shownValue(value);
        }
    }
    if (!hasValue && m_framingFault.empty()) {
        m_framingFault = invalidLengthFault(trimmedBlanks(field));
    }
}
