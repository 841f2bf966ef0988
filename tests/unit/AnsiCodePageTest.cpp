/*
 * Checks the conversions between UTF-8, UTF-16, QString and the ANSI code page, which the expected
 * bytes fix as GB18030. One table holds texts that must convert both ways, a second holds broken
 * input with its exact result. A sweep then sends every code point except the surrogates to ANSI
 * and back and compares the lost ones with a fixed list, so the test fails both when another point
 * gets lost and when a listed one starts to convert.
 */
#include "util/AnsiCodePage.h"
#include "platform/AnsiQString.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct RoundTrip
{
    // Becomes part of the gtest name, so it must be unique in its table and hold only letters,
    // digits and underscores.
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
    // Starts from the ANSI bytes, so the QString pair is checked without a QString literal.
    EXPECT_EQ(QStringToAnsi(AnsiToQString(c.gb18030)), c.gb18030);
}

// The nul case gives its length, as a plain literal would end at the NUL and test only "a". The
// expected forms take one, two and four bytes per character.
INSTANTIATE_TEST_SUITE_P(Texts, AnsiRoundTrip,
                         testing::Values(RoundTrip{"empty", "", ""},
                                         RoundTrip{"ascii", "GET / HTTP/1.1", "GET / HTTP/1.1"},
                                         RoundTrip{"nul", std::string("a\0b", 3), std::string("a\0b", 3)},
                                         RoundTrip{"gbk", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xC4\xE3\xBA\xC3"}, // 你好
                                         RoundTrip{"euro", "\xE2\x82\xAC", "\xA2\xE3"}, // €
                                         RoundTrip{"beyond_gbk", "\xF0\x9F\x98\x80", "\x94\x39\xFC\x36"}, // U+1F600
                                         RoundTrip{"replacement", "\xEF\xBF\xBD", "\x84\x31\xA4\x37"}), // U+FFFD
                         [](const auto& info) { return std::string(info.param.name); });

// U+FFFD in both encodings: three bytes in UTF-8, four in GB18030.
const std::string kUtf8Replacement = "\xEF\xBF\xBD";
const std::string kAnsiReplacement = "\x84\x31\xA4\x37";

struct Unconvertible
{
    const char* name;
    // A function pointer, so that one table can drive both directions.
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

// Where a four-byte form breaks off matters. 81 30 at the end of the input is one cut unit and
// gives one replacement, but 81 30 followed by a blank loses only the 81, and the 30 survives as
// "0". Some literals are split because a hex escape takes in every hex digit after it: "\xFF"
// directly followed by b would be read as one longer escape.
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
    // A high half followed by an ordinary character, a low half with nothing before it, and a high
    // half at the end each cost one replacement, and the neighbours stay.
    const std::u16string loneHigh = {u'a', char16_t(0xD800), u'b'};
    EXPECT_EQ(Utf16ToAnsi(loneHigh), "a" + kAnsiReplacement + "b");
    const std::u16string loneLow = {char16_t(0xDC00), u'b'};
    EXPECT_EQ(Utf16ToAnsi(loneLow), kAnsiReplacement + "b");
    const std::u16string highAtEnd = {u'a', char16_t(0xDBFF)};
    EXPECT_EQ(Utf16ToAnsi(highAtEnd), "a" + kAnsiReplacement);
    // Not a surrogate, but a character without a code, here reached from UTF-16.
    EXPECT_EQ(Utf16ToAnsi(std::u16string{char16_t(0xE78D)}), kAnsiReplacement);
}

// The code points that do not come back from the ANSI code page among `all` (each converts to one character).
std::vector<char32_t> LostOnTheRoundTrip(const std::vector<char32_t>& all)
{
    std::u16string text;
    for (char32_t c : all) {
        if (c < 0x10000) {
            text.push_back(static_cast<char16_t>(c));
        } else {
            // Splits the point into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
            // bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
            text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    const std::u16string back = AnsiToUtf16(Utf16ToAnsi(text));
    // The loop below walks both texts with one index, which works only while each point takes as
    // many units in both. A lost point below 0x10000 keeps the step, since U+FFFD is one unit too;
    // a lost pair would shift everything after it and show up here.
    EXPECT_EQ(back.size(), text.size());
    std::vector<char32_t> lost;
    // The bound on `at` matters when the sizes differ: compare throws for a position past the end.
    for (size_t i = 0, at = 0; i < all.size() && at < back.size(); ++i) {
        const char32_t c = all[i];
        const size_t units = c < 0x10000 ? 1 : 2;
        if (back.compare(at, units, text, at, units) != 0) {
            lost.push_back(c);
            // A lost point must turn into the replacement character, not into some other
            // character.
            EXPECT_EQ(back[at], u'\xFFFD') << std::hex << uint32_t(c);
        }
        at += units;
    }
    return lost;
}

std::vector<char32_t> CodePoints(char32_t first, char32_t last)
{
    std::vector<char32_t> points;
    for (char32_t c = first; c <= last; ++c) {
        // Surrogates are not characters, and a lone one would count as lost.
        if (c < 0xD800 || c > 0xDFFF) {
            points.push_back(c);
        }
    }
    return points;
}

// Private-use points that GB18030-2022 gave no code in glibc; nothing else is lost.
TEST(AnsiCodePage, OnlyTheUncodedPrivateUsePointsAreLostOnTheRoundTrip)
{
    // Both ends are included, and the ranges ascend because the result is compared in order.
    const char32_t uncoded[][2]
        = {{0xE78D, 0xE796}, {0xE816, 0xE818}, {0xE81E, 0xE81E}, {0xE826, 0xE826}, {0xE82B, 0xE82C},
           {0xE831, 0xE832}, {0xE83B, 0xE83B}, {0xE843, 0xE843}, {0xE854, 0xE855}, {0xE864, 0xE864}};
    std::vector<char32_t> expected;
    for (const auto& range : uncoded) {
        const std::vector<char32_t> points = CodePoints(range[0], range[1]);
        expected.insert(expected.end(), points.begin(), points.end());
    }
    // Guards the table against a mistyped range: 10+3+1+1+2+2+1+1+2+1 points.
    ASSERT_EQ(expected.size(), 24u);
    EXPECT_EQ(LostOnTheRoundTrip(CodePoints(0, 0xFFFF)), expected);
    EXPECT_EQ(LostOnTheRoundTrip(CodePoints(0x10000, 0x10FFFF)), std::vector<char32_t>());
}

} // namespace
