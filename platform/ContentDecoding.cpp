/*
 * Switches libcurl's decoding of compressed bodies on or off for a handle, and words the message
 * for a body that could not be decoded. The message depends on the Content-Encoding list: a coding
 * outside the known names is blamed first, otherwise the data itself.
 */
#include "platform/ContentDecoding.h"

#include "platform/CurlHandle.h"
#include "util/AnsiCodePage.h"
#include "util/ByteText.h"

namespace {

std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::string_view();
    }
    // A first character was found, so the search from the end finds one too and the length is at
    // least 1.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The codings of the list that libcurl has no decoder for, as the server wrote them, joined with ", ".
std::string unknownCodings(const std::string& contentEncoding)
{
    // Lower case, because each coding is lowered before it is compared.
    static const char* const known[] = {"identity", "gzip", "x-gzip", "deflate", "br", "zstd"};
    std::string unknown;
    std::string_view rest = contentEncoding;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view coding = trimmed(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        // Empty list elements are passed over: "gzip, , Foo" yields just "Foo".
        bool isKnown = coding.empty();
        for (const char* name : known) {
            isKnown = isKnown || LowerAZ(coding) == name;
        }
        if (!isKnown) {
            // The cut at 40 bytes keeps a long header value from swelling the message.
            unknown += (unknown.empty() ? "" : ", ") + std::string(coding.substr(0, 40));
        }
    }
    return unknown;
}

} // namespace

void ApplyContentDecoding(CurlHandle& curl, bool decode)
{
    // An empty list stands for every coding libcurl can decode; without it libcurl decodes nothing.
    curl.set(CURLOPT_ACCEPT_ENCODING, decode ? "" : static_cast<const char*>(nullptr));
    // Both options are set in either case, so a handle used before keeps no earlier choice.
    curl.set(CURLOPT_HTTP_CONTENT_DECODING, decode ? 1L : 0L);
}

std::string ContentDecodingMessage(const std::string& contentEncoding, const std::string& url)
{
    const std::string unknown = unknownCodings(contentEncoding);
    if (!unknown.empty()) {
        return Utf8ToAnsi(u8"响应内容使用了无法解码的编码 ") + unknown
            + Utf8ToAnsi(u8"(可删除 Accept-Encoding 行后重试): ") + url;
    }
    return Utf8ToAnsi(u8"响应内容无法按 Content-Encoding: ") + contentEncoding.substr(0, 80)
        + Utf8ToAnsi(u8" 解码(数据已损坏, 或与所声明的编码不符): ") + url;
}
