// CurlHttpEngine's tests, by area, are tests/net/CurlHttpEngine*Test.cpp; this one: misbehaving servers.
#include "ChildProcess.h"
#include "EngineFixture.h"

#include "util/AnsiCodePage.h"

#include <functional>

namespace {

// What a misbehaving server does, and how the exchange must end: with an error whose message holds
// `error`, or (error empty) with a response whose header block has `headerLines` lines.
struct HostileServer
{
    const char* name;
    std::function<void(LoopbackServer&)> behave;
    std::string error; // UTF-8
    size_t headerLines = 0;
    // Passed as the second timeout, in milliseconds. The timeout cases shorten it so that they end
    // soon.
    long idleMs = 5000;
    // The default of 1 GiB is far above what the other cases send, so only a case that sets its
    // own limit can run into it.
    int64_t bodyLimit = int64_t(1) << 30;
};

void PrintTo(const HostileServer& c, std::ostream* out)
{
    *out << c.name;
}

std::string manyHeaderLines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += "X-Line-" + std::to_string(i) + ": value\r\n";
    }
    return lines;
}

void reply(LoopbackServer& server, const std::string& bytes)
{
    server.respondWith(bytes);
}

void endlessBody(LoopbackServer& server)
{
    ScriptedReply endless;
    // Only the last chunk repeats, so the header block goes out once and 64 KiB pieces follow.
    // Without a Content-Length, the engine can stop only by counting: 16 pieces fill the case's
    // limit of 1 MiB.
    endless.chunks = {{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", 0}, {std::string(64 * 1024, 'e'), 0}};
    endless.repeatLastChunk = true;
    server.respondWithScript(endless);
}

// Interim responses without end: only the bound on an exchange's header bytes stops them.
void floodOfInterimResponses(LoopbackServer& server)
{
    ScriptedReply flood;
    std::string interim;
    for (int i = 0; i < 2000; ++i) {
        interim += "HTTP/1.1 102 Processing\r\n\r\n";
    }
    // The single chunk is also the last, so its 2000 responses, 54000 bytes in all, are sent again
    // and again. No final status ever comes, and data that keeps arriving gives an idle timeout no
    // gap to act on.
    flood.chunks = {{interim, 0}};
    flood.repeatLastChunk = true;
    server.respondWithScript(flood);
}

void redirectTo(LoopbackServer& server, const std::string& location)
{
    // The location goes into the header as it is, so a case can send the client to another scheme
    // such as file or gopher.
    server.respondWith("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
}

// Each redirect keeps its connection open without saying whether it will last, and the server drops it as soon
// as the client reuses it: every hop after the first has to start over on a fresh connection.
void redirectLoopDroppingReusedConnections(LoopbackServer& server)
{
    ScriptedReply redirect;
    redirect.chunks = {{"HTTP/1.1 302 Found\r\nLocation: /\r\nContent-Length: 0\r\n\r\n", 0}};
    // A dropped reused connection must not become the reported error: the case expects the same
    // message about too many redirects as the plain loop.
    redirect.closeWhenReused = true;
    server.respondWithScript(redirect);
}

class HostileServerTest : public testing::TestWithParam<HostileServer>
{ };

TEST_P(HostileServerTest, EndsInAClearErrorOrAWholeResponse)
{
    const HostileServer& c = GetParam();
    LoopbackServer server;
    c.behave(server);
    auto engine = CreateEngine("ServerXMLHTTP");
    engine->setTimeouts(5000, c.idleMs);
    engine->setBodyLimit(c.bodyLimit);
    engine->open("get", server.url("/"));

    // An empty error text means that send must succeed; an exception from it would then fail the
    // test.
    if (c.error.empty()) {
        engine->send("");
        const std::string headers = engine->getAllResponseHeaders();
        size_t lines = 0;
        // Each step moves past the CRLF just found, so this counts line ends. The expected numbers
        // leave no room for a status line or a closing blank line in the block.
        for (size_t at = headers.find("\r\n"); at != std::string::npos; at = headers.find("\r\n", at + 2)) {
            ++lines;
        }
        EXPECT_EQ(lines, c.headerLines);
        return;
    }
    const std::string message = ErrorOf([&] { engine->send(""); });
    EXPECT_NE(message.find(Utf8ToAnsi(c.error)), std::string::npos) << AnsiToUtf8(message);
    // Whatever part of the response arrived before the error must not be visible afterwards.
    EXPECT_EQ(engine->responseSize(), 0);
    EXPECT_EQ(engine->getAllResponseHeaders(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Servers, HostileServerTest,
    testing::Values(
        HostileServer{"header_line_of_100_kib",
                      [](LoopbackServer& s) {
                          reply(s,
                                "HTTP/1.1 200 OK\r\nX-Huge: " + std::string(100 * 1024, 'h')
                                    + "\r\nContent-Length: 0\r\n\r\n");
                      },
                      u8"服务器的响应头过大"},
        HostileServer{"status_line_of_100_kib",
                      [](LoopbackServer& s) {
                          reply(s, "HTTP/1.1 200 " + std::string(100 * 1024, 'r') + "\r\nContent-Length: 0\r\n\r\n");
                      },
                      u8"服务器的响应头过大"},
        HostileServer{"header_block_of_320_kib",
                      [](LoopbackServer& s) {
                          // Each line is 10 + 1012 + 2 = 1024 bytes, so 320 of them make 320 KiB.
                          // No single line is long, unlike in the two cases above, so here the sum
                          // of the lines has to be what is refused.
                          const std::string line = "X-Filler: " + std::string(1012, 'f') + "\r\n";
                          std::string block;
                          for (int i = 0; i < 320; ++i) {
                              block += line;
                          }
                          reply(s, "HTTP/1.1 200 OK\r\n" + block + "Content-Length: 0\r\n\r\n");
                      },
                      u8"服务器的响应头过大"},
        HostileServer{"flood_of_interim_responses", floodOfInterimResponses, u8"服务器的响应头过大"},
        HostileServer{"1750_header_lines",
                      [](LoopbackServer& s) {
                          // 1749 generated lines and Content-Length make the expected 1750.
                          // Together they are only about 34 KB, so this shows that a large number
                          // of short lines is not refused by itself.
                          reply(s, "HTTP/1.1 200 OK\r\n" + manyHeaderLines(1749) + "Content-Length: 0\r\n\r\n");
                      },
                      "", 1750},
        HostileServer{"bad_chunk",
                      [](LoopbackServer& s) {
                          reply(s, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n");
                      },
                      u8"分块传输编码无效"},
        HostileServer{"chunk_size_overflows",
                      [](LoopbackServer& s) {
                          // 24 hexadecimal digits are 96 bits, more than a 64-bit size can hold.
                          // The digits are valid, so the size has to be refused for its range and
                          // not for its form.
                          reply(s,
                                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                "FFFFFFFFFFFFFFFFFFFFFFFF\r\nabc\r\n0\r\n\r\n");
                      },
                      u8"分块传输编码无效"},
        HostileServer{
            "nul_in_status_line",
            [](LoopbackServer& s) { reply(s, std::string("HTTP/1.1 200 O\0K\r\nContent-Length: 0\r\n\r\n", 38)); },
            u8"服务器的响应无效"},
        HostileServer{"status_line_not_http", [](LoopbackServer& s) { reply(s, "SSH-2.0-OpenSSH_9.2\r\n\r\n"); },
                      u8"不是有效的 HTTP 响应"},
        HostileServer{"negative_content_length",
                      [](LoopbackServer& s) { reply(s, "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc"); },
                      u8"服务器的响应无效"},
        HostileServer{"empty_reply", [](LoopbackServer& s) { reply(s, ""); }, u8"没有返回任何数据"},
        HostileServer{"body_shorter_than_content_length",
                      [](LoopbackServer& s) { reply(s, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"); },
                      u8"不完整"},
        HostileServer{"endless_body", endlessBody, u8"保存到文件", 0, 5000, 1024 * 1024},
        HostileServer{"announced_body_above_the_limit",
                      [](LoopbackServer& s) {
                          // The header announces 2 MiB against a limit of 1 MiB. In endless_body
                          // nothing is announced, so the two cases reach the limit by different
                          // ways and must give the same advice.
                          reply(s, "HTTP/1.1 200 OK\r\nContent-Length: 2097152\r\n\r\n" + std::string(2097152, 'b'));
                      },
                      u8"保存到文件", 0, 5000, 1024 * 1024},
        HostileServer{"headers_one_byte_every_two_seconds",
                      [](LoopbackServer& s) {
                          // The pause of 2000 ms is longer than the case's limit of 1500 ms, so a
                          // single gap is enough for the timeout.
                          s.respondWithScript(
                              ScriptedReply::drip("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 2000));
                      },
                      u8"操作超时", 0, 1500},
        HostileServer{"header_lines_trickling_in",
                      [](LoopbackServer& s) {
                          ScriptedReply trickle;
                          trickle.chunks.push_back({"HTTP/1.1 200 OK\r\n", 0});
                          for (int i = 0; i < 50; ++i) {
                              // Each gap is 100 ms, far below the limit of 1500 ms, but the 50
                              // lines take about 5 seconds. The expected timeout means that a new
                              // header line must not start the waiting time afresh.
                              trickle.chunks.push_back({"X-Slow: line\r\n", 100});
                          }
                          trickle.chunks.push_back({"Content-Length: 0\r\n\r\n", 0});
                          s.respondWithScript(trickle);
                      },
                      u8"操作超时", 0, 1500},
        HostileServer{"never_answers", [](LoopbackServer& s) { s.neverAnswer(); }, u8"操作超时", 0, 300},
        HostileServer{"never_reads", [](LoopbackServer& s) { s.neverRead(); }, u8"操作超时", 0, 300},
        HostileServer{"redirect_loop", [](LoopbackServer& s) { redirectTo(s, "/"); }, u8"重定向次数过多"},
        HostileServer{"redirect_loop_dropping_reused_connections", redirectLoopDroppingReusedConnections,
                      u8"重定向次数过多"},
        HostileServer{"redirect_to_file", [](LoopbackServer& s) { redirectTo(s, "file:///etc/passwd"); },
                      u8"不支持的协议"},
        HostileServer{"redirect_to_gopher", [](LoopbackServer& s) { redirectTo(s, "gopher://127.0.0.1/"); },
                      u8"不支持的协议"}),
    [](const auto& info) { return std::string(info.param.name); });

// A redirect whose target fails: the message names the target, where the user can see what went wrong.
struct FailingTarget
{
    const char* name;
    // A function and not a string, so that the port is picked when the test runs and not when the
    // cases are registered, which leaves less time for something else to take it.
    std::function<std::string()> location; // a URL that fails as described
    std::string error; // UTF-8
    std::string named; // what of the target the message holds: its URL or its host
};

void PrintTo(const FailingTarget& c, std::ostream* out)
{
    *out << c.name;
}

std::string refusingUrl()
{
    return "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/target";
}

// A label longer than 63 bytes cannot go into a DNS query: the resolver fails at once and sends nothing.
const std::string kUnresolvableHost = std::string(64, 'n') + ".invalid";

class RedirectTargetTest : public testing::TestWithParam<FailingTarget>
{ };

TEST_P(RedirectTargetTest, FailureNamesTheTargetNotTheFirstUrl)
{
    const FailingTarget& c = GetParam();
    // Called once and kept, because a second call could pick another port and the message would
    // then be searched for the wrong URL.
    const std::string location = c.location();
    LoopbackServer first;
    redirectTo(first, location);
    auto engine = CreateEngine("ServerXMLHTTP");
    engine->setTimeouts(5000, 5000);
    engine->open("get", first.url("/start"));

    const std::string message = ErrorOf([&] { engine->send(""); });
    EXPECT_NE(message.find(Utf8ToAnsi(c.error)), std::string::npos) << AnsiToUtf8(message);
    // The field holds the word "url" or "host", not the text to look for; any word other than
    // "url" selects the host.
    const std::string named = c.named == "url" ? location : kUnresolvableHost;
    EXPECT_NE(message.find(named), std::string::npos) << AnsiToUtf8(message);
    // Naming the first address would mislead the user, since that server answered properly.
    EXPECT_EQ(message.find(first.url("/start")), std::string::npos) << AnsiToUtf8(message);
}

// A refused connection has to be reported with the target's whole URL, a failed lookup with at
// least the host name that could not be resolved.
INSTANTIATE_TEST_SUITE_P(
    Redirects, RedirectTargetTest,
    testing::Values(FailingTarget{"refuses_the_connection", refusingUrl, u8"无法连接到服务器", "url"},
                    FailingTarget{"does_not_resolve", [] { return "http://" + kUnresolvableHost + "/"; },
                                  u8"无法解析主机名", "host"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
