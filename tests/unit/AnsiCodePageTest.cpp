#include "platform/AnsiCodePage.h"

#include <gtest/gtest.h>

namespace {

struct RoundTrip
{
    const char* name;
    std::string utf8;
    std::string gb18030;
};

class AnsiRoundTrip : public testing::TestWithParam<RoundTrip>
{ };

TEST_P(AnsiRoundTrip, Utf8AndAnsiConvertBothWays)
{
    const RoundTrip& c = GetParam();
    EXPECT_EQ(Utf8ToAnsi(c.utf8), c.gb18030);
    EXPECT_EQ(AnsiToUtf8(c.gb18030), c.utf8);
    EXPECT_EQ(QStringToAnsi(AnsiToQString(c.gb18030)), c.gb18030);
}

INSTANTIATE_TEST_SUITE_P(Texts, AnsiRoundTrip,
                         testing::Values(RoundTrip{"empty", "", ""},
                                         RoundTrip{"ascii", "GET / HTTP/1.1", "GET / HTTP/1.1"},
                                         RoundTrip{"nul", std::string("a\0b", 3), std::string("a\0b", 3)},
                                         RoundTrip{"gbk", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xC4\xE3\xBA\xC3"}, // 你好
                                         RoundTrip{"euro", "\xE2\x82\xAC", "\xA2\xE3"}, // €
                                         RoundTrip{"beyond_gbk", "\xF0\x9F\x98\x80", "\x94\x39\xFC\x36"}, // U+1F600
                                         RoundTrip{"replacement", "\xEF\xBF\xBD", "\x84\x31\xA4\x37"}), // U+FFFD
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnsiCodePage, InvalidBytesBecomeReplacementCharacters)
{
    // A lone lead byte, a lead byte with a bad trail, and a truncated four-byte form.
    EXPECT_EQ(AnsiToUtf8("a\xFF"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(AnsiToUtf8("\x81"), "\xEF\xBF\xBD");
    EXPECT_EQ(AnsiToUtf8("\x81\x30"), "\xEF\xBF\xBD\x30");
    EXPECT_EQ(Utf8ToAnsi("x\xC0"), "x\x84\x31\xA4\x37");
    const std::u16string loneSurrogate = {u'a', char16_t(0xD800), u'b'};
    EXPECT_EQ(Utf16ToAnsi(loneSurrogate),
              "a\x84\x31\xA4\x37"
              "b");
}

// Private-use points are left out: GB18030-2022 moved some of them to standard characters.
TEST(AnsiCodePage, EveryBmpCharacterSurvivesTheRoundTrip)
{
    std::u16string all;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if ((c < 0xD800 || c > 0xDFFF) && (c < 0xE000 || c > 0xF8FF)) {
            all.push_back(static_cast<char16_t>(c));
        }
    }
    const std::u16string back = AnsiToUtf16(Utf16ToAnsi(all));
    ASSERT_EQ(back.size(), all.size());
    EXPECT_TRUE(back == all);
}

} // namespace
