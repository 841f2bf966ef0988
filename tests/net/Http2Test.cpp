#include "ChildProcess.h"
#include "EngineFixture.h"
#include "Nghttpd.h"

#include "util/AnsiCodePage.h"

namespace {

constexpr const char* kHttp2Engine = "HTTP/2 (libcurl)";

using PseudoHeaderTest = EngineTest;

// Rows as devtools copies them from an HTTP/2 request; over HTTP/1.1 only ":authority" has a place (Host).
TEST_P(PseudoHeaderTest, DevtoolsRowsOfAnHttp2RequestAreMappedWithANote)
{
    engine->open("get", server.url("/x"));
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{{":method", "GET"},
                                                                                      {":authority", "example.test"},
                                                                                      {":scheme", "https"},
                                                                                      {":path", "/other"},
                                                                                      {"Accept", "text/html"}}) {
        engine->setRequestHeader(name, value);
    }
    engine->send(std::string());

    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.target, "/x");
    EXPECT_EQ(request.headerCount("Host"), 1u);
    EXPECT_EQ(request.header("Host"), "example.test");
    EXPECT_EQ(request.raw.find(":method"), std::string::npos);
    EXPECT_EQ(request.raw.find(":path"), std::string::npos);
    EXPECT_EQ(request.header("Accept"), "text/html");
    const std::vector<std::string>& notes = engine->details().notes;
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[1], Utf8ToAnsi(u8":authority 作为 Host 发送: example.test"));
    EXPECT_EQ(notes[0], Utf8ToAnsi(u8"未发送 HTTP/2 伪头部 :method(请求本身已给出该信息)"));
}

TEST_P(PseudoHeaderTest, AHostRowWinsOverAuthority)
{
    engine->open("get", server.url("/"));
    engine->setRequestHeader(":authority", "from-authority.test");
    engine->setRequestHeader("Host", "from-row.test");
    engine->send(std::string());

    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.headerCount("Host"), 1u);
    EXPECT_EQ(request.header("Host"), "from-row.test");
    EXPECT_EQ(engine->details().notes.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Engines, PseudoHeaderTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

TEST(Http2EngineTest, PlainHttpGoesAsHttp11WithoutPriorKnowledge)
{
    LoopbackServer server;
    const std::unique_ptr<HttpEngine> engine = CreateEngine(kHttp2Engine);
    engine->open("get", server.url("/"));
    engine->send(std::string());
    EXPECT_EQ(engine->details().httpVersion, "HTTP/1.1");
    EXPECT_EQ(server.requests().at(0).raw.substr(0, 16), "GET / HTTP/1.1\r\n");
}

TEST(Http2EngineTest, PriorKnowledgeSpeaksHttp2OverPlainHttp)
{
    if (!Nghttpd::installed()) {
        GTEST_SKIP() << "nghttpd is not installed";
    }
    Nghttpd nghttpd;
    ASSERT_TRUE(nghttpd.ready());
    const std::unique_ptr<HttpEngine> engine = CreateEngine(kHttp2Engine);
    engine->setTimeouts(5000, 5000);
    engine->setHttp2PriorKnowledge(true);
    engine->open("get", nghttpd.url("/page.html"));
    engine->setRequestHeader(":authority", "ignored.test");
    engine->setRequestHeader("X-Probe", "v1");
    engine->send(std::string());

    EXPECT_EQ(engine->status(), 200);
    EXPECT_EQ(engine->responseBody(), "<p>h2 page</p>");
    const ExchangeDetails& details = engine->details();
    EXPECT_EQ(details.httpVersion, "HTTP/2");
    ASSERT_EQ(details.hops.size(), 1u);
    // As libcurl reports it, with the blank before the missing reason phrase.
    EXPECT_EQ(details.hops[0].statusLine, "HTTP/2 200 ");
    EXPECT_NE(details.hops[0].headerLines.find("content-length: 14\r\n"), std::string::npos)
        << details.hops[0].headerLines;
    EXPECT_NE(details.hops[0].sentHead.find("x-probe: v1"), std::string::npos) << details.hops[0].sentHead;
    EXPECT_EQ(details.hops[0].sentHead.find("ignored.test"), std::string::npos);
    EXPECT_EQ(engine->getAllResponseHeaders(), details.hops[0].headerLines);
    ASSERT_EQ(details.notes.size(), 1u);
}

} // namespace
