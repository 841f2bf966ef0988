#include "util/ByteFinder.h"
#include "util/CharacterSteps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

// The plain search over held bytes: character boundaries per charset, case and whole-word options, next,
// previous and count agreeing with a naive forward pass, cancellation, and hex patterns.

namespace {

std::vector<size_t> offsets(const std::vector<ByteMatch>& matches)
{
    std::vector<size_t> out;
    for (const ByteMatch& m : matches) {
        out.push_back(m.offset);
    }
    return out;
}

std::vector<size_t> allMatches(const ByteFinder& finder, const std::string& body)
{
    return offsets(finder.matchesIn(body, 0, body.size()));
}

struct FindCase
{
    const char* name;
    Charset charset;
    std::string body;
    std::string pattern;
    FindOptions options;
    std::vector<size_t> expected;
};

class ByteFinderCases : public ::testing::TestWithParam<FindCase>
{ };

TEST_P(ByteFinderCases, FindsExactlyTheseMatches)
{
    const FindCase& c = GetParam();
    const ByteFinder finder(c.pattern, c.charset, c.options);
    EXPECT_EQ(allMatches(finder, c.body), c.expected);
    EXPECT_EQ(finder.count(c.body), c.expected.size());
    // next from each match's start finds it; previous from its end + 1 finds it too.
    for (const size_t at : c.expected) {
        ASSERT_TRUE(finder.next(c.body, at).has_value());
        EXPECT_EQ(finder.next(c.body, at)->offset, at);
        ASSERT_TRUE(finder.previous(c.body, at + 1).has_value());
        EXPECT_EQ(finder.previous(c.body, at + 1)->offset, at);
    }
    EXPECT_FALSE(finder.next(c.body, c.expected.empty() ? 0 : c.expected.back() + c.pattern.size()).has_value());
    EXPECT_FALSE(finder.previous(c.body, c.expected.empty() ? c.body.size() : c.expected.front()).has_value());
}

const FindOptions kExact{true, false};
const FindOptions kAnyCase{false, false};
const FindOptions kWord{true, true};

INSTANTIATE_TEST_SUITE_P(
    Bodies, ByteFinderCases,
    ::testing::Values(
        // GBK C4 41 is one character: its trail byte is no "A".
        FindCase{"GbkTrailIsNotAscii", Charset::Gbk, "\xC4\x41 A", "A", kExact, {3}},
        FindCase{"GbkTrailIsNotAsciiWithAnyCase", Charset::Gbk, "\xC4\x61 a", "A", kAnyCase, {3}},
        // A pattern that starts with a trail byte value is not matched across two characters.
        FindCase{"GbkPairNotInTheMiddle", Charset::Gb18030, "\xB0\xA1\xB0\xA2", "\xA1\xB0", kExact, {}},
        FindCase{"GbkLongRunWithoutSync",
                 Charset::Gb18030,
                 std::string("\xD6\xD0\xB9\xFA\xD6\xD0", 6),
                 "\xB9\xFA",
                 kExact,
                 {2}},
        // A pattern that is only the start of a four-byte code matches where it is not cut from the rest.
        FindCase{"Gb18030FourByte", Charset::Gb18030, "\x81\x30\x81\x30x\x81\x30", "\x81\x30", kExact, {5}},
        FindCase{
            "Gb18030WholeFourByte", Charset::Gb18030, "\x81\x30\x81\x30x\x81\x30", "\x81\x30\x81\x30", kExact, {0}},
        FindCase{"Big5TrailIsNotAscii", Charset::Big5, "\xA4\x40@", "@", kExact, {2}},
        FindCase{"ShiftJisTrailIsNotAscii", Charset::ShiftJis, "\x83\x5C\\", "\\", kExact, {2}},
        FindCase{"EucKrTrailIsNotAscii",
                 Charset::EucKr,
                 "\x81\x41"
                 "A",
                 "A",
                 kExact,
                 {2}},
        FindCase{"Utf8Chinese", Charset::Utf8, "\xE4\xBD\xA0\xE5\xA5\xBD \xE4\xBD\xA0", "\xE4\xBD\xA0", kExact, {0, 7}},
        // Bytes 3-4 and 5-6 read "A" across two units.
        FindCase{
            "Utf16LeUnitsOnly", Charset::Utf16Le, std::string("A\0\0A\0A\0\0", 8), std::string("A\0", 2), kExact, {0}},
        FindCase{"Utf16BeAnyCase", Charset::Utf16Be, std::string("\0a\0B", 4), std::string("\0A\0b", 4), kAnyCase, {0}},
        FindCase{"AnyCaseAscii", Charset::Windows1252, "Find FIND find", "find", kAnyCase, {0, 5, 10}},
        FindCase{"MatchCaseAscii", Charset::Windows1252, "Find FIND find", "find", kExact, {10}},
        FindCase{"NoOverlap", Charset::Utf8, "aaaaa", "aa", kExact, {0, 2}},
        FindCase{"WholeWord", Charset::Utf8, "cat cats _cat cat. (cat)", "cat", kWord, {0, 14, 20}},
        // Non-ASCII characters separate words, and a GBK trail byte before the match is no letter.
        FindCase{"WholeWordAfterChinese",
                 Charset::Gbk,
                 "\xC4\x61"
                 "cat",
                 "cat",
                 kWord,
                 {2}},
        FindCase{"WholeWordPatternEdgeNotWord", Charset::Utf8, "a-b", "-", kWord, {1}},
        FindCase{"None", Charset::Utf8, "nothing here", "zz", kExact, {}},
        FindCase{"EmptyPatternFindsNothing", Charset::Utf8, "abc", "", kExact, {}}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

// A naive pass: boundaries counted from the first byte, the pattern compared at each of them, a match
// taken where it ends on a boundary too.
std::vector<size_t> naiveMatches(const std::string& body, const std::string& pattern, Charset charset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(body.data());
    std::vector<bool> boundary(body.size() + 1, false);
    for (size_t i = 0; i < body.size(); i += CharacterLengthAt(charset, p + i, body.size() - i)) {
        boundary[i] = true;
    }
    boundary[body.size()] = true;
    std::vector<size_t> out;
    for (size_t i = 0; i < body.size(); ++i) {
        if (boundary[i] && body.compare(i, pattern.size(), pattern) == 0 && boundary[i + pattern.size()]) {
            out.push_back(i);
            i += pattern.size() - 1;
        }
    }
    return out;
}

// Random GBK-shaped bodies (leads, trails that are ASCII letters, four-byte codes, few sync bytes) against the
// naive pass, from offsets all over them.
TEST(ByteFinder, AgreesWithANaivePassOnRandomMultiByteBodies)
{
    std::mt19937 random(22);
    const std::string alphabet("\x81\xB0\xC4\xA1\x41\x61\x30\x39\x0A\x20", 10);
    for (const Charset charset : {Charset::Gb18030, Charset::Big5, Charset::ShiftJis, Charset::EucKr, Charset::EucJp}) {
        for (int round = 0; round < 200; ++round) {
            std::string body;
            for (int i = 0; i < 300; ++i) {
                body += alphabet[random() % alphabet.size()];
            }
            for (const std::string& pattern :
                 {std::string("A"), std::string("\xC4\x41"), std::string("\xA1\xB0"), std::string("\x81\x30")}) {
                const ByteFinder finder(pattern, charset, kExact);
                const std::vector<size_t> expected = naiveMatches(body, pattern, charset);
                ASSERT_EQ(allMatches(finder, body), expected) << CharsetDisplayName(charset);
                ASSERT_EQ(finder.count(body), expected.size());
                const size_t from = random() % body.size();
                const auto next = finder.next(body, from);
                const auto firstAfter = std::lower_bound(expected.begin(), expected.end(), from);
                // A match that started before `from` can hide a later one, which a pass from `from` sees.
                if (firstAfter != expected.end() && next) {
                    EXPECT_LE(next->offset, *firstAfter);
                    EXPECT_GE(next->offset, from);
                }
                EXPECT_EQ(next.has_value() || firstAfter == expected.end(), true);
            }
        }
    }
}

TEST(ByteFinder, CountsAMillionMatchesAndStopsWhenCancelled)
{
    std::string body;
    for (int i = 0; i < 1000000; ++i) {
        body += "\xD6\xD0x\n";
    }
    const ByteFinder finder("x", Charset::Gb18030, kExact);
    std::atomic<uint64_t> done{0};
    EXPECT_EQ(finder.count(body, {nullptr, &done}), 1000000u);
    EXPECT_EQ(done.load(), body.size());

    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(finder.count(body, {&cancel, nullptr}).has_value());
}

TEST(ByteFinder, PreviousWalksBackOverWindowsOfAnySize)
{
    std::string body = "needle" + std::string(size_t(3) << 20, '.') + "needle";
    const ByteFinder finder("needle", Charset::Utf8, kExact);
    EXPECT_EQ(finder.previous(body, body.size())->offset, body.size() - 6);
    EXPECT_EQ(finder.previous(body, body.size() - 6)->offset, 0u);
    EXPECT_FALSE(finder.previous(body, 0).has_value());
}

// In the hex view any byte offset is a match, trail bytes and ASCII letters of any case alike.
TEST(ByteFinder, HexFinderTakesEveryOffset)
{
    const std::string body("\xC4\x41\x61\x41", 4);
    const ByteFinder finder = MakeHexFinder(*ParseHexPattern("41"));
    EXPECT_EQ(allMatches(finder, body), (std::vector<size_t>{1, 3}));
}

TEST(ParseHexPattern, ReadsTheUsualForms)
{
    EXPECT_EQ(ParseHexPattern("4F 60 7D"), std::string("\x4F\x60\x7D"));
    EXPECT_EQ(ParseHexPattern("4f607d"), std::string("\x4F\x60\x7D"));
    EXPECT_EQ(ParseHexPattern(" 00:ff-Ab,\t10 "), std::string("\x00\xFF\xAB\x10", 4));
    for (const char* bad : {"", "  ", "4", "4f6", "4 f", "zz", "4g", "0x41"}) {
        EXPECT_FALSE(ParseHexPattern(bad).has_value()) << bad;
    }
}

} // namespace
