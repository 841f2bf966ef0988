// The help text resources/HelpFile.txt; ResourcesTest.cpp tests how it is loaded.
#include "platform/Resources.h"
#include "util/UTF8Unit.h"

#include <gtest/gtest.h>

namespace {

// Loads the help text as a resource and checks its encoding, its line ends, the order of its
// headings and the option names it has to mention. The heading search resumes at the last match,
// so the headings must stand in this order, each as a whole line with its leading blanks.
TEST(HelpFile, IsUtf8WithCrLfLinesUnderItsTitleAndThreeSections)
{
    const std::string text = LoadResource("HelpFile", "TXT");
    EXPECT_TRUE(IsUTF8String(text));
    // A byte-order mark is itself valid UTF-8, so the check above would let it pass.
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
    // Five characters of 3 bytes each and two CR LF pairs: 15 + 4 = 19 bytes.
    EXPECT_EQ(text.substr(0, 19), "使用帮助：\r\n\r\n");
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    const StringList lines = SplitString(text, "\r\n");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF in: " << line;
    }
    size_t after = 0;
    for (const char* heading : {"软件功能提示", "  结果显示选项：", "快捷输入技巧：", "注意事项："}) {
        const auto found = std::find(lines.begin() + after, lines.end(), std::string(heading));
        ASSERT_NE(found, lines.end()) << heading;
        after = static_cast<size_t>(found - lines.begin());
    }
    for (const char* mentioned : {"HTML", "纯文本", "离线网页", "原始网页", "XMLHTTP", "ServerXMLHTTP", "WinHTTP",
                                  "同步Cookie", "从剪贴板导入", "Accept-Encoding", "gzip, deflate, br"}) {
        EXPECT_NE(text.find(mentioned), std::string::npos) << mentioned;
    }
}

} // namespace
