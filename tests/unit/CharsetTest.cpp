/*
 * Checks the two directions between charsets and their names: a label found in a document gives a
 * Charset, and a Charset gives the name to display. The directions are not inverse, since many
 * labels share one charset: iso-8859-9 gives Windows1254, for example. A label that gives no
 * charset yields an empty optional, whether it is unknown or belongs to the replacement encoding.
 */
#include "util/Charset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LabelCase
{
    // A std::string, so that a label can hold a zero byte: the row of length 6 ends in one and
    // must not pass for utf-8.
    std::string label;
    std::optional<Charset> charset;
};

// ASCII whitespace is dropped at both ends and letter case is ignored; what remains must match a
// label as a whole. So "big5 hkscs" with its inner space fails, and so does a label still in
// quotes.
TEST(CharsetLabel, MapsLabelsAsBrowsersDo)
{
    const LabelCase cases[] = {
        {"utf-8", Charset::Utf8},
        {"UTF8", Charset::Utf8},
        {"unicode-1-1-utf-8", Charset::Utf8},
        {" \t\r\n\fUtF-8 \n", Charset::Utf8},
        {"gb2312", Charset::Gbk},
        {"GBK", Charset::Gbk},
        {"x-gbk", Charset::Gbk},
        {"chinese", Charset::Gbk},
        {"gb18030", Charset::Gb18030},
        {"big5", Charset::Big5},
        {"Big5-HKSCS", Charset::Big5},
        {"x-x-big5", Charset::Big5},
        {"shift_jis", Charset::ShiftJis},
        {"sjis", Charset::ShiftJis},
        {"windows-31j", Charset::ShiftJis},
        {"euc-jp", Charset::EucJp},
        {"iso-2022-jp", Charset::Iso2022Jp},
        {"euc-kr", Charset::EucKr},
        {"ks_c_5601-1987", Charset::EucKr},
        {"windows-949", Charset::EucKr},
        // iso-8859-1 and us-ascii are read as windows-1252, as every browser reads them.
        {"iso-8859-1", Charset::Windows1252},
        {"latin1", Charset::Windows1252},
        {"us-ascii", Charset::Windows1252},
        {"ascii", Charset::Windows1252},
        {"iso-8859-9", Charset::Windows1254},
        {"iso-8859-11", Charset::Windows874},
        {"iso-8859-2", Charset::Iso8859_2},
        {"ISO_8859-5:1988", Charset::Iso8859_5},
        {"iso-8859-8-i", Charset::Iso8859_8I},
        {"koi8-r", Charset::Koi8R},
        {"koi", Charset::Koi8R},
        {"koi8-ru", Charset::Koi8U},
        {"cp1251", Charset::Windows1251},
        {"x-mac-ukrainian", Charset::XMacCyrillic},
        {"utf-16", Charset::Utf16Le},
        {"ucs-2", Charset::Utf16Le},
        {"utf-16be", Charset::Utf16Be},
        {"x-user-defined", Charset::XUserDefined},
        // The replacement encoding's labels and unknown ones give nothing.
        {"replacement", std::nullopt},
        {"iso-2022-kr", std::nullopt},
        {"hz-gb-2312", std::nullopt},
        {"iso-2022-cn-ext", std::nullopt},
        {"utf-7", std::nullopt},
        {"utf-32", std::nullopt},
        {"big5 hkscs", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"\"utf-8\"", std::nullopt},
        {std::string("utf-8\0", 6), std::nullopt},
        {"utf-8\v", std::nullopt}, // vertical tab is no ASCII whitespace
        {"\x01utf-8", std::nullopt},
        {"utf\xE2\x80\x94"
         "8",
         std::nullopt},
        {std::string(100000, 'a'), std::nullopt},
        {"utf-8" + std::string(1000, ' ') + "x", std::nullopt},
    };
    for (const LabelCase& c : cases) {
        // Cuts the label in the message to 40 characters, because one row is 100000 letters long.
        EXPECT_EQ(CharsetOfLabel(c.label), c.charset) << c.label.substr(0, 40);
    }
}

// Names are compared exactly, letter case included: "windows-1251" is lower case while "KOI8-R" is
// not. A change of spelling fails here even if CharsetOfLabel would accept both.
TEST(CharsetLabel, DisplayNamesAreShort)
{
    EXPECT_EQ(CharsetDisplayName(Charset::Utf8), "UTF-8");
    EXPECT_EQ(CharsetDisplayName(Charset::Gbk), "GBK");
    EXPECT_EQ(CharsetDisplayName(Charset::Gb18030), "GB18030");
    EXPECT_EQ(CharsetDisplayName(Charset::Big5), "Big5");
    EXPECT_EQ(CharsetDisplayName(Charset::ShiftJis), "Shift_JIS");
    EXPECT_EQ(CharsetDisplayName(Charset::Windows1251), "windows-1251");
    EXPECT_EQ(CharsetDisplayName(Charset::Iso8859_2), "ISO-8859-2");
    EXPECT_EQ(CharsetDisplayName(Charset::Koi8R), "KOI8-R");
    EXPECT_EQ(CharsetDisplayName(Charset::Utf16Le), "UTF-16LE");
}

} // namespace
