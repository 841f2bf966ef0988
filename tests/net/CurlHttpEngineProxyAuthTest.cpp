#include "EngineFixture.h"
#include "Squid.h"
#include "TlsServer.h"

#include "platform/CertificateAuthorities.h"
#include "support/TempDir.h"
#include "util/AnsiCodePage.h"

#include <QByteArray>
#include <filesystem>
#include <memory>

namespace {

// The name the requests go to; only squid resolves it (to 127.0.0.1), the engine never looks it up.
constexpr char kSite[] = "nosuch.test";

// Users squid lets through, with the bytes that Basic credentials could get wrong. Squid's helper decodes %XX in
// what it is given, so "%" is followed by no hex pair here; the exact bytes on the wire are checked below.
const std::vector<SquidUser> kUsers = {
    {"alice", "right-pass"},        {"al@ce", "p@ss@"},    {"100%", "50%off%"}, {"sl/ash", "a/b/"},
    {"John Smith", " two  words "}, {"colonpass", "a:b:"},
};
// Known to squid as well, but squid refuses every empty password before its helper sees it.
const SquidUser kEmptyPassword = {"nopass", ""};

std::vector<SquidUser> squidsUsers()
{
    std::vector<SquidUser> users = kUsers;
    users.push_back(kEmptyPassword);
    return users;
}

// Engines against a guarded squid, for a site over HTTP (the loopback server) and one over HTTPS through
// CONNECT (a TLS server whose own certificate the engines are made to trust).
class CurlHttpEngineProxyAuthTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        if (!Squid::installed() || !TlsServer::installed()) {
            GTEST_SKIP() << "squid, its basic_ncsa_auth helper or openssl is not installed";
        }
        tls = std::make_unique<TlsServer>(kSite);
        squid = std::make_unique<Squid>(squidsUsers(), std::vector<std::string>{kSite});
        ASSERT_TRUE(tls->ready());
        ASSERT_TRUE(squid->ready());
        SetTestCertificateAuthorities(tls->certificate());
        origin.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\norigin");
    }
    void TearDown() override { SetTestCertificateAuthorities(std::filesystem::path()); }

    std::string httpUrl(const std::string& path) const
    {
        return "http://" + std::string(kSite) + ":" + std::to_string(origin.port()) + path;
    }
    std::string httpsUrl() const { return "https://" + std::string(kSite) + ":" + std::to_string(tls->port()) + "/"; }

    // A fresh engine of the parameter's kind through squid; an empty user name sets no credentials.
    std::unique_ptr<HttpEngine> engineThroughSquid(const std::string& url, const std::string& user,
                                                   const std::string& password)
    {
        std::unique_ptr<HttpEngine> engine = CreateEngine(GetParam());
        engine->setTimeouts(5000, 5000);
        engine->open("get", url);
        engine->setProxy(ProxySetting::Named, squid->address());
        if (!user.empty()) {
            engine->setProxyCredentials(user, password);
        }
        return engine;
    }

    LoopbackServer origin;
    std::unique_ptr<TlsServer> tls;
    std::unique_ptr<Squid> squid;
};

TEST_P(CurlHttpEngineProxyAuthTest, EveryKnownUserReachesBothSitesThroughSquid)
{
    for (const SquidUser& user : kUsers) {
        SCOPED_TRACE("user [" + user.name + "] password [" + user.password + "]");
        const std::string path = "/u" + std::to_string(origin.requests().size());
        std::unique_ptr<HttpEngine> engine = engineThroughSquid(httpUrl(path), user.name, user.password);
        engine->send("");
        EXPECT_EQ(engine->status(), 200);
        EXPECT_EQ(engine->responseBody(), "origin");
        ASSERT_FALSE(origin.requests().empty());
        const RecordedRequest request = origin.requests().back();
        EXPECT_EQ(request.target, path);
        EXPECT_NE(request.header("Via").find("pollinator-test-squid"), std::string::npos) << "not through squid";
        EXPECT_EQ(request.header("Proxy-Authorization"), "") << "squid passed the credentials on";

        engine = engineThroughSquid(httpsUrl(), user.name, user.password);
        engine->send("");
        EXPECT_EQ(engine->status(), 200);
        EXPECT_NE(engine->responseBody().find("supported in s_server binary"), std::string::npos);
    }
}

// Whatever squid refuses, the engine reports the proxy's 407 as an error: never its error page as the site's
// answer, nothing saved, no status.
TEST_P(CurlHttpEngineProxyAuthTest, RefusedCredentialsGiveTheProxyAuthenticationMessage)
{
    struct Case
    {
        const char* name;
        std::string user; // empty: no credentials
        std::string password;
    };
    const Case cases[] = {
        {"wrong password", "alice", "wrong-pass"},
        {"no credentials", "", ""},
        {"unknown user", "mallory", "right-pass"},
        {"password of another user", "alice", "p@ss@"},
        {"empty password for a user that has one", "alice", ""},
        {"password given to the user without one", kEmptyPassword.name, "x"},
        {"empty password", kEmptyPassword.name, kEmptyPassword.password},
        {"a colon in the user name, which Basic cannot carry", "al:ce", "right-pass"},
    };
    const TempDir folder;
    const std::filesystem::path target = folder.file("saved.html");
    for (const Case& c : cases) {
        for (const std::string& url : {httpUrl("/never"), httpsUrl()}) {
            for (const bool download : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", " + url + (download ? ", download" : ""));
                std::unique_ptr<HttpEngine> engine = engineThroughSquid(url, c.user, c.password);
                if (download) {
                    engine->setResponseFile(target);
                }
                const std::string message = ErrorOf([&] { engine->send(""); });
                EXPECT_NE(message.find(Utf8ToAnsi(u8"代理服务器要求身份验证")), std::string::npos) << message;
                EXPECT_NE(message.find(squid->address()), std::string::npos) << message;
                EXPECT_EQ(engine->responseBody(), "");
                EXPECT_EQ(engine->responseSize(), 0);
                EXPECT_EQ(engine->status(), 0);
                EXPECT_EQ(engine->getAllResponseHeaders(), "");
                EXPECT_FALSE(std::filesystem::exists(target));
            }
        }
    }
    EXPECT_EQ(origin.connectionCount(), 0u) << "a refused request reached the site";
}

// What squid cannot show: the credentials go out byte for byte, %XX, an empty password and a colon in the user
// name included (which makes them ambiguous, as Basic is).
TEST_P(CurlHttpEngineProxyAuthTest, CredentialsGoOutByteForByte)
{
    LoopbackServer recordingProxy;
    recordingProxy.respondWith([](const RecordedRequest& request) -> std::string {
        if (request.header("Proxy-Authorization").empty()) {
            return "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"r\"\r\n"
                   "Content-Length: 0\r\n\r\n";
        }
        return "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    });
    const SquidUser users[] = {{"per%cent", "50%25%zz"}, kEmptyPassword, {"al:ce", "a b"}, {"%41", "/@:%"}};
    for (const SquidUser& user : users) {
        SCOPED_TRACE("user [" + user.name + "] password [" + user.password + "]");
        std::unique_ptr<HttpEngine> engine = CreateEngine(GetParam());
        engine->setTimeouts(5000, 5000);
        engine->open("get", httpUrl("/recorded"));
        engine->setProxy(ProxySetting::Named, "127.0.0.1:" + std::to_string(recordingProxy.port()));
        engine->setProxyCredentials(user.name, user.password);
        engine->send("");
        EXPECT_EQ(engine->status(), 200);
        const std::string credentials = user.name + ":" + user.password;
        EXPECT_EQ(recordingProxy.requests().back().header("Proxy-Authorization"),
                  "Basic " + QByteArray::fromStdString(credentials).toBase64().toStdString());
    }
}

// The credentials travel inside the proxy's URL, which libcurl quotes when it cannot use it.
TEST_P(CurlHttpEngineProxyAuthTest, AProxyLibcurlCannotUseIsNamedWithoutThePassword)
{
    std::unique_ptr<HttpEngine> engine = CreateEngine(GetParam());
    engine->open("get", httpUrl("/"));
    engine->setProxy(ProxySetting::Named, "ho$t:8080");
    engine->setProxyCredentials("alice", "s3cret-pass");
    const std::string message = ErrorOf([&] { engine->send(""); });
    EXPECT_NE(message.find("ho$t:8080"), std::string::npos) << message;
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Engines, CurlHttpEngineProxyAuthTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

} // namespace
