/*
 * Checks that a curl command exported for a request puts the same bytes on the wire as the
 * program's own engine does for that request. A typed command is parsed, its fields are copied
 * into an export request, the exported text is run in bash, and the same request is then sent
 * through an engine; the loopback server's recordings of the two are compared raw. Curl has to run
 * first, because the tests take the earlier recordings as curl's and the later ones as the
 * engine's. The text tests at the end need no server: they check proxy options, quoting and
 * refusals on the exported string alone.
 */
#include "platform/CurlExport.h"
#include "platform/HttpEngine.h"
#include "platform/HttpEngineKinds.h"
#include "support/BashCommand.h"
#include "support/LoopbackServer.h"
#include "util/AnsiCodePage.h"
#include "util/CurlCommand.h"
#include "util/PollinatorError.h"

#include <gtest/gtest.h>

namespace {

// Connection: close ends the connection after each reply, so neither sender can carry a connection
// over into its next request.
const char* const kReply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

RecordedRequest programSend(LoopbackServer& server, const CurlCommand& command)
{
    std::unique_ptr<HttpEngine> engine = CreateHttp11Engine();
    // Whatever is not exactly "GET" is sent as a post, so a case with a third method would not be
    // sent under its own name here.
    const std::string method = command.method == "GET" ? "get" : "post";
    engine->open(method, command.url);
    for (const auto& [name, value] : SendHeaderCalls(command.rows, method, command.postData)) {
        engine->setRequestHeader(name, value);
    }
    // When the method carries no body, data typed in the command is dropped and an empty string is
    // sent instead; get_with_data_typed covers this.
    engine->send(SendCarriesBody(method) ? command.postData : std::string());
    // The server still holds the request curl made before, so the last recording is the one that
    // belongs to this send.
    return server.requests().back();
}

struct RoundTrip
{
    const char* name;
    std::string command; // {URL} stands for the server's address
};

class CurlRoundTrip : public testing::TestWithParam<RoundTrip>
{
protected:
    LoopbackServer server;
};

TEST_P(CurlRoundTrip, RealCurlSendsTheBytesOfTheProgramsOwnSend)
{
    server.respondWith(kReply);
    std::string text = GetParam().command;
    // The 5 is the length of "{URL}". Only the first occurrence is replaced, and a case without
    // the placeholder would make replace throw, because find then returns npos.
    text.replace(text.find("{URL}"), 5, server.url("/p"));
    const CurlCommand command = ParseCurlCommand(text);

    CurlExportRequest request;
    request.url = command.url;
    request.method = command.method;
    request.postData = command.postData;
    request.rows = command.rows;
    const std::string exported = ExportCurlCommand(request, false);
    ASSERT_EQ(RunQuietCurlInBash(exported), 0) << exported;
    // This has to be an ASSERT, since front() on an empty list is undefined. Exactly one request
    // also means that all of curl's traffic is in the recording compared below.
    ASSERT_EQ(server.requests().size(), 1u);
    const RecordedRequest byCurl = server.requests().front();

    const RecordedRequest byProgram = programSend(server, command);
    // Byte for byte: request line, every header in order (Host first in both), body.
    EXPECT_EQ(byCurl.raw, byProgram.raw) << exported;
    // Two sends that both lost the body would still be equal, so the body is also held against the
    // parsed data.
    EXPECT_EQ(byProgram.body, SendCarriesBody(command.method) ? command.postData : std::string());
}

// The name of a case becomes part of the test's name, so it may hold only letters, digits and
// underscores. After C++ unescaping, the data of binary_with_nul_and_ff spells ten bytes in $'...'
// notation: 00, FF, 01, a percent sign, a backslash, a quote, "end" and 00. X-Quote closes its
// single quotes, adds a quote in double quotes and opens them again, which spells it's.
INSTANTIATE_TEST_SUITE_P(
    Requests, CurlRoundTrip,
    testing::Values(RoundTrip{"get", "curl '{URL}?a=1&b=[x]' -H 'Accept: text/html'"},
                    RoundTrip{"get_with_data_typed", "curl -X GET '{URL}' -d 'ignored=1'"},
                    RoundTrip{"post_form", "curl '{URL}' -d 'a=1&b=2'"},
                    RoundTrip{"post_empty", "curl '{URL}' -X POST"},
                    RoundTrip{"json_with_quotes",
                              "curl '{URL}' -H 'Content-Type: application/json' --data-raw "
                              "$'{\"q\":\"it\\'s \\\\\"x\\\\\"\",\"n\":\"a\\nb\\r\\n\"}'"},
                    RoundTrip{"binary_with_nul_and_ff",
                              "curl '{URL}' -H 'Content-Type: application/octet-stream' --data-raw "
                              "$'\\x00\\xff\\x01%\\\\\\'end\\x00'"},
                    RoundTrip{"starts_with_at_sign", "curl '{URL}' --data-raw '@notafile'"},
                    RoundTrip{"chinese_text",
                              "curl '{URL}?q=" + Utf8ToAnsi(u8"中文") + "' -d 'name=" + Utf8ToAnsi(u8"张三")
                                  + "' -H $'X-Note: \\u4f60\\u597d'"},
                    RoundTrip{"many_headers",
                              "curl '{URL}' -H 'A: 1' -H 'B: two words' -H 'User-Agent: Tester/1' -H 'Accept: */*' "
                              "-H 'X-Quote: it'\"'\"'s' -H 'X-Blank:   ' -H 'Referer: http://r/'"},
                    RoundTrip{"cookie_row", "curl '{URL}' -b 'sid=abc; theme=dark' -H 'Cookie-Like: x'"}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// The loopback server stands in for the proxy: it asks for Basic credentials, then answers.
TEST(CurlExportProxy, RealCurlTalksToTheProxyAsTheEngineDoes)
{
    LoopbackServer proxy;
    // The answer depends only on whether the request carries credentials, so curl and the engine
    // meet the same 407 and can be compared request by request. Whether the credentials are right
    // is checked further down.
    proxy.respondWith([](const RecordedRequest& request) {
        return request.header("Proxy-Authorization").empty()
            ? std::string("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
                          "realm=\"p\"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            : std::string(kReply);
    });
    CurlExportRequest request;
    request.url = "http://site.test/x?y=1";
    request.method = "POST";
    request.postData = "a=1";
    request.rows = {{"X-One", "1"}};
    // The password holds a colon because Basic joins user and password with one: alice:pa:ss must
    // arrive whole, with only the first colon separating.
    request.proxy
        = SendProxyFor(kHttpEngineKinds[0], true, "127.0.0.1:" + std::to_string(proxy.port()), "alice", "pa:ss");
    // The export must include the password here, or curl could not answer the 407.
    ASSERT_EQ(RunQuietCurlInBash(ExportCurlCommand(request, true)), 0);
    // Taken before the engine sends anything, so its size marks where the engine's recordings
    // begin.
    const std::vector<RecordedRequest> byCurl = proxy.requests();

    std::unique_ptr<HttpEngine> engine = CreateHttp11Engine();
    engine->open("post", request.url);
    engine->setProxy(ProxySetting::Named, request.proxy.server);
    engine->setProxyCredentials(request.proxy.user, request.proxy.password);
    for (const auto& [name, value] : SendHeaderCalls(request.rows, "post", request.postData)) {
        engine->setRequestHeader(name, value);
    }
    engine->send(request.postData);
    EXPECT_EQ(engine->status(), 200);
    const std::vector<RecordedRequest> all = proxy.requests();
    // The recordings are cumulative. If curl made two requests, those from index 2 on are the
    // engine's.
    const std::vector<RecordedRequest> byProgram(all.begin() + static_cast<long>(byCurl.size()), all.end());

    // Both ASSERTs protect what follows: back() needs a recording, and the loop indexes both lists
    // with the same k.
    ASSERT_EQ(byCurl.size(), byProgram.size());
    ASSERT_FALSE(byCurl.empty());
    // The Base64 text decodes to alice:pa:ss.
    EXPECT_EQ(byCurl.back().header("Proxy-Authorization"), "Basic YWxpY2U6cGE6c3M=");
    for (size_t k = 0; k < byCurl.size(); ++k) {
        EXPECT_EQ(byCurl[k].raw, byProgram[k].raw) << k;
    }
}

TEST(CurlExportText, ProxyPasswordOnlyWhenAskedFor)
{
    CurlExportRequest request;
    request.url = "http://h/";
    request.method = "GET";
    request.proxy = SendProxyFor(kHttpEngineKinds[0], true, "proxy.local:3128", "me", "s3cr'et");
    const std::string plain = ExportCurlCommand(request, false);
    EXPECT_NE(plain.find("-x 'http://proxy.local:3128'"), std::string::npos);
    // The search stops before the quote in the password: quoting would split the text there, so a
    // search for the whole password could miss a leaked one.
    EXPECT_EQ(plain.find("s3cr"), std::string::npos);
    EXPECT_EQ(plain.find("--proxy-user"), std::string::npos);
    const std::string withPassword = ExportCurlCommand(request, true);
    EXPECT_NE(withPassword.find("--proxy-user 'me:s3cr'\\''et'"), std::string::npos);

    // The XMLHTTP kind takes no proxy at all, WinHTTP no credentials.
    EXPECT_TRUE(SendProxyFor(kHttpEngineKinds[1], true, "proxy.local:3128", "me", "pw").server.empty());
    EXPECT_TRUE(SendProxyFor(kHttpEngineKinds[2], true, "proxy.local:3128", "me", "pw").user.empty());
    // Even the kind that takes a proxy gets no server when the second argument is false.
    EXPECT_TRUE(SendProxyFor(kHttpEngineKinds[0], false, "proxy.local:3128", "me", "pw").server.empty());
}

TEST(CurlExportText, BashQuotingKeepsEveryByte)
{
    EXPECT_EQ(BashQuoted(""), "''");
    EXPECT_EQ(BashQuoted("a'b"), "'a'\\''b'");
    // A newline or a byte such as FF cannot stay in plain single quotes here. It becomes a $'\x..'
    // piece of its own, and bash joins the four adjacent pieces into one word.
    EXPECT_EQ(BashQuoted("x\ny\xff"), "'x'$'\\x0a''y'$'\\xff'");
    EXPECT_EQ(BashQuoted("$(id) `id`"), "'$(id) `id`'");
}

TEST(CurlExportText, RefusesWhatTheSendRefuses)
{
    CurlExportRequest request;
    request.method = "GET";
    request.url = "  ";
    EXPECT_THROW(ExportCurlCommand(request, false), PollinatorError);
    request.url = "ftp://h/";
    EXPECT_THROW(ExportCurlCommand(request, false), PollinatorError);
    // The URL is made valid first, so that this refusal comes from the space in the header name
    // and not from the address.
    request.url = "http://h/";
    request.rows = {{"Bad Name", "v"}};
    EXPECT_THROW(ExportCurlCommand(request, false), PollinatorError);
}

} // namespace
