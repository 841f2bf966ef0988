/*
 * Checks that StringListText ends every line with CR LF, adds the end a last line lacks, and
 * leaves other bytes unconverted. Empty text stays empty.
 */
#include "util/StringListText.h"

#include <gtest/gtest.h>

namespace {

struct LineCase
{
    const char* name;
    std::string bytes;
    std::string text;
};

class StringListTexts : public testing::TestWithParam<LineCase>
{ };

TEST_P(StringListTexts, EndEveryLineWithCrLf)
{
    EXPECT_EQ(StringListText(GetParam().bytes), GetParam().text);
}

// LF followed by CR is two line ends, unlike CR LF: "\r\n\n\r" therefore holds three ends and
// gives three CR LF pairs, while "a\n\rb" gains a blank line between a and b.
INSTANTIATE_TEST_SUITE_P(Cases, StringListTexts,
                         testing::Values(LineCase{"Empty", "", ""}, LineCase{"CrLfKept", "a\r\nb\r\n", "a\r\nb\r\n"},
                                         LineCase{"LastLineWithoutEnd", "a\r\nb", "a\r\nb\r\n"},
                                         LineCase{"MixedEnds", "a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
                                         LineCase{"LfCrIsTwoEnds", "a\n\rb", "a\r\n\r\nb\r\n"},
                                         LineCase{"BlankLinesKept", "\r\n\n\r", "\r\n\r\n\r\n"},
                                         LineCase{"BytesUnconverted", "\xD6\xD0\xCE\xC4\n\xE4\xB8\xAD",
                                                  "\xD6\xD0\xCE\xC4\r\n\xE4\xB8\xAD\r\n"}),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

} // namespace
