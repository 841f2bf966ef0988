#pragma once

#include <optional>
#include <string_view>

// The character encodings a response can be read in: the Encoding Standard's set, less "replacement".
enum class Charset {
    Utf8,
    Ibm866,
    Iso8859_2,
    Iso8859_3,
    Iso8859_4,
    Iso8859_5,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_8I,
    Iso8859_10,
    Iso8859_13,
    Iso8859_14,
    Iso8859_15,
    Iso8859_16,
    Koi8R,
    Koi8U,
    Macintosh,
    Windows874,
    Windows1250,
    Windows1251,
    Windows1252,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    Windows1258,
    XMacCyrillic,
    Gbk,
    Gb18030,
    Big5,
    EucJp,
    Iso2022Jp,
    ShiftJis,
    EucKr,
    Utf16Be,
    Utf16Le,
    XUserDefined,
};

// A label as a Content-Type parameter or a meta tag carries it, mapped as browsers map it: ASCII
// whitespace around it ignored, ASCII case folded. Unknown labels, and those of the "replacement"
// encoding (iso-2022-kr, hz-gb-2312, …), give nothing.
std::optional<Charset> CharsetOfLabel(std::string_view label);

// The name shown to the user: "UTF-8", "GBK", "Big5", "windows-1251", "ISO-8859-2", "KOI8-R", …
std::string_view CharsetDisplayName(Charset charset);
