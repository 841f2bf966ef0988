#pragma once

#include <string>
#include <string_view>
#include <vector>

// The bytes a request carries for the text the user typed (ANSI byte text, GB18030).

enum class RequestCharset {
    FollowContentType, // "跟随Content-Type": UTF-8 when a Content-Type row names it, else GB18030
    Gb18030,
    Utf8,
};

enum class RequestBytes {
    Gb18030, // the typed text as it is held: today's bytes
    Utf8,
};

// The charset of post data and non-ASCII header values. `contentTypeValues` are the values of the header
// table's Content-Type rows; the first that carries a charset parameter decides. A label that maps to
// UTF-8 gives UTF-8; any other label, and none at all, gives GB18030, today's bytes.
RequestBytes ChooseRequestBytes(RequestCharset setting, const std::vector<std::string>& contentTypeValues);

// The text in those bytes. The Content-Length that goes out is the size of the result.
std::string EncodeRequestText(std::string_view ansi, RequestBytes bytes);

// [Advanced] RequestCharset: "FollowContentType" (default), "GB18030", "UTF-8"; a missing or unknown value
// reads as the default.
RequestCharset RequestCharsetFromIni(std::string_view value);
std::string_view RequestCharsetIniValue(RequestCharset setting);
// The menu text of each setting (UTF-8): "跟随Content-Type", "GB18030", "UTF-8".
std::string_view RequestCharsetLabel(RequestCharset setting);

enum class UrlQueryCharset {
    Utf8, // default: the URL Standard's percent-encoded UTF-8
    Gb18030, // GBK sites that read ?wd=%C4%E3%BA%C3
};

// [Advanced] UrlQueryCharset: "UTF-8" (default) or "GB18030"; a missing or unknown value reads as UTF-8.
UrlQueryCharset UrlQueryCharsetFromIni(std::string_view value);
std::string_view UrlQueryCharsetIniValue(UrlQueryCharset setting);

// The URL (ANSI byte text) with every non-ASCII character of its query, between the first "?" and a "#",
// written as %XX of each of its GB18030 bytes; the rest as typed. Made into a URI afterwards, the query goes
// out in GB18030 while the host and path keep their usual form. No GB18030 byte in a multi-byte
// character is "?" or "#", so the bounds are found byte by byte.
std::string PercentEncodeQueryAsGb18030(std::string_view ansiUrl);
