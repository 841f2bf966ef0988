// CurlHttpEngine's tests, by area, are tests/net/CurlHttpEngine*Test.cpp; this one: reading the response.
#include "EngineFixture.h"

#include "util/AnsiCodePage.h"

#include <sys/socket.h>

namespace {

using ResponseTest = EngineTest;

// Each reply carries its own X-Hop value, so a header kept from an earlier hop would show up in
// the final block.
TEST_P(ResponseTest, RedirectsAreFollowedToTheFinalResponse)
{
    server.respondWith([](const RecordedRequest& request) -> std::string {
        if (request.target == "/start") {
            // The redirect has a body of its own, "first", which must not turn up in front of
            // "final body".
            return "HTTP/1.1 302 Found\r\nLocation: /middle\r\nX-Hop: start\r\nContent-Length: 5\r\n\r\nfirst";
        }
        if (request.target == "/middle") {
            return "HTTP/1.1 301 Moved Permanently\r\nLocation: " + std::string("/final")
                + "\r\nX-Hop: middle\r\n"
                  "Content-Length: 0\r\n\r\n";
        }
        return "HTTP/1.1 203 Non-Authoritative Information\r\nX-Hop: final\r\nContent-Length: 10\r\n\r\nfinal body";
    });
    exchange("get", "/start");

    EXPECT_EQ(engine->status(), 203);
    EXPECT_EQ(engine->statusText(), "Non-Authoritative Information");
    // The block covers the last hop alone and leaves out its status line.
    EXPECT_EQ(engine->getAllResponseHeaders(), "X-Hop: final\r\nContent-Length: 10\r\n");
    EXPECT_EQ(engine->responseBody(), "final body");
    EXPECT_EQ(engine->responseSize(), 10);
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.requests().at(2).target, "/final");
}

// The handler answers by method, not by path: a POST sent on to /result would get another 303
// instead of "done".
TEST_P(ResponseTest, PostRedirectedBySeeOtherBecomesGetWithoutBody)
{
    server.respondWith([](const RecordedRequest& request) -> std::string {
        if (request.method == "POST") {
            return "HTTP/1.1 303 See Other\r\nLocation: /result\r\nContent-Length: 0\r\n\r\n";
        }
        return "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone";
    });
    // exchange() sets Content-Length to 3 for this body. The header must not go along to the GET,
    // where it would announce three bytes that never follow.
    exchange("post", "/form", "a=1");

    ASSERT_EQ(server.requests().size(), 2u);
    const RecordedRequest second = server.requests().at(1);
    EXPECT_EQ(second.method, "GET");
    EXPECT_EQ(second.headerCount("Content-Length"), 0u);
    EXPECT_EQ(engine->responseBody(), "done");
}

TEST_P(ResponseTest, ErrorStatusWithBodyIsAnOrdinaryResponse)
{
    // The length of 9 counts "no such" and its CR LF, so the line end belongs to the body and has
    // to survive.
    server.respondWith("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\nno such\r\n");
    exchange("get", "/missing");

    EXPECT_EQ(engine->status(), 404);
    EXPECT_EQ(engine->statusText(), "Not Found");
    EXPECT_EQ(engine->responseBody(), "no such\r\n");
}

TEST_P(ResponseTest, BodyIsTheBytesTheServerSent)
{
    // The length is passed because of the NUL at index 2: built from the bare literal, the string
    // would end after two bytes.
    const std::string body = std::string("\x1F\x8B\0\xFF gzip-looking bytes \xC4\xE3", 27);
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(body.size())
                       + "\r\n\r\n" + body);
    exchange("get", "/");

    // Compared inside EXPECT_TRUE, so that a failure prints the note and not the binary bytes.
    EXPECT_TRUE(engine->responseBody() == body) << "no content decoding";
    EXPECT_EQ(engine->responseSize(), static_cast<int64_t>(body.size()));
}

struct Framing
{
    // Becomes the last part of the test's name, so it has to be unique within the suite and made
    // of letters, digits and underscores.
    const char* name;
    std::string response;
    std::string body;
};

// The parameter is the response here, not an engine caption, so EngineTest cannot serve as the
// base and the test makes its own server and engine.
class FramingTest : public testing::TestWithParam<Framing>
{ };

TEST_P(FramingTest, WholeBodyArrivesWhateverTheFraming)
{
    LoopbackServer server;
    server.respondWith(GetParam().response);
    auto engine = CreateEngine("XMLHTTP");
    engine->open("get", server.url("/"));
    engine->send("");

    EXPECT_EQ(engine->status(), 200);
    EXPECT_EQ(engine->responseBody(), GetParam().body);
    EXPECT_EQ(engine->responseSize(), static_cast<int64_t>(GetParam().body.size()));
}

// The chunked row joins chunks of 3 and 2 bytes into "abcde", size 5, without the chunk lines. The
// last two rows state no length, so their body ends where the connection does.
INSTANTIATE_TEST_SUITE_P(
    Responses, FramingTest,
    testing::Values(Framing{"zero_length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
                    Framing{"chunked",
                            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n",
                            "abcde"},
                    Framing{"until_close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nto the end", "to the end"},
                    Framing{"http_1_0", "HTTP/1.0 200 OK\r\n\r\nold", "old"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeaderBlock
{
    const char* name;
    std::string response;
    // What getAllResponseHeaders() must return for the response, byte for byte.
    std::string headers;
    int status;
    std::string statusText;
};

class HeaderBlockTest : public testing::TestWithParam<HeaderBlock>
{ };

TEST_P(HeaderBlockTest, HeaderLinesAsReceivedEachEndingWithCrLf)
{
    const HeaderBlock& c = GetParam();
    LoopbackServer server;
    server.respondWith(c.response);
    auto engine = CreateEngine("WinHTTP");
    engine->open("get", server.url("/"));
    engine->send("");

    EXPECT_EQ(engine->getAllResponseHeaders(), c.headers);
    EXPECT_EQ(engine->status(), c.status);
    EXPECT_EQ(engine->statusText(), c.statusText);
}

// Blanks inside a line stay as sent, while a bare LF comes back as CR LF. The GBK reason passes
// through as raw bytes, and a missing reason gives an empty text. Of an interim 100 response
// neither the status nor X-Interim remains, and a trailer after the last chunk does not join the
// headers.
INSTANTIATE_TEST_SUITE_P(
    Responses, HeaderBlockTest,
    testing::Values(
        HeaderBlock{"plain", "HTTP/1.1 200 OK\r\nA: 1\r\nB:  two  \r\nContent-Length: 0\r\n\r\n",
                    "A: 1\r\nB:  two  \r\nContent-Length: 0\r\n", 200, "OK"},
        HeaderBlock{"bare_lf_line_ends", "HTTP/1.1 200 OK\nSet-Cookie: s=1\nContent-Length: 0\n\n",
                    "Set-Cookie: s=1\r\nContent-Length: 0\r\n", 200, "OK"},
        HeaderBlock{"reason_with_blanks", "HTTP/1.1 299 All Is  Well\r\nContent-Length: 0\r\n\r\n",
                    "Content-Length: 0\r\n", 299, "All Is  Well"},
        HeaderBlock{"no_reason", "HTTP/1.1 200\r\nContent-Length: 0\r\n\r\n", "Content-Length: 0\r\n", 200, ""},
        HeaderBlock{"gbk_reason", "HTTP/1.1 200 \xB3\xC9\xB9\xA6\r\nContent-Length: 0\r\n\r\n", "Content-Length: 0\r\n",
                    200, "\xB3\xC9\xB9\xA6"},
        HeaderBlock{"interim_continue",
                    "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n",
                    "Content-Length: 0\r\n", 200, "OK"},
        HeaderBlock{"chunk_trailers_left_out",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\nX-Trailer: t\r\n\r\n",
                    "Transfer-Encoding: chunked\r\n", 200, "OK"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ResponseTest, UnreachablePortIsReportedWithTheUrl)
{
    const std::string url = [] {
        LoopbackServer closed;
        return closed.url("/gone");
    }(); // its port is free again once the server is gone
    // Outside ErrorOf on purpose: the URL is well formed, so open has to succeed and the failure
    // belongs to send.
    engine->open("get", url);

    const std::string message = ErrorOf([&] { engine->send(""); });
    // Error messages are in the ANSI code page, so the expected UTF-8 text is converted before the
    // search.
    EXPECT_NE(message.find(Utf8ToAnsi(u8"无法连接到服务器")), std::string::npos) << message;
    EXPECT_NE(message.find(url), std::string::npos) << message;
}

TEST_P(ResponseTest, ServerThatStopsAnsweringTimesOut)
{
    server.neverAnswer();
    // Replaces the fixture's second limit of 5000 with 300, so that the wait for an answer ends
    // soon. It has to be set before send, which blocks until then.
    engine->setTimeouts(5000, 300);
    engine->open("get", server.url("/"));

    const std::string message = ErrorOf([&] { engine->send(""); });
    EXPECT_NE(message.find(Utf8ToAnsi(u8"操作超时")), std::string::npos) << message;
}

TEST_P(ResponseTest, BodyThatStallsHalfwayTimesOut)
{
    ScriptedReply stall;
    // The head promises 100 bytes and "first half" supplies 10. With the connection held open, no
    // close can end the wait for the other 90, which leaves the time limit.
    stall.chunks = {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst half", 0}};
    stall.holdOpen = true;
    server.respondWithScript(stall);
    engine->setTimeouts(5000, 300);
    engine->open("get", server.url("/"));

    const std::string message = ErrorOf([&] { engine->send(""); });
    EXPECT_NE(message.find(Utf8ToAnsi(u8"操作超时")), std::string::npos) << message;
    // The 10 bytes that did arrive are dropped: after a failed send both the body and its size
    // read as empty.
    EXPECT_EQ(engine->responseBody(), "") << "a half body is not passed off as the response";
    EXPECT_EQ(engine->responseSize(), 0);
}

TEST_P(ResponseTest, MalformedUrlIsRefusedAtOpen)
{
    // In turn: no host, a blank in the host, a port above 65535, and two schemes other than HTTP
    // and HTTPS.
    for (const char* url :
         {"http://", "http://exa mple.com/", "http://host:99999/", "ftp://example.com/", "file:///etc/passwd"}) {
        // One engine takes all the URLs in a row, so a refused open must leave it able to judge
        // the next one.
        EXPECT_FALSE(ErrorOf([&] { engine->open("get", url); }).empty()) << url;
    }
    // Refusal comes before any network use, so the fixture's server sees nothing.
    EXPECT_EQ(server.connectionCount(), 0u);
}

// Where the body ends, by the Content-Length lines of a response: error empty when the body is `body`.
struct LengthCase
{
    const char* name;
    // Written without the final CR LF, which the test adds together with the blank line that ends
    // the head.
    std::string lengthLines;
    std::string body;
    std::string error; // UTF-8
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LengthCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const LengthCase& c, std::ostream* out)
{
    *out << c.name;
}

class ContentLengthTest : public testing::TestWithParam<LengthCase>
{ };

TEST_P(ContentLengthTest, DifferingValuesAreInvalidFramingAndIdenticalOnesOneLength)
{
    const LengthCase& c = GetParam();
    LoopbackServer server;
    // The server sends eight bytes whatever the lines say. With a length of 3 the body must stop
    // at "abc", and "defgh" must not be added.
    server.respondWith("HTTP/1.1 200 OK\r\n" + c.lengthLines + "\r\n\r\nabcdefgh");
    // The suite's parameter is already the length case, so the engines are looped over here and
    // SCOPED_TRACE tells which one failed.
    for (const char* caption : kEngineCaptions) {
        SCOPED_TRACE(caption);
        auto engine = CreateEngine(caption);
        engine->setTimeouts(5000, 5000);
        engine->open("get", server.url("/"));
        if (c.error.empty()) {
            engine->send("");
            EXPECT_EQ(engine->responseBody(), c.body);
            continue;
        }
        const std::string message = ErrorOf([&] { engine->send(""); });
        EXPECT_NE(message.find(Utf8ToAnsi(c.error)), std::string::npos) << AnsiToUtf8(message);
        EXPECT_NE(message.find(server.url("/")), std::string::npos) << AnsiToUtf8(message);
        // A refused response leaves nothing readable behind, not even the headers that had already
        // arrived.
        EXPECT_EQ(engine->responseSize(), 0);
        EXPECT_EQ(engine->getAllResponseHeaders(), "");
    }
}

// Repeated equal values count as one, with or without blanks after the commas: "3, 3,3" is 3.
// Differing ones are named in the order received, whatever the case of the header name. An 8 that
// fits the bytes sent is still refused when a 3 follows, even with another header between them.
INSTANTIATE_TEST_SUITE_P(
    Framing, ContentLengthTest,
    testing::Values(LengthCase{"one", "Content-Length: 3", "abc", ""},
                    LengthCase{"identical_lines", "Content-Length: 3\r\nContent-Length: 3", "abc", ""},
                    LengthCase{"identical_list", "Content-Length: 3, 3,3", "abc", ""},
                    LengthCase{"two_lines_differ", "Content-Length: 3\r\nContent-Length: 5", "", u8"服务器的响应无效"},
                    LengthCase{"names_in_other_case_differ", "content-length: 5\r\nCONTENT-LENGTH: 3", "",
                               u8"Content-Length 有两个不同的值: 5, 3"},
                    LengthCase{"list_differs", "Content-Length: 3, 5", "", u8"Content-Length 有两个不同的值: 3, 5"},
                    LengthCase{"lines_apart_differ", "Content-Length: 8\r\nX-Between: 1\r\nContent-Length: 3", "",
                               u8"Content-Length 有两个不同的值: 8, 3"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs every ResponseTest once per engine caption. The suites with parameters of their own are
// instantiated next to their tests.
INSTANTIATE_TEST_SUITE_P(Engines, ResponseTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

} // namespace
