// CurlHttpEngine's tests, by area, are tests/net/CurlHttpEngine*Test.cpp; this one: proxies.
#include "ChildProcess.h"
#include "EngineFixture.h"
#include "Tinyproxy.h"

#include "support/TempDir.h"
#include "util/AnsiCodePage.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::string& value)
        : m_name(name)
    {
        const char* old = getenv(name);
        m_had = old != nullptr;
        m_old = old ? old : "";
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_had) {
            setenv(m_name, m_old.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had;
    std::string m_old;
};

using ProxyTest = EngineTest;

TEST_P(ProxyTest, NamedProxyCarriesTheRequest)
{
    if (!Tinyproxy::installed()) {
        GTEST_SKIP() << "tinyproxy is not installed";
    }
    Tinyproxy proxy;
    ASSERT_TRUE(proxy.ready());
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nproxied!");
    engine->open("get", server.url("/via"));
    engine->setProxy(ProxySetting::Named, proxy.address());
    engine->send("");

    EXPECT_EQ(engine->responseBody(), "proxied!");
    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.target, "/via");
    EXPECT_NE(request.header("Via").find("tinyproxy"), std::string::npos) << "the request did not pass the proxy";
}

TEST_P(ProxyTest, ProxyCredentialsAnswerTheProxysChallenge)
{
    server.respondWith([](const RecordedRequest& request) -> std::string {
        if (request.header("Proxy-Authorization").empty()) {
            return "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
                   "Content-Length: 0\r\n\r\n";
        }
        return "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    });
    engine->open("get", "http://origin.invalid/path?q=1");
    engine->setProxy(ProxySetting::Named, "127.0.0.1:" + std::to_string(server.port()));
    engine->setProxyCredentials("proxyuser", "proxy pass");
    engine->send("");

    EXPECT_EQ(engine->status(), 200);
    const RecordedRequest last = server.requests().back();
    EXPECT_EQ(last.target, "http://origin.invalid/path?q=1");
    EXPECT_EQ(last.header("Proxy-Authorization"), "Basic cHJveHl1c2VyOnByb3h5IHBhc3M=");
}

TEST_P(ProxyTest, APortInAnyFormOfTheIntegerConversionReachesThatPort)
{
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    const std::string port = std::to_string(server.port());
    for (const std::string& proxy : {"127.0.0.1:  " + port, "127.0.0.1:+" + port, "HTTP://127.0.0.1:00" + port}) {
        SCOPED_TRACE(proxy);
        engine->open("get", "http://origin.invalid/");
        engine->setProxy(ProxySetting::Named, proxy);
        engine->send("");
        EXPECT_EQ(engine->status(), 200);
    }
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_P(ProxyTest, UrlGoesOutAsUriWithIdnaHostAndEncodedPath)
{
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    // 中文.example/路径 x?q=值&k=%41#片段, typed as ANSI text
    engine->open("get", Utf8ToAnsi(u8"中文.example/路径 x?q=值&k=%41#片段"));
    engine->setProxy(ProxySetting::Named, "127.0.0.1:" + std::to_string(server.port()));
    engine->send("");

    EXPECT_EQ(onlyRequest().target, "http://xn--fiq228c.example/%E8%B7%AF%E5%BE%84%20x?q=%E5%80%BC&k=%41");
}

TEST_P(ProxyTest, EnvironmentProxySettingsAreNeverUsed)
{
    const std::string deadProxy = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort());
    ScopedEnvironment http("http_proxy", deadProxy);
    ScopedEnvironment all("ALL_PROXY", deadProxy);
    engine->open("get", server.url("/direct"));
    engine->send("");
    EXPECT_EQ(onlyRequest().target, "/direct");

    // no_proxy must not route around a proxy that was set either.
    LoopbackServer proxy;
    ScopedEnvironment noProxy("no_proxy", "*");
    engine->open("get", "http://origin.invalid/");
    engine->setProxy(ProxySetting::Named, "127.0.0.1:" + std::to_string(proxy.port()));
    engine->send("");
    ASSERT_TRUE(proxy.waitForRequests(1, 5000));
    EXPECT_EQ(proxy.requests().at(0).target, "http://origin.invalid/");
}

TEST_P(ProxyTest, UnreachableProxyIsNamedInTheError)
{
    const std::string proxy = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    engine->open("get", server.url("/"));
    engine->setProxy(ProxySetting::Named, proxy);

    const std::string message = ErrorOf([&] { engine->send(""); });
    EXPECT_NE(message.find(Utf8ToAnsi(u8"无法连接到代理服务器")), std::string::npos) << message;
    EXPECT_NE(message.find(proxy), std::string::npos) << message;
    EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_P(ProxyTest, DirectSettingAndInvalidServersUseNoProxy)
{
    engine->open("get", server.url("/"));
    engine->setProxy(ProxySetting::Named, "127.0.0.1:1");
    engine->setProxy(ProxySetting::Direct, "");
    engine->send("");
    EXPECT_EQ(onlyRequest().target, "/");

    for (const char* invalid : {"", "socks5://127.0.0.1:1080", "host:80\r\nX: 1", "proxyhost", "user@host:80"}) {
        EXPECT_FALSE(ErrorOf([&] { engine->setProxy(ProxySetting::Named, invalid); }).empty()) << invalid;
    }
    // A port that is no number libcurl can use is named as such, not reported later as a host that won't resolve.
    for (const char* badPort : {"127.0.0.1:abc", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:65536", "http://[::1]:x8",
                                "http://127.0.0.1:65535/"}) {
        const std::string message = ErrorOf([&] { engine->setProxy(ProxySetting::Named, badPort); });
        EXPECT_NE(message.find(Utf8ToAnsi(u8"代理服务器端口无效")), std::string::npos) << badPort << ": " << message;
    }
    for (const char* usable : {"127.0.0.1:8080", "http://127.0.0.1:65535", "[::1]:3128", "::1:3128", "S:+8080"}) {
        EXPECT_NO_THROW(engine->setProxy(ProxySetting::Named, usable)) << usable;
    }
}

// tinyproxy guarding itself with BasicAuth and handing every request on to the loopback server.
std::string GuardedConfig(const LoopbackServer& origin)
{
    return "BasicAuth alice right-pass\nUpstream http 127.0.0.1:" + std::to_string(origin.port())
        + "\nViaProxyName \"guarded\"\n";
}

TEST_P(ProxyTest, GuardedTinyproxyTakesTheRightCredentials)
{
    if (!Tinyproxy::installed()) {
        GTEST_SKIP() << "tinyproxy is not installed";
    }
    Tinyproxy proxy(GuardedConfig(server));
    ASSERT_TRUE(proxy.ready());
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\ninside");
    engine->open("get", server.url("/guarded"));
    engine->setProxy(ProxySetting::Named, proxy.address());
    engine->setProxyCredentials("alice", "right-pass");
    engine->send("");

    EXPECT_EQ(engine->status(), 200);
    EXPECT_EQ(engine->responseBody(), "inside");
    const RecordedRequest request = onlyRequest();
    EXPECT_NE(request.header("Via").find("guarded"), std::string::npos);
    EXPECT_EQ(request.header("Proxy-Authorization"), "") << "the proxy passed its credentials on";
}

// A 407 is the proxy's refusal, not the site's page: an error that says so, nothing shown, nothing saved.
TEST_P(ProxyTest, ProxyAuthenticationRefusalIsAnErrorNotAPage)
{
    if (!Tinyproxy::installed()) {
        GTEST_SKIP() << "tinyproxy is not installed";
    }
    Tinyproxy guarded(GuardedConfig(server));
    ASSERT_TRUE(guarded.ready());
    LoopbackServer strict;
    strict.respondWith("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"s\"\r\n"
                       "Content-Length: 9\r\n\r\nrefused!!");
    const std::string strictAddress = "127.0.0.1:" + std::to_string(strict.port());
    struct Case
    {
        const char* name;
        std::string proxy;
        std::string user; // empty: no credentials
        bool download;
    };
    const TempDir folder;
    const Case cases[] = {
        {"tinyproxy, no credentials", guarded.address(), "", false},
        {"tinyproxy, no credentials, download", guarded.address(), "", true},
        {"strict proxy, wrong password", strictAddress, "alice", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path target = folder.file("saved.html");
        engine->open("get", server.url("/never"));
        engine->setProxy(ProxySetting::Named, c.proxy);
        if (!c.user.empty()) {
            engine->setProxyCredentials(c.user, "wrong-pass");
        }
        if (c.download) {
            engine->setResponseFile(target);
        }
        const std::string message = ErrorOf([&] { engine->send(""); });
        EXPECT_NE(message.find(Utf8ToAnsi(u8"代理服务器要求身份验证")), std::string::npos) << message;
        EXPECT_NE(message.find(c.proxy), std::string::npos) << message;
        EXPECT_EQ(engine->responseBody(), "");
        EXPECT_EQ(engine->status(), 0);
        EXPECT_FALSE(std::filesystem::exists(target));
        engine = CreateEngine(GetParam());
        engine->setTimeouts(5000, 5000);
    }
    EXPECT_EQ(server.connectionCount(), 0u) << "a refused request reached the site";
}

INSTANTIATE_TEST_SUITE_P(Engines, ProxyTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

} // namespace
