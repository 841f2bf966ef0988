#include "util/RequestCharset.h"

#include "util/AnsiCodePage.h"
#include "util/Charset.h"
#include "util/CharsetSniff.h"

#include <algorithm>
#include <optional>

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

RequestBytes ChooseRequestBytes(RequestCharset setting, const std::vector<std::string>& contentTypeValues)
{
    switch (setting) {
    case RequestCharset::Gb18030:
        return RequestBytes::Gb18030;
    case RequestCharset::Utf8:
        return RequestBytes::Utf8;
    case RequestCharset::FollowContentType:
        break;
    }
    for (const std::string& value : contentTypeValues) {
        if (const std::optional<std::string> label = ContentTypeCharsetLabel(value)) {
            return CharsetOfLabel(*label) == Charset::Utf8 ? RequestBytes::Utf8 : RequestBytes::Gb18030;
        }
    }
    return RequestBytes::Gb18030;
}

std::string EncodeRequestText(std::string_view ansi, RequestBytes bytes)
{
    return bytes == RequestBytes::Utf8 ? AnsiToUtf8(ansi) : std::string(ansi);
}

RequestCharset RequestCharsetFromIni(std::string_view value)
{
    for (const RequestCharset setting :
         {RequestCharset::FollowContentType, RequestCharset::Gb18030, RequestCharset::Utf8}) {
        if (equalsIgnoringAsciiCase(value, RequestCharsetIniValue(setting))) {
            return setting;
        }
    }
    return RequestCharset::FollowContentType;
}

std::string_view RequestCharsetIniValue(RequestCharset setting)
{
    switch (setting) {
    case RequestCharset::Gb18030:
        return "GB18030";
    case RequestCharset::Utf8:
        return "UTF-8";
    case RequestCharset::FollowContentType:
        break;
    }
    return "FollowContentType";
}

std::string_view RequestCharsetLabel(RequestCharset setting)
{
    return setting == RequestCharset::FollowContentType ? std::string_view(u8"跟随Content-Type")
                                                        : RequestCharsetIniValue(setting);
}

UrlQueryCharset UrlQueryCharsetFromIni(std::string_view value)
{
    return equalsIgnoringAsciiCase(value, "GB18030") ? UrlQueryCharset::Gb18030 : UrlQueryCharset::Utf8;
}

std::string_view UrlQueryCharsetIniValue(UrlQueryCharset setting)
{
    return setting == UrlQueryCharset::Gb18030 ? "GB18030" : "UTF-8";
}

std::string PercentEncodeQueryAsGb18030(std::string_view ansiUrl)
{
    static const char hex[] = "0123456789ABCDEF";
    const size_t fragment = ansiUrl.find('#');
    const size_t query = ansiUrl.substr(0, fragment).find('?');
    if (query == std::string_view::npos) {
        return std::string(ansiUrl);
    }
    const size_t queryEnd = fragment == std::string_view::npos ? ansiUrl.size() : fragment;
    std::string out(ansiUrl.substr(0, query));
    out.reserve(ansiUrl.size() * 3);
    size_t i = query;
    while (i < queryEnd) {
        const auto lead = static_cast<unsigned char>(ansiUrl[i]);
        if (lead < 0x80) {
            out += ansiUrl[i++];
            continue;
        }
        // The whole character, its ASCII second byte too ("\\", "|"): bytes a URI carries only encoded.
        size_t length = 1;
        if (lead >= 0x81 && lead <= 0xFE && i + 1 < queryEnd) {
            const auto second = static_cast<unsigned char>(ansiUrl[i + 1]);
            length = second >= 0x30 && second <= 0x39 ? std::min<size_t>(4, queryEnd - i) : 2;
        }
        for (size_t end = i + length; i < end; ++i) {
            const auto byte = static_cast<unsigned char>(ansiUrl[i]);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    out += ansiUrl.substr(queryEnd);
    return out;
}
