#include "platform/CurlExport.h"

#include "platform/CurlHttpEngine.h"
#include "platform/HttpRequestHeaders.h"
#include "platform/HttpUri.h"
#include "util/AnsiCodePage.h"
#include "util/ByteText.h"
#include "util/PollinatorError.h"

namespace {

constexpr const char* kLineBreak = " \\\n  ";

bool isPlainByte(char c)
{
    return c >= 0x20 && c <= 0x7E;
}

std::string hexEscapes(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "$'";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out + "'";
}

std::string singleQuoted(std::string_view bytes)
{
    std::string out = "'";
    for (const char c : bytes) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// printf's format for exactly these bytes, NUL included: every byte but the plain ones as a three-digit octal
// escape, so that no digit after it is read as part of it.
std::string printfFormat(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%') {
            out += "%%";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (isPlainByte(c)) {
            out += c;
        } else {
            out += '\\';
            out += static_cast<char>('0' + (byte >> 6));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
        }
    }
    return out;
}

// The header lines the engine hands libcurl for this send, from the same code the engine runs.
std::vector<std::string> headerLines(const CurlExportRequest& request)
{
    HttpRequestHeaders headers;
    for (const auto& [name, value] : SendHeaderCalls(request.rows, request.method, request.postData)) {
        headers.set(name, value);
    }
    return headers.curlLines(kDefaultUserAgent);
}

std::string proxyPart(const SendProxy& proxy, bool withPassword)
{
    if (proxy.server.empty()) {
        // The engine never takes a proxy from the environment.
        return std::string(kLineBreak) + "--noproxy '*'";
    }
    const std::string server = proxy.server.find("://") == std::string::npos ? "http://" + proxy.server : proxy.server;
    std::string part = std::string(kLineBreak) + "-x " + BashQuoted(server);
    if (withPassword && !proxy.user.empty()) {
        part += " --proxy-anyauth --proxy-user " + BashQuoted(proxy.user + ":" + proxy.password);
    }
    return part;
}

} // namespace

std::string BashQuoted(std::string_view bytes)
{
    if (bytes.empty()) {
        return "''";
    }
    std::string out;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const bool plain = isPlainByte(bytes[pos]);
        size_t end = pos;
        while (end < bytes.size() && isPlainByte(bytes[end]) == plain) {
            ++end;
        }
        out += plain ? singleQuoted(bytes.substr(pos, end - pos)) : hexEscapes(bytes.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

std::string ExportCurlCommand(const CurlExportRequest& request, bool withProxyPassword)
{
    const std::string url = TrimControlChars(request.url);
    if (url.empty()) {
        throw PollinatorError(Utf8ToAnsi(u8"网址为空, 无法生成curl命令"));
    }
    const std::string method = LowerAZ(request.method);
    if (method != "get" && method != "post") {
        throw PollinatorError(Utf8ToAnsi(u8"只能为 GET 或 POST 请求生成curl命令"));
    }
    const std::string uri = ToHttpUri(url).uri;
    const bool body = SendCarriesBody(method);
    // A NUL cannot travel in an argument; printf makes the bytes and curl reads them from its input.
    const bool bodyThroughPipe = body && request.postData.find('\0') != std::string::npos;

    std::string command;
    if (bodyThroughPipe) {
        command = "printf " + singleQuoted(printfFormat(request.postData)) + " | ";
    }
    // -q first: no ~/.curlrc adds to the request. Globbing off: the URI's [] and {} are its own.
    command += "curl -q --http1.1 -g --proto '=http,https' --proto-redir '=http,https' -L --max-redirs "
        + std::to_string(CurlHttpEngine::kMaxRedirects);
    command += proxyPart(request.proxy, withProxyPassword);
    for (const std::string& line : headerLines(request)) {
        command += std::string(kLineBreak) + "-H " + BashQuoted(line);
    }
    if (bodyThroughPipe) {
        command += std::string(kLineBreak) + "--data-binary @-";
    } else if (body) {
        // --data-binary would read a file for data starting with "@"; --data-raw sends it as it is.
        const bool atSign = !request.postData.empty() && request.postData[0] == '@';
        command += std::string(kLineBreak) + (atSign ? "--data-raw " : "--data-binary ") + BashQuoted(request.postData);
    }
    command += std::string(kLineBreak) + "--url " + BashQuoted(uri);
    return command;
}
