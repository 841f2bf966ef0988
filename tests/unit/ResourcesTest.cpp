// Resources' tests: this file and HelpFileTest.cpp (the help text it holds).
#include "platform/Resources.h"

#include "util/PollinatorError.h"
#include "util/UTF8Unit.h"

#include <gtest/gtest.h>

namespace {

TEST(Resources, HeaderOptionsAreTwentyLinesAndAnEmptyOneEachEndedByCrLf)
{
    const std::string text = LoadResource("HeaderOptions", "TXT");
    const StringList lines = SplitString(text, "\r\n");
    // Twenty lines and the empty one make 21, so SplitString adds no further piece after the last
    // CR LF. ASSERT, because the indexes below reach up to 20.
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
    EXPECT_EQ(lines.front(), "Content-Type=application/x-www-form-urlencoded");
    EXPECT_EQ(lines[8].substr(0, 11), "User-Agent=");
    EXPECT_EQ(lines[19], "User-Agent=Opera/9.80 (Windows NT 6.1; U; zh-cn) Presto/2.9.168 Version/11.50");
    EXPECT_EQ(lines[20], "");
    for (const std::string& line : lines) {
        // Splitting on the pair leaves a single CR or LF inside a line, where it would otherwise
        // go unnoticed.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF inside a line";
    }
}

TEST(Resources, AnUnknownNameOrTypeIsAnError)
{
    EXPECT_THROW(LoadResource("NoSuchResource", "TXT"), PollinatorError);
    // The name exists, but under another type: both must match.
    EXPECT_THROW(LoadResource("HeaderOptions", "BMP"), PollinatorError);
}

} // namespace
