/*
 * Checks the text comparison on GBK bytes in two ways. Named pairs state which texts count as
 * equal, which differ and, where it matters, which comes first. Random texts then test the laws
 * that sorting and ordered sets depend on, and that LocaleTextLess groups texts just as
 * LocaleCompareText does. Results are reduced to their sign throughout, since the size of a
 * comparison result carries no meaning.
 */
#include "util/LocaleCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

int sign(int value)
{
    // Gives -1, 0 or 1: for -7 it is 0 - 1, for 7 it is 1 - 0. Without this, results of different
    // size but the same meaning would not match.
    return (value > 0) - (value < 0);
}

// Unequal is for pairs that must be told apart although the test does not fix which one comes
// first.
enum class Order { Less, Equal, Unequal };

struct Comparison
{
    const char* name;
    // Held as std::string so that texts with zero bytes keep their full length.
    std::string a;
    std::string b;
    Order expected;
};

class LocaleCompareCases : public testing::TestWithParam<Comparison>
{ };

TEST_P(LocaleCompareCases, GivesTheExpectedOrderBothWays)
{
    const Comparison& c = GetParam();
    const int ab = sign(LocaleCompareText(c.a, c.b));
    const int ba = sign(LocaleCompareText(c.b, c.a));
    // Swapping the arguments must flip the sign. This also covers the Unequal cases, where the
    // switch below checks just one direction.
    EXPECT_EQ(ab, -ba);
    switch (c.expected) {
    case Order::Less:
        EXPECT_EQ(ab, -1);
        break;
    case Order::Equal:
        EXPECT_EQ(ab, 0);
        break;
    case Order::Unequal:
        EXPECT_NE(ab, 0);
        break;
    }
}

const std::string kChinese = "\xD6\xD0\xCE\xC4"; // 中文 in GBK

// Letter case is the one difference that may be ignored, also outside ASCII and next to bytes that
// cannot be decoded. "\xFF" and "A" are separate literals because a hex escape would otherwise
// take in the A as another digit.
INSTANTIATE_TEST_SUITE_P(EqualOnlyUnderLetterCase, LocaleCompareCases,
                         testing::Values(Comparison{"same", "sid=1", "sid=1", Order::Equal},
                                         Comparison{"ascii_case", "Cookie", "cookie", Order::Equal},
                                         Comparison{"both_empty", "", "", Order::Equal},
                                         Comparison{"chinese_with_ascii_case", kChinese + "Abc=1", kChinese + "aBC=1",
                                                    Order::Equal},
                                         // Cyrillic capital and small De in GBK
                                         Comparison{"non_ascii_letter_case", "\xA7\xA5", "\xA7\xD5", Order::Equal},
                                         Comparison{"same_invalid_bytes_other_case",
                                                    "\xFF"
                                                    "A",
                                                    "\xFF"
                                                    "a",
                                                    Order::Equal}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first three pairs rule out plain byte order, in which "B" (66) would come before "a" (97).
// The later ones hold characters that a language-aware comparison may skip or fold, such as zero
// bytes, control characters, accents and invalid bytes; none of them may make two texts equal.
INSTANTIATE_TEST_SUITE_P(
    NotEqual, LocaleCompareCases,
    testing::Values(Comparison{"a_before_capital_b", "a=1", "B=2", Order::Less},
                    Comparison{"capital_b_before_c", "B=2", "c=3", Order::Less},
                    Comparison{"capital_a_before_b", "A=1", "b=2", Order::Less},
                    Comparison{"empty_first", "", "a", Order::Less},
                    Comparison{"prefix_first", "sid", "sid=1", Order::Less},
                    Comparison{"latin_against_chinese", "z", kChinese, Order::Unequal},
                    Comparison{"nul_byte", std::string("a\0b", 3), "ab", Order::Unequal},
                    Comparison{"only_nul_bytes", std::string("\0", 1), std::string("\0\0", 2), Order::Unequal},
                    Comparison{"control_character",
                               "a\x01"
                               "b",
                               "ab", Order::Unequal},
                    // é is GBK A8 A6
                    Comparison{"accent", "e", "\xA8\xA6", Order::Unequal},
                    Comparison{"trailing_blank", "a", "a ", Order::Unequal},
                    // fullwidth A (GBK A3 C1) is another character, not another case
                    Comparison{"fullwidth_letter", "A", "\xA3\xC1", Order::Unequal},
                    Comparison{"chinese_characters", "\xD6\xD0", "\xCE\xC4", Order::Unequal},
                    Comparison{"different_invalid_bytes", "\xFF", "\xFE", Order::Unequal},
                    Comparison{"truncated_lead_byte", "a\x81", "a", Order::Unequal},
                    Comparison{"invalid_against_replacement_character", "\xFF", "\x84\x31\xA4\x37", Order::Unequal}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts built from pieces that stress case, accents, ignorable and undecodable bytes.
std::vector<std::string> randomTexts(size_t count)
{
    // Pieces can merge with their neighbours: 0x81 followed by "A" is a single two-byte GBK
    // character, while 0x81 at the end of a text is a cut-off one. Random joining thus gives
    // combinations that the named cases lack.
    const std::vector<std::string> pieces
        = {"a",        "A", "b", "B", "\xA8\xA6", "e",    "E",    "\xA7\xA5",          "\xA7\xD5",
           "\xD6\xD0", " ", "=", ";", "1",        "\xFF", "\x81", std::string("\0", 1)};
    std::mt19937 random(20240611);
    // Length 0 is included, so empty texts take part in the ordering too.
    std::uniform_int_distribution<size_t> length(0, 4);
    std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1);
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) {
        std::string text;
        for (size_t n = length(random); n > 0; --n) {
            text += pieces[piece(random)];
        }
        texts.push_back(text);
    }
    return texts;
}

// std::sort and std::set have undefined behaviour if the comparison breaks these laws, so they are
// tested for every triple and not only for neighbours.
TEST(LocaleCompareOrdering, IsAStrictWeakOrderingOnRandomTexts)
{
    const std::vector<std::string> texts = randomTexts(70);
    // Each ordered pair is compared once and kept, 4900 results for 70 texts; the 343000 triples
    // below then need only lookups.
    std::vector<std::vector<int>> order(texts.size(), std::vector<int>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = 0; j < texts.size(); ++j) {
            order[i][j] = sign(LocaleCompareText(texts[i], texts[j]));
        }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(order[i][i], 0);
        for (size_t j = 0; j < texts.size(); ++j) {
            ASSERT_EQ(order[i][j], -order[j][i]) << i << " " << j;
            for (size_t k = 0; k < texts.size(); ++k) {
                // Both "not greater" and "equal" must carry over.
                if (order[i][j] <= 0 && order[j][k] <= 0) {
                    ASSERT_LE(order[i][k], 0) << i << " " << j << " " << k;
                }
                if (order[i][j] == 0 && order[j][k] == 0) {
                    ASSERT_EQ(order[i][k], 0) << i << " " << j << " " << k;
                }
            }
        }
    }
}

TEST(LocaleCompareOrdering, SortingAndSetsAgree)
{
    std::vector<std::string> texts = randomTexts(300);
    std::sort(texts.begin(), texts.end(), LocaleTextLess());
    ASSERT_TRUE(std::is_sorted(texts.begin(), texts.end(), LocaleTextLess()));

    const std::set<std::string, LocaleTextLess> unique(texts.begin(), texts.end());
    // Counts groups of equal texts. After sorting, equal texts are adjacent, so a new group starts
    // wherever neighbours differ: "a", "A", "b" gives 1 + 0 + 1 = 2, and the set likewise keeps
    // two entries.
    size_t classes = texts.empty() ? 0 : 1;
    for (size_t i = 1; i < texts.size(); ++i) {
        classes += LocaleCompareText(texts[i - 1], texts[i]) != 0;
    }
    EXPECT_EQ(unique.size(), classes);
}

} // namespace
