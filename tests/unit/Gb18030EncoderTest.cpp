// Gb18030Encoder's tests, with DecodeUTF8String's over it (UTF8UnitTest.cpp holds its cases).
#include "util/fast/Gb18030Encoder.h"
#include "util/AnsiCodePage.h"
#include "util/UTF8Unit.h"
#include "util/Utf8Sequence.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

// The fast path from UTF-8 to GB18030 against iconv, which stays the source of the mapping.

namespace {

// append writes the code into the buffer and returns its length. The string is built from that
// length, so U+0000 gives one zero byte and not an empty string.
std::string encode(char32_t codePoint)
{
    char buffer[4];
    return std::string(buffer, Gb18030Encoder::instance().append(codePoint, buffer));
}

std::u16string utf16Of(char32_t c)
{
    // Surrogate values also take this branch and come out as a lone unit, which the test over the
    // whole BMP relies on.
    if (c < 0x10000) {
        return std::u16string(1, static_cast<char16_t>(c));
    }
    c -= 0x10000;
    // The upper ten bits go into the first unit and the lower ten into the second. U+1F600 less
    // 0x10000 is 0xF600, which gives 0xD800 + 0x3D and 0xDC00 + 0x200, so D83D DE00.
    return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

std::string utf8Of(char32_t c)
{
    std::string out;
    AppendUtf8(out, c);
    return out;
}

char32_t randomScalarValue(std::mt19937_64& random)
{
    // Mostly CJK, then the rest of the BMP, then the supplementary planes.
    const unsigned kind = random() % 8;
    // Of the eight kinds four give U+4E00 to U+9FFF, one gives ASCII, two draw from the whole BMP
    // and one gives U+10000 to U+10FFFF.
    char32_t c;
    if (kind < 4) {
        c = 0x4E00 + random() % 0x5200;
    } else if (kind < 5) {
        c = random() % 0x80;
    } else if (kind < 7) {
        c = random() % 0x10000;
    } else {
        c = 0x10000 + random() % 0x100000;
    }
    // Moves a surrogate up past its range, D800 to E000 and DFFF to E7FF, so the result is always
    // a scalar value that UTF-8 and UTF-16 can both hold.
    return (c >= 0xD800 && c <= 0xDFFF) ? c + 0x800 : c;
}

TEST(Gb18030Encoder, MatchesIconvForEveryBmpCodePoint)
{
    int mismatches = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        // The counter goes up just for a mismatch, because && stops before it otherwise. The first
        // five are named and the rest are only counted, which keeps a broken table from flooding
        // the log.
        if (encode(c) != Utf16ToAnsi(utf16Of(c)) && ++mismatches <= 5) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Plane by plane in one conversion each: GB18030 is stateless, so the characters' bytes concatenate.
TEST(Gb18030Encoder, MatchesIconvForEverySupplementaryCodePoint)
{
    // Runs over planes 1 to 16; 0x110000 is the first value past Unicode and ends the loop.
    for (char32_t planeStart = 0x10000; planeStart < 0x110000; planeStart += 0x10000) {
        std::u16string utf16;
        std::string encoded;
        for (char32_t c = planeStart; c < planeStart + 0x10000; ++c) {
            utf16 += utf16Of(c);
            encoded += encode(c);
        }
        // Compares inside EXPECT_TRUE so that a failure prints the plane's number and not the
        // bytes of 65536 characters.
        EXPECT_TRUE(encoded == Utf16ToAnsi(utf16)) << "plane " << (planeStart >> 16);
    }
}

// Two characters of plane 2 have two-byte codes, while the neighbour of the first follows the
// linear four-byte rule. U+20088 lies 65672 past U+10000, and 95 32 90 32 counts from 90 30 81 30
// as 5 * 12600 + 2 * 1260 + 15 * 10 + 2 = 65672.
TEST(Gb18030Encoder, KeepsIconvsTwoByteCodesOfPlaneTwo)
{
    EXPECT_EQ(encode(0x20087), "\xFE\x51");
    EXPECT_EQ(encode(0x241FE), "\xFE\x91");
    EXPECT_EQ(encode(0x20088), "\x95\x32\x90\x32");
}

TEST(Gb18030Encoder, WritesReplacementForWhatIsNoScalarValue)
{
    // The four-byte code of U+FFFD.
    const std::string replacement = "\x84\x31\xA4\x37";
    // Both ends of the two surrogate ranges, the first value past U+10FFFF and one far beyond it.
    for (const char32_t c : {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x110000, 0x7FFFFFFF}) {
        EXPECT_EQ(encode(c), replacement) << std::hex << static_cast<unsigned>(c);
    }
}

// The reference is the documented route: UTF-8 to UTF-16, then iconv to GB18030.
TEST(DecodeUTF8String, MatchesTheRouteThroughUtf16OnValidText)
{
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    // Lengths just around 16 and, at the top, a text several times longer than 65536 bytes, as
    // most of these characters take three bytes.
    for (const size_t characters : {1, 2, 15, 16, 17, 100, 1000, 100000}) {
        std::string text;
        std::u16string utf16;
        for (size_t i = 0; i < characters; ++i) {
            const char32_t c = randomScalarValue(random);
            text += utf8Of(c);
            utf16 += utf16Of(c);
        }
        EXPECT_TRUE(DecodeUTF8String(text) == Utf16ToAnsi(utf16)) << characters << " characters";
    }
}

// The decoder works through its input in chunks; a character must survive any cut.
TEST(DecodeUTF8String, CharactersAcrossChunkEndsSurvive)
{
    // One character each of two, three and four bytes.
    for (const std::string character : {"\xC3\xA9", "\xE4\xBD\xA0", "\xF0\x9F\x98\x80"}) {
        // Starts from 20 bytes before 65536 to 19 after it, so the cut falls at each place inside
        // the character: the four-byte one starting at 65533 has three bytes before the cut and
        // one after.
        for (size_t offset = 65536 - 20; offset < 65536 + 20; ++offset) {
            // The second copy shows that decoding is still in step after the first.
            const std::string text = std::string(offset, 'a') + character + "b" + character;
            EXPECT_TRUE(DecodeUTF8String(text) == Utf8ToAnsi(text)) << offset;
        }
    }
}

// Ill-formed input, cut by the WHATWG decoder's rule into maximal subparts, one U+FFFD each: the decoder on
// its own, the fast path and iconv's conversion agree, at the start of a text, inside one, at its end and
// across the fast path's chunk ends.
struct IllFormed
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores.
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IllFormed. Failures then show the case's name.
void PrintTo(const IllFormed& c, std::ostream* out)
{
    *out << c.name;
}

class IllFormedUtf8 : public testing::TestWithParam<IllFormed>
{ };

TEST_P(IllFormedUtf8, GivesOneReplacementPerMaximalSubpartOnEveryPath)
{
    const IllFormed& c = GetParam();
    EXPECT_TRUE(Utf8ToUtf16(c.utf8) == c.utf16);
    // The long prefixes put the sequence on the 65536-byte mark: with 65535 its first byte is the
    // last one before the mark, with 65533 three bytes fit, and with 65536 it starts right behind.
    for (const size_t before : {0, 1, 15, 16, 65533, 65535, 65536}) {
        // With nothing after it a cut sequence meets the end of the text; with "z" it meets a byte
        // that cannot continue it.
        for (const std::string after : {"", "z"}) {
            SCOPED_TRACE(std::to_string(before) + " bytes before, " + std::to_string(after.size()) + " after");
            const std::string text = std::string(before, 'a') + c.utf8 + after;
            // The expected text is built in UTF-16 from the table's own answer. Widening the
            // suffix unit by unit is right because it is ASCII.
            const std::string expected
                = Utf16ToAnsi(std::u16string(before, u'a') + c.utf16 + std::u16string(after.begin(), after.end()));
            EXPECT_TRUE(DecodeUTF8String(text) == expected);
            EXPECT_TRUE(Utf8ToAnsi(text) == expected);
        }
    }
}

// The replacement character; the number of them in a row below is the number of maximal subparts
// expected.
const char16_t R = 0xFFFD;

// A subpart is the longest start of a well-formed sequence. E4 BD could still become a character,
// so it gives one replacement; after E0 the next byte must be A0 to BF, so E0 80 80 falls into
// three. The last case is well-formed throughout and must give no replacement; its final four
// units are the pairs for U+10000 and U+10FFFF. Literals are split before "A" because a hex escape
// would otherwise swallow that letter as a digit.
INSTANTIATE_TEST_SUITE_P(
    Sequences, IllFormedUtf8,
    testing::Values(
        IllFormed{"two_byte_cut_short", "\xC3", {R}},
        IllFormed{"two_byte_before_ascii",
                  "\xC3"
                  "A",
                  {R, u'A'}},
        IllFormed{"three_byte_cut_after_two", "\xE4\xBD", {R}},
        IllFormed{"three_byte_cut_after_one",
                  "\xE4"
                  "A",
                  {R, u'A'}},
        IllFormed{"three_byte_before_ascii",
                  "\xE4\xBD"
                  "A",
                  {R, u'A'}},
        IllFormed{"four_byte_cut_after_three", "\xF0\x9F\x98", {R}},
        IllFormed{"four_byte_cut_after_two",
                  "\xF0\x9F"
                  "A",
                  {R, u'A'}},
        IllFormed{"four_byte_cut_after_one", "\xF1", {R}}, IllFormed{"overlong_two_byte", "\xC0\x80", {R, R}},
        IllFormed{"overlong_two_byte_c1", "\xC1\xBF", {R, R}},
        IllFormed{"overlong_three_byte", "\xE0\x80\x80", {R, R, R}},
        IllFormed{"overlong_three_byte_highest", "\xE0\x9F\xBF", {R, R, R}},
        IllFormed{"overlong_four_byte", "\xF0\x80\x80\x80", {R, R, R, R}},
        IllFormed{"overlong_four_byte_highest", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
        IllFormed{"surrogate_first", "\xED\xA0\x80", {R, R, R}}, IllFormed{"surrogate_last", "\xED\xBF\xBF", {R, R, R}},
        IllFormed{"surrogate_pair", "\xED\xA0\xBD\xED\xB8\x80", {R, R, R, R, R, R}},
        IllFormed{"above_10ffff", "\xF4\x90\x80\x80", {R, R, R, R}},
        IllFormed{"lead_f5", "\xF5\x80\x80\x80", {R, R, R, R}}, IllFormed{"lone_continuation", "\x80", {R}},
        IllFormed{"continuations", "\x80\xBF\xA0", {R, R, R}}, IllFormed{"lead_f8", "\xF8", {R}},
        IllFormed{"lead_fc", "\xFC", {R}}, IllFormed{"lead_fe", "\xFE", {R}}, IllFormed{"lead_ff", "\xFF", {R}},
        IllFormed{"five_byte_form", "\xF8\x88\x80\x80\x80", {R, R, R, R, R}},
        IllFormed{"six_byte_form", "\xFC\x84\x80\x80\x80\x80", {R, R, R, R, R, R}},
        IllFormed{"lead_before_character", "\xE4\xE4\xBD\xA0", {R, 0x4F60}},
        IllFormed{"cut_short_by_a_lead", "\xC3\xC3\xA9", {R, 0xE9}},
        IllFormed{"third_byte_is_a_lead", "\xE4\xBD\xC0", {R, R}},
        IllFormed{"fourth_byte_is_ascii",
                  "\xF0\x9F\x98"
                  "A",
                  {R, u'A'}},
        IllFormed{"replacement_character_itself", "\xEF\xBF\xBD", {R}},
        IllFormed{"lowest_and_highest_forms",
                  "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"
                  "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                  {0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFF, 0xD800, 0xDC00, 0xDBFF, 0xDFFF}}),
    [](const auto& info) { return std::string(info.param.name); });

// Random bytes, some mostly lead and continuation bytes so that whole sequences, cut ones and every lead
// byte meet: the fast path gives what iconv's conversion and the plain decoder give.
TEST(DecodeUTF8String, MatchesThePlainFormsOnRandomBytes)
{
    // Bytes at the edges of the lead and continuation ranges. The "a" stands in a literal of its
    // own so that it is not read as part of the escape before it.
    const std::string interesting = "\x80\x8F\x90\x9F\xA0\xBF\xC0\xC1\xC2\xDF\xE0\xE1\xED\xEF\xF0\xF1\xF4\xF5\xF8\xFC"
                                    "\xFE\xFF"
                                    "a";
    std::mt19937_64 random(11);
    // Steps by one up to 8 and then by about an eighth, so short lengths are all met and long ones
    // sampled.
    for (size_t size = 0; size < 3000; size += 1 + size / 8) {
        for (int round = 0; round < 30; ++round) {
            std::string text(size, '\0');
            for (char& c : text) {
                const unsigned r = random() % 256;
                switch (round % 3) {
                case 0:
                    c = static_cast<char>(r);
                    break;
                case 1:
                    // Sets the top bit, so this kind of text has no ASCII byte.
                    c = static_cast<char>(0x80 | r);
                    break;
                default:
                    c = interesting[r % interesting.size()];
                }
            }
            const std::string decoded = DecodeUTF8String(text);
            // The worst case is a stray byte turning into the four-byte code of U+FFFD.
            EXPECT_LE(decoded.size(), 4 * text.size());
            ASSERT_TRUE(decoded == Utf8ToAnsi(text)) << size << " bytes, round " << round;
            ASSERT_TRUE(decoded == Utf16ToAnsi(Utf8ToUtf16(text))) << size << " bytes, round " << round;
        }
    }
}

TEST(DecodeUTF8String, LargeWorstCaseInputIsFullyConverted)
{
    // Stray continuation bytes grow fourfold: the output must grow with them.
    const std::string text(300000, '\x80');
    const std::string decoded = DecodeUTF8String(text);
    // Has to hold before the next line, where substr would throw on a result shorter than four
    // bytes. Here 300000 bytes must become 1200000.
    ASSERT_EQ(decoded.size(), 4 * text.size());
    EXPECT_EQ(decoded.substr(decoded.size() - 4), "\x84\x31\xA4\x37");
}

} // namespace
