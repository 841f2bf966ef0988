#include "platform/HttpUri.h"

#include "platform/CurlLibrary.h"
#include "util/AnsiCodePage.h"
#include "util/ByteText.h"
#include "util/PollinatorError.h"

#include <QString>
#include <QUrl>
#include <memory>

namespace {

bool isSchemeChar(char c, bool first)
{
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return alpha || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// The scheme before "://", lowered; empty when the text has none (then it is a host, as curl guesses).
std::string schemeOf(const std::string& url)
{
    const size_t end = url.find("://");
    if (end == std::string::npos || end == 0) {
        return std::string();
    }
    for (size_t i = 0; i < end; ++i) {
        if (!isSchemeChar(url[i], i == 0)) {
            return std::string();
        }
    }
    return LowerAZ(url.substr(0, end));
}

// Bytes a URI cannot carry as they are; "%" stays, so that what is already encoded is kept.
bool needsPercentEncoding(unsigned char c)
{
    switch (c) {
    case '"':
    case '<':
    case '>':
    case '`':
    case '{':
    case '}':
        return true;
    default:
        return c <= 0x20 || c >= 0x7F;
    }
}

// The bytes `encoded` picks written as %XX, the others as they are.
template <typename Predicate>
std::string percentEncodeWhere(const std::string& text, Predicate encoded)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (encoded(byte)) {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string percentEncode(const std::string& utf8)
{
    return percentEncodeWhere(utf8, needsPercentEncoding);
}

bool isAscii(const std::string& text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool isControlByte(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// The URL for a message, its control bytes written as %XX: a NUL would end the message where it stands.
std::string visibleUrl(const std::string& ansiUrl)
{
    return percentEncodeWhere(ansiUrl, isControlByte);
}

// Control bytes are not part of what anyone types as a URL; a NUL would cut the URL short on its way to
// libcurl, and the request would go to another resource than the one shown.
void refuseControlBytes(const std::string& ansiUrl)
{
    for (char c : ansiUrl) {
        if (isControlByte(static_cast<unsigned char>(c))) {
            throw PollinatorError(Utf8ToAnsi(u8"网址含有不允许的控制字符: ") + visibleUrl(ansiUrl));
        }
    }
}

PollinatorError malformed(const std::string& ansiUrl)
{
    return PollinatorError(Utf8ToAnsi(u8"网址格式无效: ") + ansiUrl);
}

std::string hostToAce(const std::string& utf8Host, const std::string& ansiUrl)
{
    if (isAscii(utf8Host)) {
        return utf8Host;
    }
    const QByteArray ace = QUrl::toAce(QString::fromUtf8(utf8Host.data(), static_cast<int>(utf8Host.size())));
    if (ace.isEmpty()) {
        throw PollinatorError(Utf8ToAnsi(u8"主机名无效: ") + ansiUrl);
    }
    return ace.toStdString();
}

using ParsedUri = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

ParsedUri newParsedUri()
{
    const CurlLibrary& curl = Curl();
    ParsedUri parsed(curl.url(), curl.url_cleanup);
    if (!parsed) {
        throw PollinatorError(Utf8ToAnsi(u8"内存不足"));
    }
    return parsed;
}

// curl's own parser has the last word on whether the result is a URI it can request.
void checkWithCurl(const std::string& uri, const std::string& ansiUrl)
{
    if (Curl().url_set(newParsedUri().get(), CURLUPART_URL, uri.c_str(), 0) != CURLUE_OK) {
        throw malformed(ansiUrl);
    }
}

} // namespace

HttpUri ToHttpUri(const std::string& ansiUrl)
{
    refuseControlBytes(ansiUrl);
    const std::string utf8 = AnsiToUtf8(ansiUrl);
    std::string scheme = schemeOf(utf8);
    std::string rest;
    if (scheme.empty()) {
        scheme = "http";
        rest = utf8;
    } else {
        rest = utf8.substr(scheme.size() + 3);
    }
    if (scheme != "http" && scheme != "https") {
        throw PollinatorError(Utf8ToAnsi(u8"不支持的协议(只支持 http 和 https): ") + ansiUrl);
    }

    const size_t authorityEnd = rest.find_first_of("/?#");
    const std::string authority = rest.substr(0, authorityEnd);
    std::string pathAndQuery = authorityEnd == std::string::npos ? std::string() : rest.substr(authorityEnd);
    pathAndQuery = pathAndQuery.substr(0, pathAndQuery.find('#'));

    const size_t at = authority.rfind('@');
    const std::string userInfo = at == std::string::npos ? std::string() : authority.substr(0, at + 1);
    const std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    size_t portStart = hostPort.rfind(':');
    if (portStart != std::string::npos && hostPort.find(']', portStart) != std::string::npos) {
        portStart = std::string::npos; // the colon belongs to an IPv6 literal
    }
    const std::string host = hostPort.substr(0, portStart);
    const std::string port = portStart == std::string::npos ? std::string() : hostPort.substr(portStart);
    if (host.empty()) {
        throw malformed(ansiUrl);
    }

    HttpUri result;
    result.uri
        = scheme + "://" + percentEncode(userInfo) + hostToAce(host, ansiUrl) + port + percentEncode(pathAndQuery);
    result.host = Utf8ToAnsi(host);
    checkWithCurl(result.uri, ansiUrl);
    return result;
}

std::string HostOfUri(const std::string& uri)
{
    const CurlLibrary& curl = Curl();
    const ParsedUri parsed = newParsedUri();
    char* host = nullptr;
    if (curl.url_set(parsed.get(), CURLUPART_URL, uri.c_str(), 0) != CURLUE_OK
        || curl.url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        return std::string();
    }
    std::string result(host);
    curl.free(host);
    return result;
}
