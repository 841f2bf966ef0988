#include "util/Charset.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

struct Label
{
    std::string_view label;
    Charset charset;
};

// The Encoding Standard's labels, sorted for a binary search.
constexpr Label kLabels[] = {
    {"866", Charset::Ibm866},
    {"ansi_x3.4-1968", Charset::Windows1252},
    {"arabic", Charset::Iso8859_6},
    {"ascii", Charset::Windows1252},
    {"asmo-708", Charset::Iso8859_6},
    {"big5", Charset::Big5},
    {"big5-hkscs", Charset::Big5},
    {"chinese", Charset::Gbk},
    {"cn-big5", Charset::Big5},
    {"cp1250", Charset::Windows1250},
    {"cp1251", Charset::Windows1251},
    {"cp1252", Charset::Windows1252},
    {"cp1253", Charset::Windows1253},
    {"cp1254", Charset::Windows1254},
    {"cp1255", Charset::Windows1255},
    {"cp1256", Charset::Windows1256},
    {"cp1257", Charset::Windows1257},
    {"cp1258", Charset::Windows1258},
    {"cp819", Charset::Windows1252},
    {"cp866", Charset::Ibm866},
    {"csbig5", Charset::Big5},
    {"cseuckr", Charset::EucKr},
    {"cseucpkdfmtjapanese", Charset::EucJp},
    {"csgb2312", Charset::Gbk},
    {"csibm866", Charset::Ibm866},
    {"csiso2022jp", Charset::Iso2022Jp},
    {"csiso58gb231280", Charset::Gbk},
    {"csiso88596e", Charset::Iso8859_6},
    {"csiso88596i", Charset::Iso8859_6},
    {"csiso88598e", Charset::Iso8859_8},
    {"csiso88598i", Charset::Iso8859_8I},
    {"csisolatin1", Charset::Windows1252},
    {"csisolatin2", Charset::Iso8859_2},
    {"csisolatin3", Charset::Iso8859_3},
    {"csisolatin4", Charset::Iso8859_4},
    {"csisolatin5", Charset::Windows1254},
    {"csisolatin6", Charset::Iso8859_10},
    {"csisolatin9", Charset::Iso8859_15},
    {"csisolatinarabic", Charset::Iso8859_6},
    {"csisolatincyrillic", Charset::Iso8859_5},
    {"csisolatingreek", Charset::Iso8859_7},
    {"csisolatinhebrew", Charset::Iso8859_8},
    {"cskoi8r", Charset::Koi8R},
    {"csksc56011987", Charset::EucKr},
    {"csmacintosh", Charset::Macintosh},
    {"csshiftjis", Charset::ShiftJis},
    {"csunicode", Charset::Utf16Le},
    {"cyrillic", Charset::Iso8859_5},
    {"dos-874", Charset::Windows874},
    {"ecma-114", Charset::Iso8859_6},
    {"ecma-118", Charset::Iso8859_7},
    {"elot_928", Charset::Iso8859_7},
    {"euc-jp", Charset::EucJp},
    {"euc-kr", Charset::EucKr},
    {"gb18030", Charset::Gb18030},
    {"gb2312", Charset::Gbk},
    {"gb_2312", Charset::Gbk},
    {"gb_2312-80", Charset::Gbk},
    {"gbk", Charset::Gbk},
    {"greek", Charset::Iso8859_7},
    {"greek8", Charset::Iso8859_7},
    {"hebrew", Charset::Iso8859_8},
    {"ibm819", Charset::Windows1252},
    {"ibm866", Charset::Ibm866},
    {"iso-10646-ucs-2", Charset::Utf16Le},
    {"iso-2022-jp", Charset::Iso2022Jp},
    {"iso-8859-1", Charset::Windows1252},
    {"iso-8859-10", Charset::Iso8859_10},
    {"iso-8859-11", Charset::Windows874},
    {"iso-8859-13", Charset::Iso8859_13},
    {"iso-8859-14", Charset::Iso8859_14},
    {"iso-8859-15", Charset::Iso8859_15},
    {"iso-8859-16", Charset::Iso8859_16},
    {"iso-8859-2", Charset::Iso8859_2},
    {"iso-8859-3", Charset::Iso8859_3},
    {"iso-8859-4", Charset::Iso8859_4},
    {"iso-8859-5", Charset::Iso8859_5},
    {"iso-8859-6", Charset::Iso8859_6},
    {"iso-8859-6-e", Charset::Iso8859_6},
    {"iso-8859-6-i", Charset::Iso8859_6},
    {"iso-8859-7", Charset::Iso8859_7},
    {"iso-8859-8", Charset::Iso8859_8},
    {"iso-8859-8-e", Charset::Iso8859_8},
    {"iso-8859-8-i", Charset::Iso8859_8I},
    {"iso-8859-9", Charset::Windows1254},
    {"iso-ir-100", Charset::Windows1252},
    {"iso-ir-101", Charset::Iso8859_2},
    {"iso-ir-109", Charset::Iso8859_3},
    {"iso-ir-110", Charset::Iso8859_4},
    {"iso-ir-126", Charset::Iso8859_7},
    {"iso-ir-127", Charset::Iso8859_6},
    {"iso-ir-138", Charset::Iso8859_8},
    {"iso-ir-144", Charset::Iso8859_5},
    {"iso-ir-148", Charset::Windows1254},
    {"iso-ir-149", Charset::EucKr},
    {"iso-ir-157", Charset::Iso8859_10},
    {"iso-ir-58", Charset::Gbk},
    {"iso8859-1", Charset::Windows1252},
    {"iso8859-10", Charset::Iso8859_10},
    {"iso8859-11", Charset::Windows874},
    {"iso8859-13", Charset::Iso8859_13},
    {"iso8859-14", Charset::Iso8859_14},
    {"iso8859-15", Charset::Iso8859_15},
    {"iso8859-2", Charset::Iso8859_2},
    {"iso8859-3", Charset::Iso8859_3},
    {"iso8859-4", Charset::Iso8859_4},
    {"iso8859-5", Charset::Iso8859_5},
    {"iso8859-6", Charset::Iso8859_6},
    {"iso8859-7", Charset::Iso8859_7},
    {"iso8859-8", Charset::Iso8859_8},
    {"iso8859-9", Charset::Windows1254},
    {"iso88591", Charset::Windows1252},
    {"iso885910", Charset::Iso8859_10},
    {"iso885911", Charset::Windows874},
    {"iso885913", Charset::Iso8859_13},
    {"iso885914", Charset::Iso8859_14},
    {"iso885915", Charset::Iso8859_15},
    {"iso88592", Charset::Iso8859_2},
    {"iso88593", Charset::Iso8859_3},
    {"iso88594", Charset::Iso8859_4},
    {"iso88595", Charset::Iso8859_5},
    {"iso88596", Charset::Iso8859_6},
    {"iso88597", Charset::Iso8859_7},
    {"iso88598", Charset::Iso8859_8},
    {"iso88599", Charset::Windows1254},
    {"iso_8859-1", Charset::Windows1252},
    {"iso_8859-15", Charset::Iso8859_15},
    {"iso_8859-1:1987", Charset::Windows1252},
    {"iso_8859-2", Charset::Iso8859_2},
    {"iso_8859-2:1987", Charset::Iso8859_2},
    {"iso_8859-3", Charset::Iso8859_3},
    {"iso_8859-3:1988", Charset::Iso8859_3},
    {"iso_8859-4", Charset::Iso8859_4},
    {"iso_8859-4:1988", Charset::Iso8859_4},
    {"iso_8859-5", Charset::Iso8859_5},
    {"iso_8859-5:1988", Charset::Iso8859_5},
    {"iso_8859-6", Charset::Iso8859_6},
    {"iso_8859-6:1987", Charset::Iso8859_6},
    {"iso_8859-7", Charset::Iso8859_7},
    {"iso_8859-7:1987", Charset::Iso8859_7},
    {"iso_8859-8", Charset::Iso8859_8},
    {"iso_8859-8:1988", Charset::Iso8859_8},
    {"iso_8859-9", Charset::Windows1254},
    {"iso_8859-9:1989", Charset::Windows1254},
    {"koi", Charset::Koi8R},
    {"koi8", Charset::Koi8R},
    {"koi8-r", Charset::Koi8R},
    {"koi8-ru", Charset::Koi8U},
    {"koi8-u", Charset::Koi8U},
    {"koi8_r", Charset::Koi8R},
    {"korean", Charset::EucKr},
    {"ks_c_5601-1987", Charset::EucKr},
    {"ks_c_5601-1989", Charset::EucKr},
    {"ksc5601", Charset::EucKr},
    {"ksc_5601", Charset::EucKr},
    {"l1", Charset::Windows1252},
    {"l2", Charset::Iso8859_2},
    {"l3", Charset::Iso8859_3},
    {"l4", Charset::Iso8859_4},
    {"l5", Charset::Windows1254},
    {"l6", Charset::Iso8859_10},
    {"l9", Charset::Iso8859_15},
    {"latin1", Charset::Windows1252},
    {"latin2", Charset::Iso8859_2},
    {"latin3", Charset::Iso8859_3},
    {"latin4", Charset::Iso8859_4},
    {"latin5", Charset::Windows1254},
    {"latin6", Charset::Iso8859_10},
    {"logical", Charset::Iso8859_8I},
    {"mac", Charset::Macintosh},
    {"macintosh", Charset::Macintosh},
    {"ms932", Charset::ShiftJis},
    {"ms_kanji", Charset::ShiftJis},
    {"shift-jis", Charset::ShiftJis},
    {"shift_jis", Charset::ShiftJis},
    {"sjis", Charset::ShiftJis},
    {"sun_eu_greek", Charset::Iso8859_7},
    {"tis-620", Charset::Windows874},
    {"ucs-2", Charset::Utf16Le},
    {"unicode", Charset::Utf16Le},
    {"unicode-1-1-utf-8", Charset::Utf8},
    {"unicode11utf8", Charset::Utf8},
    {"unicode20utf8", Charset::Utf8},
    {"unicodefeff", Charset::Utf16Le},
    {"unicodefffe", Charset::Utf16Be},
    {"us-ascii", Charset::Windows1252},
    {"utf-16", Charset::Utf16Le},
    {"utf-16be", Charset::Utf16Be},
    {"utf-16le", Charset::Utf16Le},
    {"utf-8", Charset::Utf8},
    {"utf8", Charset::Utf8},
    {"visual", Charset::Iso8859_8},
    {"windows-1250", Charset::Windows1250},
    {"windows-1251", Charset::Windows1251},
    {"windows-1252", Charset::Windows1252},
    {"windows-1253", Charset::Windows1253},
    {"windows-1254", Charset::Windows1254},
    {"windows-1255", Charset::Windows1255},
    {"windows-1256", Charset::Windows1256},
    {"windows-1257", Charset::Windows1257},
    {"windows-1258", Charset::Windows1258},
    {"windows-31j", Charset::ShiftJis},
    {"windows-874", Charset::Windows874},
    {"windows-949", Charset::EucKr},
    {"x-cp1250", Charset::Windows1250},
    {"x-cp1251", Charset::Windows1251},
    {"x-cp1252", Charset::Windows1252},
    {"x-cp1253", Charset::Windows1253},
    {"x-cp1254", Charset::Windows1254},
    {"x-cp1255", Charset::Windows1255},
    {"x-cp1256", Charset::Windows1256},
    {"x-cp1257", Charset::Windows1257},
    {"x-cp1258", Charset::Windows1258},
    {"x-euc-jp", Charset::EucJp},
    {"x-gbk", Charset::Gbk},
    {"x-mac-cyrillic", Charset::XMacCyrillic},
    {"x-mac-roman", Charset::Macintosh},
    {"x-mac-ukrainian", Charset::XMacCyrillic},
    {"x-sjis", Charset::ShiftJis},
    {"x-unicode20utf8", Charset::Utf8},
    {"x-user-defined", Charset::XUserDefined},
    {"x-x-big5", Charset::Big5},
};

constexpr bool sortedByLabel()
{
    for (size_t i = 1; i < std::size(kLabels); ++i) {
        if (!(kLabels[i - 1].label < kLabels[i].label)) {
            return false;
        }
    }
    return true;
}
static_assert(sortedByLabel(), "the labels are searched by halves");

// The longest label is 19 bytes; anything longer is no label and is not copied.
constexpr size_t kLongestLabel = 19;

bool isAsciiWhitespace(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

} // namespace

std::optional<Charset> CharsetOfLabel(std::string_view label)
{
    while (!label.empty() && isAsciiWhitespace(label.front())) {
        label.remove_prefix(1);
    }
    while (!label.empty() && isAsciiWhitespace(label.back())) {
        label.remove_suffix(1);
    }
    if (label.empty() || label.size() > kLongestLabel) {
        return std::nullopt;
    }
    std::string lowered(label);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const auto found
        = std::lower_bound(std::begin(kLabels), std::end(kLabels), std::string_view(lowered),
                           [](const Label& entry, std::string_view wanted) { return entry.label < wanted; });
    if (found == std::end(kLabels) || found->label != lowered) {
        return std::nullopt;
    }
    return found->charset;
}

std::string_view CharsetDisplayName(Charset charset)
{
    switch (charset) {
    case Charset::Utf8:
        return "UTF-8";
    case Charset::Ibm866:
        return "IBM866";
    case Charset::Iso8859_2:
        return "ISO-8859-2";
    case Charset::Iso8859_3:
        return "ISO-8859-3";
    case Charset::Iso8859_4:
        return "ISO-8859-4";
    case Charset::Iso8859_5:
        return "ISO-8859-5";
    case Charset::Iso8859_6:
        return "ISO-8859-6";
    case Charset::Iso8859_7:
        return "ISO-8859-7";
    case Charset::Iso8859_8:
        return "ISO-8859-8";
    case Charset::Iso8859_8I:
        return "ISO-8859-8-I";
    case Charset::Iso8859_10:
        return "ISO-8859-10";
    case Charset::Iso8859_13:
        return "ISO-8859-13";
    case Charset::Iso8859_14:
        return "ISO-8859-14";
    case Charset::Iso8859_15:
        return "ISO-8859-15";
    case Charset::Iso8859_16:
        return "ISO-8859-16";
    case Charset::Koi8R:
        return "KOI8-R";
    case Charset::Koi8U:
        return "KOI8-U";
    case Charset::Macintosh:
        return "macintosh";
    case Charset::Windows874:
        return "windows-874";
    case Charset::Windows1250:
        return "windows-1250";
    case Charset::Windows1251:
        return "windows-1251";
    case Charset::Windows1252:
        return "windows-1252";
    case Charset::Windows1253:
        return "windows-1253";
    case Charset::Windows1254:
        return "windows-1254";
    case Charset::Windows1255:
        return "windows-1255";
    case Charset::Windows1256:
        return "windows-1256";
    case Charset::Windows1257:
        return "windows-1257";
    case Charset::Windows1258:
        return "windows-1258";
    case Charset::XMacCyrillic:
        return "x-mac-cyrillic";
    case Charset::Gbk:
        return "GBK";
    case Charset::Gb18030:
        return "GB18030";
    case Charset::Big5:
        return "Big5";
    case Charset::EucJp:
        return "EUC-JP";
    case Charset::Iso2022Jp:
        return "ISO-2022-JP";
    case Charset::ShiftJis:
        return "Shift_JIS";
    case Charset::EucKr:
        return "EUC-KR";
    case Charset::Utf16Be:
        return "UTF-16BE";
    case Charset::Utf16Le:
        return "UTF-16LE";
    case Charset::XUserDefined:
        return "x-user-defined";
    }
    return "UTF-8";
}
