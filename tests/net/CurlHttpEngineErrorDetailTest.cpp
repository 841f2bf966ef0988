// CurlHttpEngine's tests, by area, are tests/net/CurlHttpEngine*Test.cpp; this one: error texts.
// A failed exchange reads as a Chinese sentence, with libcurl's English reason on a line of its own.
#include "EngineFixture.h"

#include "util/AnsiCodePage.h"

#include <algorithm>

namespace {

struct Lines
{
    std::string sentence;
    std::string detail;
    // Counts the lines of the whole message, the sentence included, so a well-formed error has 2.
    size_t count = 0;
};

Lines SplitMessage(const std::string& message)
{
    Lines lines;
    const size_t end = message.find('\n');
    // Without a newline, end is npos and substr takes the whole message; detail then stays empty.
    lines.sentence = message.substr(0, end);
    lines.count = 1;
    if (end != std::string::npos) {
        lines.detail = message.substr(end + 1);
        // The added 1 is the detail's first line, which no newline in the detail accounts for:
        // "a\nb\nc" leaves "b\nc", giving 1 + 1 + 1 = 3.
        lines.count += 1 + std::count(lines.detail.begin(), lines.detail.end(), '\n');
    }
    return lines;
}

void ExpectSentenceThenDetail(const std::string& message, const char* sentenceStart, const std::string& url)
{
    const Lines lines = SplitMessage(message);
    EXPECT_EQ(lines.count, 2u) << message;
    // With a start position of 0, rfind can match only at the very beginning, so this is a test
    // for a prefix.
    EXPECT_EQ(lines.sentence.rfind(Utf8ToAnsi(sentenceStart), 0), 0u) << message;
    EXPECT_NE(lines.sentence.find(url), std::string::npos) << message;
    const std::string label = Utf8ToAnsi(u8"详细信息：");
    // An ASSERT, since the substr below relies on the label being there. It leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(lines.detail.rfind(label, 0), 0u) << message;
    const std::string reason = lines.detail.substr(label.size());
    EXPECT_FALSE(reason.empty()) << message;
    // Bytes of Chinese text fail this whether char is signed (below 0x20) or unsigned (above
    // 0x7E).
    EXPECT_TRUE(std::all_of(reason.begin(), reason.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        << "libcurl's reason, in English: " << message;
    EXPECT_EQ(lines.sentence.find(reason), std::string::npos) << "the reason is not repeated in the sentence";
}

using ErrorDetailLine = EngineTest;

TEST_P(ErrorDetailLine, UnreachableServer)
{
    const std::string url = [] {
        LoopbackServer closed;
        return closed.url("/gone");
    }(); // its port is free again once the server is gone
    engine->open("get", url);
    ExpectSentenceThenDetail(ErrorOf([&] { engine->send(""); }), u8"无法连接到服务器", url);
}

TEST_P(ErrorDetailLine, BrokenChunkedBody)
{
    // "zz" is not a hexadecimal chunk size, so the body breaks at its first chunk.
    server.respondWith(std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nbody\r\n0\r\n\r\n"));
    engine->open("get", server.url("/chunks"));
    ExpectSentenceThenDetail(ErrorOf([&] { engine->send(""); }), u8"服务器的分块传输编码无效", server.url("/chunks"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ErrorDetailLine, testing::ValuesIn(kEngineCaptions), EngineTestName);

} // namespace
