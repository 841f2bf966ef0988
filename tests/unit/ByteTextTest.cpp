/*
 * Runs three byte-string helpers over tables of input and expected output: lowering A to Z,
 * trimming both ends and completing line ends. GBK bytes and NULs are among the inputs, as the
 * helpers must not depend on a locale or stop at a NUL.
 */
#include "util/ByteText.h"

#include <gtest/gtest.h>

namespace {

struct ByteCase
{
    std::string input;
    std::string expected;
};

class LowerAZCases : public testing::TestWithParam<ByteCase>
{ };

TEST_P(LowerAZCases, LowersOnlyAsciiCapitals)
{
    EXPECT_EQ(LowerAZ(GetParam().input), GetParam().expected);
}

// The characters @ [ ` { stand just outside A-Z and a-z, so a range off by one would show.
INSTANTIATE_TEST_SUITE_P(Cases, LowerAZCases,
                         testing::Values(ByteCase{"", ""}, ByteCase{"GET", "get"},
                                         ByteCase{"ServerXMLHTTP", "serverxmlhttp"}, ByteCase{"@[`{", "@[`{"},
                                         ByteCase{"\xC1\xD6\xD0", "\xC1\xD6\xD0"},
                                         ByteCase{std::string("A\0B", 3), std::string("a\0b", 3)}));

class TrimCases : public testing::TestWithParam<ByteCase>
{ };

TEST_P(TrimCases, DropsBlanksAndControlCharactersAtBothEnds)
{
    EXPECT_EQ(TrimControlChars(GetParam().input), GetParam().expected);
}

// Bytes up to 0x20 go, but 0x7F and the GBK blank A1 A1 stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrimCases,
    testing::Values(ByteCase{"", ""}, ByteCase{" \t\r\n", ""}, ByteCase{"  http://a/ b  ", "http://a/ b"},
                    ByteCase{std::string("\0\x01x\x1F\x20", 5), "x"}, ByteCase{"\x7Fx\x7F", "\x7Fx\x7F"},
                    ByteCase{" \xD6\xD0\xA1\xA1 ", "\xD6\xD0\xA1\xA1"}, ByteCase{"\xA1\xA1", "\xA1\xA1"}));

class LoneLfCases : public testing::TestWithParam<ByteCase>
{ };

TEST_P(LoneLfCases, EndsEveryLineWithCrLf)
{
    EXPECT_EQ(LoneLfToCrLf(GetParam().input), GetParam().expected);
}

// In the last case the first pair stays, the second LF gains a CR and the final lone CR is left
// alone.
INSTANTIATE_TEST_SUITE_P(Cases, LoneLfCases,
                         testing::Values(ByteCase{"", ""}, ByteCase{"\n", "\r\n"}, ByteCase{"a\nb\n", "a\r\nb\r\n"},
                                         ByteCase{"a\r\nb", "a\r\nb"}, ByteCase{"a\rb", "a\rb"},
                                         ByteCase{"\r\n\n\r", "\r\n\r\n\r"}));

} // namespace
