#include "util/ResponseCharset.h"

#include "util/CharsetSniff.h"
#include "util/UTF8Unit.h"

#include <algorithm>
#include <optional>

namespace {

// Declarations that today's rule already serves: Chinese servers label GBK pages with a server default
// such as ISO-8859-1 or a wrong UTF-8, and the rule shows those pages right.
bool todaysRuleServes(Charset declared)
{
    switch (declared) {
    case Charset::Utf8:
    case Charset::Gbk:
    case Charset::Gb18030:
    case Charset::Windows1252: // iso-8859-1, us-ascii and windows-1252 labels alike
        return true;
    default:
        return false;
    }
}

// Whether today's rule reads the body as the declaration says, so that the status names the declaration.
bool agrees(Charset today, Charset declared)
{
    return today == Charset::Utf8 ? declared == Charset::Utf8
                                  : declared == Charset::Gbk || declared == Charset::Gb18030;
}

ResponseCharset todaysRule(std::string_view body)
{
    return {IsUTF8String(body) ? Charset::Utf8 : Charset::Gb18030, CharsetReason::Guessed};
}

struct Declaration
{
    Charset charset;
    CharsetReason reason;
};

std::optional<Declaration> declaration(std::string_view contentType, std::string_view body, bool html)
{
    if (const std::optional<Charset> declared = ContentTypeCharset(contentType)) {
        return Declaration{*declared, CharsetReason::ContentType};
    }
    if (html) {
        if (const std::optional<Charset> declared = PrescanMetaCharset(body)) {
            return Declaration{*declared, CharsetReason::Meta};
        }
    }
    return std::nullopt;
}

std::string_view reasonText(CharsetReason reason)
{
    switch (reason) {
    case CharsetReason::ByteOrderMark:
        return "BOM";
    case CharsetReason::ContentType:
        return "Content-Type";
    case CharsetReason::Meta:
        return "meta";
    case CharsetReason::Guessed:
        return u8"自动判断";
    case CharsetReason::UserChoice:
        return u8"手动选择";
    }
    return u8"自动判断";
}

ResponseCharsetOption fixedOption(Charset charset, std::string_view iniName)
{
    return {{ResponseCharsetMode::Fixed, charset}, CharsetDisplayName(charset), iniName};
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

ResponseCharset ChooseResponseCharset(std::string_view contentType, std::string_view body, bool html,
                                      ResponseCharsetChoice choice)
{
    if (choice.mode == ResponseCharsetMode::Fixed) {
        return {choice.fixed, CharsetReason::UserChoice};
    }
    if (const std::optional<ByteOrderMark> bom = SniffByteOrderMark(body)) {
        return {bom->charset, CharsetReason::ByteOrderMark};
    }
    const std::optional<Declaration> declared = declaration(contentType, body, html);
    if (!declared) {
        return todaysRule(body);
    }
    if (choice.mode == ResponseCharsetMode::Automatic && todaysRuleServes(declared->charset)) {
        const ResponseCharset today = todaysRule(body);
        return agrees(today.charset, declared->charset) ? ResponseCharset{declared->charset, declared->reason} : today;
    }
    // 自动 shows a body that passes the UTF-8 test as UTF-8, as before, whatever its label: a UTF-8 page
    // labelled windows-1251 stays right, and text in a legacy charset all but never passes that test.
    if (choice.mode == ResponseCharsetMode::Automatic && IsUTF8String(body)) {
        return todaysRule(body);
    }
    return {declared->charset, declared->reason};
}

std::string ResponseCharsetText(const ResponseCharset& decision)
{
    std::string text(CharsetDisplayName(decision.charset));
    text += u8" · ";
    text += reasonText(decision.reason);
    return text;
}

const std::vector<ResponseCharsetOption>& ResponseCharsetOptions()
{
    static const std::vector<ResponseCharsetOption> options = {
        {{ResponseCharsetMode::Automatic, Charset::Utf8}, u8"自动", "auto"},
        {{ResponseCharsetMode::Declared, Charset::Utf8}, u8"按声明", "declared"},
        fixedOption(Charset::Utf8, "utf-8"),
        fixedOption(Charset::Gb18030, "gb18030"),
        fixedOption(Charset::Big5, "big5"),
        fixedOption(Charset::ShiftJis, "shift_jis"),
        fixedOption(Charset::EucJp, "euc-jp"),
        fixedOption(Charset::Iso2022Jp, "iso-2022-jp"),
        fixedOption(Charset::EucKr, "euc-kr"),
        fixedOption(Charset::Utf16Le, "utf-16le"),
        fixedOption(Charset::Utf16Be, "utf-16be"),
        fixedOption(Charset::Windows1250, "windows-1250"),
        fixedOption(Charset::Windows1251, "windows-1251"),
        fixedOption(Charset::Windows1252, "windows-1252"),
        fixedOption(Charset::Windows1253, "windows-1253"),
        fixedOption(Charset::Windows1254, "windows-1254"),
        fixedOption(Charset::Windows1255, "windows-1255"),
        fixedOption(Charset::Windows1256, "windows-1256"),
        fixedOption(Charset::Windows1257, "windows-1257"),
        fixedOption(Charset::Windows1258, "windows-1258"),
        fixedOption(Charset::Windows874, "windows-874"),
        fixedOption(Charset::Iso8859_2, "iso-8859-2"),
        fixedOption(Charset::Iso8859_5, "iso-8859-5"),
        fixedOption(Charset::Iso8859_7, "iso-8859-7"),
        fixedOption(Charset::Iso8859_15, "iso-8859-15"),
        fixedOption(Charset::Koi8R, "koi8-r"),
        fixedOption(Charset::Koi8U, "koi8-u"),
        fixedOption(Charset::Ibm866, "ibm866"),
    };
    return options;
}

ResponseCharsetChoice ResponseCharsetChoiceFromIni(std::string_view value)
{
    for (const ResponseCharsetOption& option : ResponseCharsetOptions()) {
        if (equalsIgnoringAsciiCase(value, option.iniName)) {
            return option.choice;
        }
    }
    return {};
}

std::string_view ResponseCharsetIniValue(ResponseCharsetChoice choice)
{
    for (const ResponseCharsetOption& option : ResponseCharsetOptions()) {
        if (option.choice == choice) {
            return option.iniName;
        }
    }
    return "auto";
}
