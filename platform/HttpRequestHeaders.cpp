#include "platform/HttpRequestHeaders.h"

#include "util/AnsiCodePage.h"
#include "util/ByteText.h"
#include "util/PollinatorError.h"

#include <algorithm>

namespace {

bool splitsRequest(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool isTokenChar(char c)
{
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return alnum || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// libcurl reads "Name:" with nothing but blanks after it as "remove your own header of that name".
bool blankForCurl(const std::string& value)
{
    return value.find_first_not_of(" \t\v\f") == std::string::npos;
}

std::string_view withoutTrailingBlanks(std::string_view name)
{
    const size_t last = name.find_last_not_of(" \t");
    return last == std::string_view::npos ? std::string_view() : name.substr(0, last + 1);
}

} // namespace

bool IsHttpToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

void HttpRequestHeaders::clear()
{
    m_rows.clear();
    m_notes.clear();
    m_authorityRow = SIZE_MAX;
}

bool HttpRequestHeaders::setPseudoHeader(const std::string& name, const std::string& value)
{
    const std::string lowered = LowerAZ(name);
    if (lowered != ":authority" && lowered != ":method" && lowered != ":path" && lowered != ":scheme") {
        return false;
    }
    if (splitsRequest(value)) {
        throw PollinatorError(Utf8ToAnsi(u8"请求头的值含有不允许的字符(回车、换行或空字符): ") + name);
    }
    if (lowered == ":authority" && m_authorityAsHost && m_authorityRow == SIZE_MAX && !contains("Host")) {
        m_authorityRow = m_rows.size();
        m_rows.emplace_back("Host", value);
        m_notes.push_back(name + Utf8ToAnsi(u8" 作为 Host 发送: ") + value);
        return true;
    }
    // The method, target and scheme come from the request itself; over HTTP/2 libcurl writes ":authority".
    m_notes.push_back(Utf8ToAnsi(u8"未发送 HTTP/2 伪头部 ") + name + Utf8ToAnsi(u8"(请求本身已给出该信息)"));
    return true;
}

void HttpRequestHeaders::set(const std::string& name, const std::string& value)
{
    if (setPseudoHeader(name, value)) {
        return;
    }
    if (name.empty()) {
        throw PollinatorError(Utf8ToAnsi(u8"请求头名称不能为空"));
    }
    // A line that starts with a blank or tab continues the previous header: servers would add this row to
    // the value of the row before it.
    if (name.front() == ' ' || name.front() == '\t') {
        throw PollinatorError(Utf8ToAnsi(u8"请求头名称不能以空格或制表符开头: ") + name);
    }
    // Servers stop reading the header block at a line whose name is no token, and lose the rows after it;
    // a name that starts with a colon (an HTTP/2 pseudo-header such as ":authority") is refused the same way.
    // Blanks after the name are a row's own text and go out as typed.
    if (!IsHttpToken(withoutTrailingBlanks(name))) {
        throw PollinatorError(Utf8ToAnsi(u8"请求头名称含有不允许的字符(控制字符或冒号): ") + name);
    }
    if (splitsRequest(value)) {
        throw PollinatorError(Utf8ToAnsi(u8"请求头的值含有不允许的字符(回车、换行或空字符): ") + name);
    }
    // The engine sends the body's own length; a second Content-Length would make the request ambiguous.
    if (LowerAZ(name) == "content-length") {
        return;
    }
    // A Host row of the table wins over the one made of ":authority" before it.
    if (LowerAZ(name) == "host" && m_authorityRow != SIZE_MAX) {
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(m_authorityRow));
        m_authorityRow = SIZE_MAX;
        m_notes.push_back(Utf8ToAnsi(u8"未发送 :authority(表中另有 Host 行)"));
    }
    m_rows.emplace_back(name, value);
}

bool HttpRequestHeaders::contains(const std::string& name) const
{
    const std::string wanted = LowerAZ(name);
    for (const auto& row : m_rows) {
        if (LowerAZ(row.first) == wanted) {
            return true;
        }
    }
    return false;
}

std::string HttpRequestHeaders::cookieValue() const
{
    std::string joined;
    for (const auto& [name, value] : m_rows) {
        if (LowerAZ(name) == "cookie" && !blankForCurl(value)) {
            joined += (joined.empty() ? "" : "; ") + value;
        }
    }
    return joined;
}

std::vector<std::string> HttpRequestHeaders::curlLines(const std::string& defaultUserAgent, bool withCookie) const
{
    std::vector<std::string> lines;
    for (const auto& [name, value] : m_rows) {
        if (!withCookie && LowerAZ(name) == "cookie") {
            continue;
        }

        // "Name;" is libcurl's way to send a header with an empty value.
        lines.push_back(blankForCurl(value) ? name + ";" : name + ": " + value);
    }
    if (!contains("User-Agent")) {
        lines.push_back("User-Agent: " + defaultUserAgent);
    }
    // Remove headers libcurl would otherwise add by itself: a form type the caller did not ask for, and
    // the Expect: 100-continue wait before larger bodies.
    if (!contains("Content-Type")) {
        lines.emplace_back("Content-Type:");
    }
    if (!contains("Expect")) {
        lines.emplace_back("Expect:");
    }
    return lines;
}
