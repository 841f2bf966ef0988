// UTF8Unit's tests: this file (cases) and Gb18030EncoderTest.cpp (DecodeUTF8String's fast path against iconv).
#include "util/UTF8Unit.h"

#include "util/fast/Utf8Validator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using namespace std::string_literals;

const std::string kReplacement = "\x84\x31\xA4\x37"; // U+FFFD in GB18030

// SplitString

struct SplitCase
{
    const char* name;
    // A std::string, not a char pointer, so that cases written with the s suffix can hold NUL
    // bytes.
    std::string text;
    // Empty selects cutting at line breaks: CR, LF or CR LF, each counted as one.
    std::string delimiter;
    StringList expected;
};

class SplitStringTest : public testing::TestWithParam<SplitCase>
{ };

TEST_P(SplitStringTest, CutsAsDescribed)
{
    const SplitCase& c = GetParam();
    // A delimiter ends a piece, so text after the last one is added only when it is not empty:
    // ",," gives two empty pieces and not three, and empty text gives no piece at all.
    EXPECT_EQ(SplitString(c.text, c.delimiter), c.expected);
}

// The search goes left to right and resumes after each match. "aaaaa" cut at "aa" matches at 0 and
// 2 and leaves "a"; in "a; b;; c" the first of the two adjoining semicolons is followed by no
// blank, so it stays in the piece "b;".
INSTANTIATE_TEST_SUITE_P(
    AtDelimiter, SplitStringTest,
    testing::Values(SplitCase{"empty_pieces_between", "a,,b", ",", {"a", "", "b"}},
                    SplitCase{"leading_delimiter", ",a", ",", {"", "a"}},
                    SplitCase{"trailing_delimiter_adds_nothing", "a,b,", ",", {"a", "b"}},
                    SplitCase{"only_a_delimiter", ",", ",", {""}}, SplitCase{"two_delimiters", ",,", ",", {"", ""}},
                    SplitCase{"empty_text", "", ",", {}}, SplitCase{"no_delimiter", "abc", ",", {"abc"}},
                    SplitCase{"two_byte_delimiter", "a; b;; c", "; ", {"a", "b;", "c"}},
                    SplitCase{"matches_do_not_overlap", "aaaaa", "aa", {"", "", "a"}},
                    SplitCase{"delimiter_longer_than_text", "ab", "abc", {"ab"}},
                    SplitCase{"case_sensitive", "aXbxc", "x", {"aXb", "c"}},
                    SplitCase{"nul_delimiter", "a\0b\0"s, "\0"s, {"a", "b"}},
                    SplitCase{"nul_in_text", "a\0,b"s, ",", {"a\0"s, "b"}},
                    // 你好，世界 in GBK, cut at the full-width comma A3 AC.
                    SplitCase{"gbk_delimiter",
                              "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7",
                              "\xA3\xAC",
                              {"\xC4\xE3\xBA\xC3", "\xCA\xC0\xBD\xE7"}},
                    // Byte-wise: the delimiter is found across the two characters of 你好.
                    SplitCase{"gbk_bytes_across_characters", "\xC4\xE3\xBA\xC3", "\xE3\xBA", {"\xC4", "\xC3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// CR LF is one break when the two stand together in that order. "x\r\r\ny" is a lone CR, then a CR
// LF, hence one empty line between x and y; "\n\r" is two breaks for the same reason.
INSTANTIATE_TEST_SUITE_P(
    IntoLines, SplitStringTest,
    testing::Values(SplitCase{"crlf_at_end_adds_no_line", "x\r\ny\r\n", "", {"x", "y"}},
                    SplitCase{"lf_cr_is_two_breaks", "x\n\ry", "", {"x", "", "y"}},
                    SplitCase{"cr_cr_lf_is_two_breaks", "x\r\r\ny", "", {"x", "", "y"}},
                    SplitCase{"each_kind_of_break", "a\rb\nc\r\nd", "", {"a", "b", "c", "d"}},
                    SplitCase{"only_a_break", "\r\n", "", {""}},
                    SplitCase{"leading_breaks", "\n\nx", "", {"", "", "x"}}, SplitCase{"trailing_cr", "x\r", "", {"x"}},
                    SplitCase{"empty_last_line_kept_before_final_break", "x\r\n\r\n", "", {"x", ""}},
                    SplitCase{"no_break", "x", "", {"x"}}, SplitCase{"empty_text", "", "", {}},
                    SplitCase{"nul_is_no_break", "a\0b\nc"s, "", {"a\0b"s, "c"}},
                    SplitCase{"gbk_lines", "\xC4\xE3\r\n\xBA\xC3", "", {"\xC4\xE3", "\xBA\xC3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// JoinStrings

struct JoinCase
{
    const char* name;
    StringList list;
    // Zero-based and, like last, inclusive: 0 and 2 name all of a three-entry list.
    uint32_t first;
    uint32_t last;
    std::string expected;
};

class JoinStringsTest : public testing::TestWithParam<JoinCase>
{ };

TEST_P(JoinStringsTest, ClampsThenConcatenates)
{
    const JoinCase& c = GetParam();
    // An index past the end is brought back to the last entry, and a last that lies before first
    // gives way to the end of the list. With a, b, c and the indexes 5 and 0, first becomes 2 and
    // the range runs to the end, which gives "c". The indexes 2 and 1 also give "c" and not "bc",
    // so the two are not swapped.
    EXPECT_EQ(JoinStrings(c.list, c.first, c.last), c.expected);
}

// The largest index catches arithmetic that adds 1 to it in 32 bits, which would wrap to 0.
constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();

// An empty list has no last entry to clamp to; it gives empty text for the indexes 3 and 1 just as
// for 0 and 0.
INSTANTIATE_TEST_SUITE_P(Ranges, JoinStringsTest,
                         testing::Values(JoinCase{"whole_list", {"a", "b", "c"}, 0, 2, "abc"},
                                         JoinCase{"last_past_end", {"a", "b", "c"}, 1, 3, "bc"},
                                         JoinCase{"first_after_last_runs_to_end", {"a", "b", "c"}, 2, 1, "c"},
                                         JoinCase{"first_past_end", {"a", "b", "c"}, 5, 0, "c"},
                                         JoinCase{"one_entry", {"a", "b", "c"}, 1, 1, "b"},
                                         JoinCase{"both_past_end", {"a", "b", "c"}, 5, 7, "c"},
                                         JoinCase{"largest_indexes", {"a", "b", "c"}, kMax, kMax, "c"},
                                         JoinCase{"largest_last", {"a", "b", "c"}, 0, kMax, "abc"},
                                         JoinCase{"empty_entries", {"", "x", ""}, 0, 2, "x"},
                                         JoinCase{"single_list_in_range", {"only"}, 0, 0, "only"},
                                         JoinCase{"single_list_past_end", {"only"}, 3, 9, "only"},
                                         JoinCase{"single_list_reversed", {"only"}, 9, 0, "only"},
                                         JoinCase{"empty_list", {}, 0, 0, ""},
                                         JoinCase{"empty_list_any_indexes", {}, 3, 1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// IsUTF8String

struct Utf8Case
{
    const char* name;
    // Where a hex escape is followed by a character that is also a hex digit, the tables split the
    // literal, as in "\xC3" "a": written together, the escape would take the a as a third digit.
    std::string text;
    // False also for plain ASCII and empty text: true needs at least one multi-byte sequence and
    // no broken one.
    bool expected;
};

class IsUTF8StringTest : public testing::TestWithParam<Utf8Case>
{ };

TEST_P(IsUTF8StringTest, AnswersAsTheByteWalk)
{
    const Utf8Case& c = GetParam();
    EXPECT_EQ(IsUTF8String(c.text), c.expected);
    EXPECT_EQ(utf8::IsUtf8ByteWalk(c.text), c.expected);
}

// The lead byte fixes the length: C0 and C3 lead two bytes, E4 and ED three, F4 and F7 four, F8
// and FB five, FC and FD six, while FE and FF lead five. One continuation byte too few or too many
// fails, since an extra one stands where a character should start. Overlong forms, surrogates and
// values above U+10FFFF pass, because no limit is put on the encoded value.
INSTANTIATE_TEST_SUITE_P(
    Texts, IsUTF8StringTest,
    testing::Values(
        Utf8Case{"empty", "", false}, Utf8Case{"pure_ascii", "GET / HTTP/1.1\r\n", false},
        Utf8Case{"only_nul_bytes", "\0\0"s, false}, Utf8Case{"ends_after_lead_of_three", "ab\xE4", false},
        Utf8Case{"ends_inside_three", "\xE4\xBD", false}, Utf8Case{"lone_continuation", "\x80", false},
        Utf8Case{"continuation_where_character_starts", "a\xBF", false}, Utf8Case{"gbk_bytes", "\xC4\xE3", false},
        Utf8Case{"lead_interrupted_by_ascii",
                 "\xC3"
                 "a",
                 false},
        Utf8Case{"lead_interrupted_by_lead", "\xC3\xC3\xA9", false},
        Utf8Case{"extra_continuation", "\xC3\xA9\x80", false}, Utf8Case{"chinese_character", "\xE4\xBD\xA0", true},
        Utf8Case{"ascii_around_chinese",
                 "ab\xE4\xBD\xA0"
                 "cd",
                 true},
        Utf8Case{"nul_before_character", "\0\xC3\xA9"s, true}, Utf8Case{"two_byte_overlong_passes", "\xC0\x80", true},
        Utf8Case{"surrogate_passes", "\xED\xA0\x80", true}, Utf8Case{"above_unicode_passes", "\xF4\x90\x80\x80", true},
        Utf8Case{"four_byte_f7", "\xF7\xBF\xBF\xBF", true}, Utf8Case{"five_byte_f8", "\xF8\x80\x80\x80\x80", true},
        Utf8Case{"five_byte_fb", "\xFB\xBF\xBF\xBF\xBF", true},
        Utf8Case{"six_byte_fc", "\xFC\x80\x80\x80\x80\x80", true},
        Utf8Case{"six_byte_fd", "\xFD\xBF\xBF\xBF\xBF\xBF", true},
        Utf8Case{"fe_leads_five", "\xFE\x80\x80\x80\x80", true},
        Utf8Case{"ff_leads_five", "\xFF\x80\x80\x80\x80", true},
        Utf8Case{"fe_with_five_continuations", "\xFE\x80\x80\x80\x80\x80", false},
        Utf8Case{"fc_with_four_continuations", "\xFC\x80\x80\x80\x80", false},
        Utf8Case{"f7_with_four_continuations", "\xF7\x80\x80\x80\x80", false}),
    [](const auto& info) { return std::string(info.param.name); });

// DecodeUTF8String

struct DecodeCase
{
    const char* name;
    std::string utf8;
    // GB18030 bytes: one for ASCII, two for a character that GBK has, four for others such as
    // U+0080.
    std::string ansi;
};

class DecodeUTF8StringTest : public testing::TestWithParam<DecodeCase>
{ };

TEST_P(DecodeUTF8StringTest, GivesGb18030)
{
    const DecodeCase& c = GetParam();
    // A broken sequence is consumed up to the first byte that cannot continue it, and that byte is
    // then read afresh. In E4 BD E4 BD A0 the first two bytes give one U+FFFD and the second E4
    // starts a whole character, giving C4 E3. In C4 E3 the lead C4 is cut off by the lead E3,
    // which itself meets the end of the text, so two U+FFFD come out.
    EXPECT_EQ(DecodeUTF8String(c.utf8), c.ansi);
}

// Plain ASCII passes unchanged although the UTF-8 test answers false for it, and a byte order mark
// is converted like other characters instead of being dropped.
INSTANTIATE_TEST_SUITE_P(Characters, DecodeUTF8StringTest,
                         testing::Values(DecodeCase{"empty", "", ""}, DecodeCase{"ascii", "Host: a", "Host: a"},
                                         DecodeCase{"nul", "a\0b"s, "a\0b"s},
                                         DecodeCase{"chinese", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xC4\xE3\xBA\xC3"}, // 你好
                                         DecodeCase{"mixed",
                                                    "a\xE4\xBD\xA0"
                                                    "b",
                                                    "a\xC4\xE3"
                                                    "b"},
                                         DecodeCase{"two_byte_in_gbk", "\xC3\xA9", "\xA8\xA6"}, // é
                                         DecodeCase{"two_byte_four_in_gb18030", "\xC2\x80",
                                                    "\x81\x30\x81\x30"}, // U+0080
                                         DecodeCase{"euro", "\xE2\x82\xAC", "\xA2\xE3"},
                                         DecodeCase{"byte_order_mark_kept", "\xEF\xBB\xBF", "\x84\x31\x95\x33"},
                                         DecodeCase{"replacement_character", "\xEF\xBF\xBD", kReplacement},
                                         DecodeCase{"first_supplementary", "\xF0\x90\x80\x80", "\x90\x30\x81\x30"},
                                         DecodeCase{"emoji", "\xF0\x9F\x98\x80", "\x94\x39\xFC\x36"},
                                         DecodeCase{"last_code_point", "\xF4\x8F\xBF\xBF", "\xE3\x32\x9A\x35"}),
                         [](const auto& info) { return std::string(info.param.name); });

std::string replacements(size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += kReplacement;
    }
    return text;
}

// A sequence that encodes no character gives one U+FFFD per maximal ill-formed subpart, as browsers decode
// UTF-8: its lead byte, when no well-formed sequence can start with the bytes it has, stands alone, and so
// does every continuation byte after it. The text around it survives.
INSTANTIATE_TEST_SUITE_P(NoCharacter, DecodeUTF8StringTest,
                         testing::Values(DecodeCase{"overlong_nul",
                                                    "a\xC0\x80"
                                                    "b",
                                                    "a" + replacements(2) + "b"},
                                         DecodeCase{"overlong_two", "\xC1\xBF", replacements(2)},
                                         DecodeCase{"overlong_three", "\xE0\x80\xAF", replacements(3)},
                                         DecodeCase{"overlong_four", "\xF0\x8F\xBF\xBF", replacements(4)},
                                         DecodeCase{"high_surrogate", "\xED\xA0\x80", replacements(3)},
                                         DecodeCase{"low_surrogate", "\xED\xBF\xBF", replacements(3)},
                                         DecodeCase{"above_unicode", "\xF4\x90\x80\x80", replacements(4)},
                                         DecodeCase{"f7_form", "\xF7\xBF\xBF\xBF", replacements(4)},
                                         DecodeCase{"five_byte", "\xF8\x88\x80\x80\x80", replacements(5)},
                                         DecodeCase{"six_byte", "\xFC\x84\x80\x80\x80\x80", replacements(6)},
                                         DecodeCase{"fe_five_byte", "\xFE\x80\x80\x80\x80", replacements(5)},
                                         DecodeCase{"ff_five_byte", "\xFF\xBF\xBF\xBF\xBF", replacements(5)},
                                         DecodeCase{"two_in_a_row", "\xC0\x80\xED\xA0\x80", replacements(5)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Text the UTF-8 test refuses still decodes: a start of a sequence cut short gives one U+FFFD for the bytes
// it has, and any other byte that is no sequence one of its own.
INSTANTIATE_TEST_SUITE_P(
    NotUtf8, DecodeUTF8StringTest,
    testing::Values(DecodeCase{"stray_continuation", "\x80", kReplacement},
                    DecodeCase{"stray_continuations",
                               "a\x80\xBF"
                               "b",
                               "a" + replacements(2) + "b"},
                    DecodeCase{"ends_after_lead", "x\xE4", "x" + kReplacement},
                    DecodeCase{"ends_inside_three", "\xE4\xBD", kReplacement},
                    DecodeCase{"three_interrupted_by_ascii",
                               "\xE4\xBD"
                               "x",
                               kReplacement + "x"},
                    DecodeCase{"gbk_bytes", "\xC4\xE3", replacements(2)},
                    DecodeCase{"six_byte_cut_short", "\xFC\x80\x80", replacements(3)},
                    DecodeCase{"six_byte_then_extra_continuation", "\xFC\x80\x80\x80\x80\x80\x80", replacements(7)},
                    DecodeCase{"character_after_broken_one", "\xE4\xBD\xE4\xBD\xA0", kReplacement + "\xC4\xE3"}),
    [](const auto& info) { return std::string(info.param.name); });

// FormatByteSize

struct SizeCase
{
    const char* name;
    // Signed: a negative count is not scaled, so -1024 stays "-1024 Byte".
    int64_t count;
    // The blank after KB, MB and GB belongs to the result; Byte has none.
    const char* expected;
};

class FormatByteSizeTest : public testing::TestWithParam<SizeCase>
{ };

TEST_P(FormatByteSizeTest, PicksTheFirstUnitThatFits)
{
    EXPECT_EQ(FormatByteSize(GetParam().count), GetParam().expected);
}

// The unit is chosen from the exact count before rounding, so 1048575 is still KB: divided by 1024
// it is about 1023.999, printed as 1024.00. GB is the largest unit, hence 1024.00 GB for 2 to the
// power of 40, and the largest int64_t, one below 2 to the power of 63, comes to 8589934592.00.
INSTANTIATE_TEST_SUITE_P(
    Counts, FormatByteSizeTest,
    testing::Values(
        SizeCase{"zero", 0, "0 Byte"}, SizeCase{"one", 1, "1 Byte"}, SizeCase{"just_below_kilobyte", 1023, "1023 Byte"},
        SizeCase{"kilobyte", 1024, "1.00 KB "}, SizeCase{"kilobyte_and_half", 1536, "1.50 KB "},
        // An exact tie between two hundredths rounds to the even one, as printf does.
        SizeCase{"tie_rounds_to_even", 1152, "1.12 KB "}, SizeCase{"tie_rounds_to_even_up", 1408, "1.38 KB "},
        SizeCase{"just_below_megabyte", 1048575, "1024.00 KB "}, SizeCase{"megabyte", 1048576, "1.00 MB "},
        SizeCase{"just_below_gigabyte", 1073741823, "1024.00 MB "}, SizeCase{"gigabyte", 1073741824, "1.00 GB "},
        SizeCase{"terabyte_stays_gigabytes", int64_t(1) << 40, "1024.00 GB "},
        SizeCase{"largest", std::numeric_limits<int64_t>::max(), "8589934592.00 GB "},
        SizeCase{"minus_one", -1, "-1 Byte"}, SizeCase{"minus_kilobyte", -1024, "-1024 Byte"},
        SizeCase{"minus_gigabyte", -1073741824, "-1073741824 Byte"},
        SizeCase{"smallest", std::numeric_limits<int64_t>::min(), "-9223372036854775808 Byte"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
