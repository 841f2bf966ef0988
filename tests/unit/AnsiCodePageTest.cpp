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

const std::string kUtf8Replacement = "\xEF\xBF\xBD";
const std::string kAnsiReplacement = "\x84\x31\xA4\x37";

struct Unconvertible
{
    const char* name;
    std::string (*convert)(std::string_view);
    std::string input;
    std::string expected;
};

class UnconvertibleInput : public testing::TestWithParam<Unconvertible>
{ };

// Each unit that cannot be converted gives one replacement character; nothing around it is lost,
// and no byte of it turns up as a character of its own.
TEST_P(UnconvertibleInput, BecomesOneReplacementCharacter)
{
    EXPECT_EQ(GetParam().convert(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Units, UnconvertibleInput,
    testing::Values(
        Unconvertible{"ansi_lone_lead_byte", AnsiToUtf8,
                      "a\xFF"
                      "b",
                      "a" + kUtf8Replacement + "b"},
        Unconvertible{"ansi_lead_at_end", AnsiToUtf8, "\x81", kUtf8Replacement},
        Unconvertible{"ansi_four_byte_form_cut_short", AnsiToUtf8, "\x81\x30", kUtf8Replacement},
        Unconvertible{"ansi_four_byte_form_lacking_last", AnsiToUtf8, "x\x81\x30\x81", "x" + kUtf8Replacement},
        Unconvertible{"ansi_four_byte_form_of_no_character", AnsiToUtf8,
                      "\x84\x31\xA5\x30"
                      "ABC",
                      kUtf8Replacement + "ABC"},
        Unconvertible{"ansi_four_byte_form_past_unicode", AnsiToUtf8,
                      "\xE3\x32\x9A\x36"
                      "xy",
                      kUtf8Replacement + "xy"},
        Unconvertible{"ansi_ascii_trail_survives", AnsiToUtf8, "\x81 ", kUtf8Replacement + " "},
        Unconvertible{"ansi_broken_four_byte_form_keeps_ascii", AnsiToUtf8, "\x81\x30 ", kUtf8Replacement + "0 "},
        Unconvertible{"ansi_broken_four_byte_form_inside", AnsiToUtf8, "\x81\x30\x81 x",
                      kUtf8Replacement + "0" + kUtf8Replacement + " x"},
        Unconvertible{"utf8_lead_at_end", Utf8ToAnsi, "x\xC0", "x" + kAnsiReplacement},
        Unconvertible{"utf8_sequence_cut_short", Utf8ToAnsi,
                      "\xE4\xBD"
                      "a",
                      kAnsiReplacement + "a"},
        Unconvertible{"utf8_four_byte_sequence_at_end", Utf8ToAnsi, "x\xF0\x9F\x98", "x" + kAnsiReplacement},
        Unconvertible{"utf8_stray_continuations", Utf8ToAnsi, "\x80\xBF", kAnsiReplacement + kAnsiReplacement},
        // U+E78D: GB18030-2022 gave its code to a standard character.
        Unconvertible{"utf8_character_without_code", Utf8ToAnsi,
                      "\xEE\x9E\x8D"
                      "a",
                      kAnsiReplacement + "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnsiCodePage, LoneSurrogatesBecomeReplacementCharacters)
{
    const std::u16string loneHigh = {u'a', char16_t(0xD800), u'b'};
    EXPECT_EQ(Utf16ToAnsi(loneHigh), "a" + kAnsiReplacement + "b");
    const std::u16string loneLow = {char16_t(0xDC00), u'b'};
    EXPECT_EQ(Utf16ToAnsi(loneLow), kAnsiReplacement + "b");
    const std::u16string highAtEnd = {u'a', char16_t(0xDBFF)};
    EXPECT_EQ(Utf16ToAnsi(highAtEnd), "a" + kAnsiReplacement);
    EXPECT_EQ(Utf16ToAnsi(std::u16string{char16_t(0xE78D)}), kAnsiReplacement);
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
