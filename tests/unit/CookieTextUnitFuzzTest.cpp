// CookieTextUnit's tests: CookieTextUnitTest.cpp (cases) and this file (random inputs).
#include "util/CookieTextUnit.h"
#include "util/LocaleCompare.h"
#include "util/UTF8Unit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

// Random header blocks and cookie values, from a fixed seed and in a fixed number, checked against what
// must hold for any input: a fault found here shows up again on every run.
namespace {

constexpr unsigned kSeed = 20240801;
constexpr int kRounds = 3000;

// Pieces of the syntax the unit looks at, and bytes that could trip it: GBK, broken GB18030, NUL, line ends.
const std::vector<std::string> kTokens = {"Set-Cookie: ",
                                          "set-cookie: ",
                                          "SET-COOKIE: ",
                                          "Set-Cookie:",
                                          "\r\n",
                                          "\n",
                                          "\r",
                                          "; ",
                                          ";",
                                          "=",
                                          " ",
                                          "a",
                                          "B",
                                          "sid",
                                          "SID",
                                          "path",
                                          "Expires",
                                          "max-age",
                                          "Domain",
                                          "secure",
                                          "HttpOnly",
                                          "1",
                                          "\xC4\xE3",
                                          "\xD6\xD0",
                                          "\xFF",
                                          "\x81\x30",
                                          std::string(1, '\0'),
                                          "\xE2\x82\xAC",
                                          "\x84\x31\xA4\x37"};

class Random
{
public:
    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_engine); }

    std::string text(size_t maxTokens)
    {
        std::string out;
        const size_t count = below(maxTokens + 1);
        for (size_t i = 0; i < count; ++i) {
            out += below(8) == 0 ? std::string(1, static_cast<char>(below(256))) : kTokens[below(kTokens.size())];
        }
        return out;
    }

    // A non-empty cookie piece: what "; " separates.
    std::string piece()
    {
        for (;;) {
            const std::string candidate = text(6);
            if (!candidate.empty() && candidate.find("; ") == std::string::npos) {
                return candidate;
            }
        }
    }

    std::vector<std::string> pieces(size_t maxCount)
    {
        std::vector<std::string> list(below(maxCount) + 1);
        std::generate(list.begin(), list.end(), [this] { return piece(); });
        return list;
    }

    template <typename List>
    void shuffle(List& list)
    {
        std::shuffle(list.begin(), list.end(), m_engine);
    }

private:
    std::mt19937 m_engine{kSeed};
};

std::string joined(const std::vector<std::string>& pieces, const std::string& separator)
{
    std::string out;
    for (const std::string& piece : pieces) {
        out += (out.empty() ? "" : separator) + piece;
    }
    return out;
}

// The merged value's pieces as they stand in it, each without the ";" that ends it.
StringList segmentsOf(const std::string& merged)
{
    return SplitString(merged + "; ", "; ");
}

std::string withoutFinalSemicolon(std::string piece)
{
    if (!piece.empty() && piece.back() == ';') {
        piece.pop_back();
    }
    return piece;
}

bool holdsLineBreakOrNul(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string toggledAZ(std::string text)
{
    for (char& c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            c ^= 0x20;
        }
    }
    return text;
}

TEST(CookieTextUnitFuzz, ExtractionKeepsTheRowSendableAndWorksLineByLine)
{
    Random random;
    for (int round = 0; round < kRounds; ++round) {
        const std::string first = random.text(30);
        const std::string second = random.text(30);
        const std::string cookies = ExtractSetCookies(first);
        SCOPED_TRACE(testing::PrintToString(first));

        EXPECT_FALSE(holdsLineBreakOrNul(cookies));
        EXPECT_LE(cookies.size(), 2 * first.size());
        // Each line counts on its own: two blocks one after the other give the cookies of both, in order.
        const std::string later = ExtractSetCookies(second);
        EXPECT_EQ(ExtractSetCookies(first + "\r\n" + second),
                  cookies + (cookies.empty() || later.empty() ? "" : " ") + later);
        // What a response sets keeps the Cookie row free of anything the engines would refuse to send.
        EXPECT_FALSE(holdsLineBreakOrNul(MergeCookies(cookies, "x=1; y=2")));
    }
}

TEST(CookieTextUnitFuzz, MergedPiecesDoNotDependOnTheirOrder)
{
    Random random;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::string> pieces = random.pieces(12);
        const std::string merged = MergeCookies("", joined(pieces, "; "));
        SCOPED_TRACE(testing::PrintToString(pieces));
        EXPECT_LE(merged.size(), 2 * joined(pieces, "; ").size() + 2);

        // Pieces that differ only in letter case are one piece; the first kept may then differ in case.
        random.shuffle(pieces);
        const std::string shuffled = MergeCookies("", joined(pieces, "; "));
        const StringList a = segmentsOf(merged);
        const StringList b = segmentsOf(shuffled);
        ASSERT_EQ(a.size(), b.size()) << merged << " | " << shuffled;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(LocaleCompareText(a[i], b[i]), 0) << merged << " | " << shuffled;
        }
        // Sorted strictly: no two pieces left are equal, and each is above the one before.
        for (size_t i = 1; i < a.size(); ++i) {
            EXPECT_LT(LocaleCompareText(a[i - 1] + "; ", a[i] + "; "), 0) << merged;
        }
    }
}

TEST(CookieTextUnitFuzz, PiecesFromTheResponseWinOverTheRowsOwnInAnotherCase)
{
    Random random;
    for (int round = 0; round < kRounds; ++round) {
        const std::vector<std::string> old = random.pieces(8);
        // The response sets some of the row's pieces again, with A to Z in the other case.
        std::vector<std::string> fresh;
        for (const std::string& piece : old) {
            const std::string toggled = toggledAZ(piece);
            const bool clash = std::any_of(fresh.begin(), fresh.end(), [&](const std::string& taken) {
                return LocaleCompareText(withoutFinalSemicolon(taken), withoutFinalSemicolon(toggled)) == 0;
            });
            if (random.below(2) == 0 && !clash) {
                fresh.push_back(toggled);
            }
        }
        // As collected from a response: every piece, the last one too, followed by ";".
        const std::string collected = fresh.empty() ? std::string() : joined(fresh, "; ") + ";";
        const std::string merged = MergeCookies(collected, joined(old, "; "));
        SCOPED_TRACE(testing::PrintToString(old));

        const StringList segments = segmentsOf(merged);
        for (const std::string& piece : fresh) {
            EXPECT_NE(std::find(segments.begin(), segments.end(), withoutFinalSemicolon(piece)), segments.end())
                << testing::PrintToString(piece) << " missing from " << testing::PrintToString(merged);
        }
    }
}

} // namespace
