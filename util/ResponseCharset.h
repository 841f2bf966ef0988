#pragma once

#include "util/Charset.h"

#include <string>
#include <string_view>
#include <vector>

// Which charset a response body is read in, and why.

enum class ResponseCharsetMode {
    Automatic, // "自动": today's rule, save for a declared charset it cannot show and bytes that are no UTF-8
    Declared, // "按声明": every known label as browsers follow it
    Fixed, // one charset the user chose
};

struct ResponseCharsetChoice
{
    ResponseCharsetMode mode = ResponseCharsetMode::Automatic;
    Charset fixed = Charset::Utf8; // read only in Fixed mode
    bool operator==(const ResponseCharsetChoice& other) const
    {
        return mode == other.mode && (mode != ResponseCharsetMode::Fixed || fixed == other.fixed);
    }
};

enum class CharsetReason {
    ByteOrderMark,
    ContentType,
    Meta,
    Guessed, // today's rule: UTF-8 when the bytes pass the UTF-8 test, else GB18030
    UserChoice,
};

struct ResponseCharset
{
    Charset charset = Charset::Gb18030;
    CharsetReason reason = CharsetReason::Guessed;
};

// The decision for one response: `contentType` is the value of its Content-Type header (empty when it has
// none), `html` whether the body is read as HTML (then a meta tag in its first 1024 bytes counts). The
// decoders leave out a byte-order mark of the charset decided.
ResponseCharset ChooseResponseCharset(std::string_view contentType, std::string_view body, bool html,
                                      ResponseCharsetChoice choice);

// For the status bar: "UTF-8 · Content-Type", "GBK · meta", "GB18030 · 自动判断", "Big5 · BOM" (UTF-8 text).
std::string ResponseCharsetText(const ResponseCharset& decision);

// The choices the user is offered, in menu order: 自动, 按声明, then the common charsets.
struct ResponseCharsetOption
{
    ResponseCharsetChoice choice;
    std::string_view label; // UTF-8 text for the menu
    std::string_view iniName; // stable ASCII value of [Advanced] ResponseCharset
};
const std::vector<ResponseCharsetOption>& ResponseCharsetOptions();

// [Advanced] ResponseCharset: an unknown, empty or missing value reads as 自动.
ResponseCharsetChoice ResponseCharsetChoiceFromIni(std::string_view value);
std::string_view ResponseCharsetIniValue(ResponseCharsetChoice choice);
