// HeadersText's tests: HeadersFileTest.cpp (cases, with the file) and this file (random Headers.dat texts).
// Bounded random inputs (fixed seeds, fixed counts) for the parsers of outside text check properties
// that hold for every input, so that the sanitizer build runs them over shapes no table lists.
#include "support/RandomText.h"
#include "util/HeadersText.h"
#include "util/LocaleCompare.h"
#include "util/UTF8Unit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Weighted towards the separators and line breaks.
const std::string kHeadersBytes = "====\r\n\r\n\r\naAbBcC \xC4\xE3\0"s + kAnyBytes;

constexpr int kRounds = 2000;

TEST(RandomInput, HeadersFileGivesOneRowPerLineAndRewritesToAFixedPoint)
{
    RandomText random(8002);
    for (int round = 0; round < kRounds; ++round) {
        const std::string content = random.text(400, kHeadersBytes);
        const HeaderRows rows = ParseHeadersFile(content);
        EXPECT_EQ(rows.size(), SplitString(content, "").size()) << round;
        for (const HeaderRow& row : rows) {
            EXPECT_EQ(row.first.find_first_of("\r\n="), std::string::npos) << round;
            EXPECT_EQ(row.second.find_first_of("\r\n"), std::string::npos) << round;
        }
        // Saving what was read and reading it back is stable after one round.
        const std::string saved = FormatHeadersFile(rows);
        EXPECT_EQ(FormatHeadersFile(ParseHeadersFile(saved)), saved) << round;
        ASSERT_FALSE(testing::Test::HasFailure()) << "round " << round;
    }
}

TEST(RandomInput, HeadersFileRestoresRowsWithDistinctNames)
{
    RandomText random(8003);
    const std::string nameBytes = "aAbBcC-_ \t\xC4\xE3\xBA\xC3"s;
    const std::string valueBytes = "=;aA \t\xC4\xE3"s;
    for (int round = 0; round < kRounds; ++round) {
        HeaderRows rows;
        std::vector<std::string> names;
        for (size_t i = random.pick(6); i > 0; --i) {
            std::string name = random.text(6, nameBytes);
            const bool taken = std::any_of(names.begin(), names.end(), [&](const std::string& other) {
                return LocaleCompareText(other, name) == 0;
            });
            if (!taken) {
                names.push_back(name);
                rows.emplace_back(name, random.text(10, valueBytes));
            }
        }
        HeaderRows restored = ParseHeadersFile(FormatHeadersFile(rows));
        std::sort(rows.begin(), rows.end());
        std::sort(restored.begin(), restored.end());
        EXPECT_EQ(restored, rows) << "round " << round;
    }
}

} // namespace
