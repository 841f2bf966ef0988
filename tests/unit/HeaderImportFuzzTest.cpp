// HeaderImport's tests: HeaderImportTest.cpp (cases) and this file (random clipboard texts).
// Bounded random inputs (fixed seeds, fixed counts) for the parsers of outside text check properties
// that hold for every input, so that the sanitizer build runs them over shapes no table lists.
#include "support/RandomText.h"
#include "util/HeaderImport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Weighted towards the separators and line breaks.
const std::string kImportBytes = "::::    \t\r\n\r\n\r\nabcAB-=\xC4\xE3\xBA\xC3"s + kAnyBytes;

constexpr int kRounds = 2000;

TEST(RandomInput, ClipboardImportTakesNamesAndValuesOnlyFromItsLines)
{
    RandomText random(8001);
    for (int round = 0; round < kRounds; ++round) {
        const std::string text = random.text(600, kImportBytes);
        const std::vector<ImportedHeader> headers = ParseHeaderImport(text);
        size_t total = 0;
        for (const ImportedHeader& header : headers) {
            // Lines end at CR LF, so neither part can hold that pair; both come from the text.
            EXPECT_EQ(header.name.find("\r\n"), std::string::npos) << round;
            EXPECT_EQ(header.value.find("\r\n"), std::string::npos) << round;
            EXPECT_NE(text.find(header.name), std::string::npos) << round;
            EXPECT_NE(text.find(header.value), std::string::npos) << round;
            total += header.name.size() + header.value.size();
        }
        EXPECT_LE(total, text.size()) << "round " << round << ": more text out than in";
        ASSERT_FALSE(testing::Test::HasFailure()) << "round " << round;
    }
}

} // namespace
