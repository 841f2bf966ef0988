/*
 * Pins down which texts StrToInt accepts as a decimal int and what its error says for the ones it
 * refuses.
 */
#include "util/IntegerText.h"

#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <gtest/gtest.h>

namespace {

struct Valid
{
    const char* text;
    int value;
};

class StrToIntValid : public testing::TestWithParam<Valid>
{ };

TEST_P(StrToIntValid, GivesTheNumber)
{
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

// The lowest value is spelled -2147483647 - 1 because the literal 2147483648 does not fit an int.
// The long run of zeros before 42 shows that overflow depends on the value and not on the number
// of digits.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntValid,
                         testing::Values(Valid{"0", 0}, Valid{"900", 900}, Valid{"-1", -1}, Valid{"+5", 5},
                                         Valid{"007", 7}, Valid{"2147483647", 2147483647},
                                         Valid{"-2147483648", -2147483647 - 1}, Valid{"16777215", 16777215},
                                         Valid{"-0", 0}, Valid{"000000000000000000000000000042", 42}));

class StrToIntInvalid : public testing::TestWithParam<const char*>
{ };

TEST_P(StrToIntInvalid, RaisesAnErrorQuotingTheText)
{
    try {
        StrToInt(GetParam());
        FAIL() << "accepted " << GetParam();
    } catch (const PollinatorError& error) {
        // Only the Chinese part is converted; the quoted input must come back byte for byte, even
        // when it is not ASCII.
        EXPECT_EQ(error.what(), "'" + std::string(GetParam()) + "'" + Utf8ToAnsi(" 不是有效的整数值"));
    }
}

// 2147483648 and -2147483649 lie one step beyond either end of the range.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntInvalid,
                         testing::Values("", "abc", "-", "+", " 1", "1 ", "1.5", "0x10", "$10", "1e3", "--1",
                                         "2147483648", "-2147483649", "99999999999999999999", "\xA3\xB1", "+-1", "-+1",
                                         "1-"));

} // namespace
