// PerformExchange (platform/Exchange.cpp): one request value in, one outcome out, against the loopback server. The
// window's use of it is covered by the window tests (tests/gui/MainWindowSendTest.cpp and its neighbours).
#include "platform/Exchange.h"
#include "platform/HttpEngine.h"
#include "platform/HttpEngineKinds.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <arpa/inet.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Result = ExchangeOutcome::Result;

std::string Ok(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nX-Test: 1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A loopback port that nothing listens on.
uint16_t UnusedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Exchange : public testing::Test
{
protected:
    ExchangeRequest request(const std::string& path, const std::string& method = "get") const
    {
        ExchangeRequest value;
        value.url = server.url(path);
        value.method = method;
        value.engine = &kHttpEngineKinds[0];
        return value;
    }
    static ExchangeHooks shortLimits()
    {
        ExchangeHooks hooks;
        hooks.setUp = [](HttpEngine& engine) { engine.setTimeouts(3000, 3000); };
        return hooks;
    }
    RecordedRequest onlyRequest()
    {
        EXPECT_TRUE(server.waitForRequests(1, 5000));
        const auto requests = server.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? RecordedRequest() : requests.front();
    }

    LoopbackServer server;
};

TEST_F(Exchange, GetReturnsTheFinalResponseWhole)
{
    server.respondWith(Ok("<p>body</p>"));
    const ExchangeOutcome outcome = PerformExchange(request("/page?x=1"), shortLimits());

    ASSERT_EQ(outcome.result, Result::Shown) << outcome.error;
    EXPECT_EQ(outcome.head, "X-Test: 1\r\nContent-Length: 11\r\n");
    EXPECT_EQ(outcome.body, "<p>body</p>");
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.statusText, "OK");
    EXPECT_EQ(outcome.size, 11);
    const RecordedRequest sent = onlyRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.target, "/page?x=1");
    EXPECT_EQ(sent.headerCount("Content-Length"), 0u);
}

struct ContentTypeCase
{
    const char* name;
    HeaderRows rows;
    size_t contentTypes;
    const char* contentType;
};

class PostContentType : public Exchange, public testing::WithParamInterface<ContentTypeCase>
{ };

// A Content-Type row keeps the form type out even when its empty value keeps the row itself from going out.
TEST_P(PostContentType, FormTypeUnlessTheTableHasAContentTypeRow)
{
    server.respondWith(Ok("done"));
    ExchangeRequest post = request("/post", "post");
    post.postData = "a=1&b=\xD6\xD0";
    post.rows = GetParam().rows;
    const ExchangeOutcome outcome = PerformExchange(post, shortLimits());

    ASSERT_EQ(outcome.result, Result::Shown) << outcome.error;
    const RecordedRequest sent = onlyRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, post.postData);
    EXPECT_EQ(sent.header("Content-Length"), std::to_string(post.postData.size()));
    EXPECT_EQ(sent.headerCount("Content-Type"), GetParam().contentTypes);
    EXPECT_EQ(sent.header("Content-Type"), GetParam().contentType);
}

const ContentTypeCase kContentTypes[] = {
    {"NoRow", {}, 1, "application/x-www-form-urlencoded"},
    {"RowInOtherCase", {{"content-TYPE", "text/plain"}}, 1, "text/plain"},
    {"RowWithoutValue", {{"Content-Type", ""}}, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, PostContentType, testing::ValuesIn(kContentTypes),
                         [](const testing::TestParamInfo<ContentTypeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Exchange, RowsWithoutNameOrValueStayOut)
{
    server.respondWith(Ok(""));
    ExchangeRequest get = request("/rows");
    get.rows = {{"X-One", "1"}, {"X-Empty", ""}, {"", "nameless"}, {"X-Two", "2"}};
    ASSERT_EQ(PerformExchange(get, shortLimits()).result, Result::Shown);

    const RecordedRequest sent = onlyRequest();
    EXPECT_LT(sent.raw.find("\r\nX-One: 1\r\n"), sent.raw.find("\r\nX-Two: 2\r\n"));
    EXPECT_EQ(sent.headerCount("X-Empty"), 0u);
    EXPECT_EQ(sent.raw.find("nameless"), std::string::npos);
}

TEST_F(Exchange, SaveFileTakesTheBodyAndTheOutcomeOnlyItsSize)
{
    const TempDir dir;
    server.respondWith(Ok("saved bytes"));
    ExchangeRequest save = request("/file");
    save.saveFile = dir.file("body.html");
    const ExchangeOutcome outcome = PerformExchange(save, shortLimits());

    ASSERT_EQ(outcome.result, Result::Saved) << outcome.error;
    EXPECT_EQ(outcome.size, 11);
    EXPECT_TRUE(outcome.body.empty());
    EXPECT_EQ(FileText(save.saveFile), "saved bytes");
}

// Failures come back as outcomes, nothing is thrown, and none of them reaches the server.
TEST_F(Exchange, FailuresBeforeTheSendAreOutcomes)
{
    ExchangeRequest noEngine = request("/none");
    noEngine.engine = nullptr;
    const ExchangeOutcome none = PerformExchange(noEngine, shortLimits());
    EXPECT_EQ(none.result, Result::Failed);
    EXPECT_EQ(none.error, Utf8ToAnsi("没有选择HTTP组件"));

    ExchangeHooks refusing;
    refusing.setUp = [](HttpEngine&) { throw PollinatorError("not registered"); };
    const ExchangeOutcome notStarted = PerformExchange(request("/setup"), refusing);
    EXPECT_EQ(notStarted.result, Result::NotStarted);
    EXPECT_TRUE(notStarted.error.empty());

    ExchangeRequest split = request("/split");
    split.rows = {{"X-Split", "a\r\nInjected: 1"}};
    const ExchangeOutcome refused = PerformExchange(split, shortLimits());
    EXPECT_EQ(refused.result, Result::Failed);
    EXPECT_NE(refused.error.find("X-Split"), std::string::npos) << refused.error;

    EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_F(Exchange, UnreachableServerIsAFailureWithAMessage)
{
    ExchangeRequest get = request("/");
    get.url = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/";
    const ExchangeOutcome outcome = PerformExchange(get, shortLimits());
    EXPECT_EQ(outcome.result, Result::Failed);
    EXPECT_FALSE(outcome.error.empty());
}

// A proxy that does not answer shows which engine kinds take it: those fail, the others go straight to the server.
TEST_F(Exchange, OnlyEngineKindsThatTakeAProxyUseIt)
{
    server.respondWith(Ok("direct"));
    for (const HttpEngineKind& kind : kHttpEngineKinds) {
        ExchangeRequest get = request("/direct");
        get.engine = &kind;
        get.proxy = "127.0.0.1:" + std::to_string(UnusedPort());
        get.proxyUser = "user";
        get.proxyPassword = "secret";
        const ExchangeOutcome outcome = PerformExchange(get, shortLimits());
        EXPECT_EQ(outcome.result, kind.usesProxy ? Result::Failed : Result::Shown) << kind.caption;
    }
}

TEST_F(Exchange, TheSendRunsOnceInsideTheCallersHook)
{
    server.respondWith(Ok("hooked"));
    ExchangeHooks hooks = shortLimits();
    int runs = 0;
    bool sentInside = false;
    hooks.runSend = [&](HttpEngine&, const std::function<void()>& send) {
        ++runs;
        send();
        sentInside = server.connectionCount() == 1;
    };
    const ExchangeOutcome outcome = PerformExchange(request("/hook"), hooks);

    EXPECT_EQ(outcome.result, Result::Shown);
    EXPECT_EQ(outcome.body, "hooked");
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(sentInside);
}

} // namespace

// The redirect switch reaches the engine, and the details come back with the outcome, of a failed send too.
TEST_F(Exchange, DetailsComeBackAndTheRedirectSwitchDecidesTheResult)
{
    server.respondWith([this](const RecordedRequest& got) {
        if (got.target == "/from") {
            return std::string("HTTP/1.1 302 Found\r\nLocation: /to\r\nContent-Length: 5\r\n\r\nmoved");
        }
        if (got.target == "/to") {
            return Ok("there");
        }
        return std::string("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:") + std::to_string(UnusedPort())
            + "/\r\nContent-Length: 0\r\n\r\n";
    });
    ExchangeOutcome followed = PerformExchange(request("/from"), shortLimits());
    EXPECT_EQ(followed.body, "there");
    ASSERT_EQ(followed.details.hops.size(), 2u);
    EXPECT_EQ(followed.details.hops[0].statusLine, "HTTP/1.1 302 Found");
    EXPECT_EQ(followed.details.hops[1].url, server.url("/to"));

    ExchangeRequest notFollowing = request("/from");
    notFollowing.followRedirects = false;
    ExchangeOutcome stopped = PerformExchange(notFollowing, shortLimits());
    EXPECT_EQ(stopped.result, Result::Shown);
    EXPECT_EQ(stopped.status, 302);
    EXPECT_EQ(stopped.body, "moved");
    EXPECT_EQ(stopped.details.hops.size(), 1u);

    const ExchangeOutcome failed = PerformExchange(request("/nowhere"), shortLimits());
    EXPECT_EQ(failed.result, Result::Failed);
    ASSERT_FALSE(failed.details.hops.empty()) << "the hop that was answered stays";
    EXPECT_EQ(failed.details.hops[0].statusLine, "HTTP/1.1 302 Found");
}
