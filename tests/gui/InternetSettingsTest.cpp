// InternetSettings (ui/InternetSettings.cpp): the browser control's proxy and proxy credentials.
#include "ui/InternetSettings.h"
#include "net/Tinyproxy.h"
#include "support/LoopbackServer.h"
#include "util/PollinatorError.h"

#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

constexpr int kLoadMs = 30000;

// A browser page on a profile of its own that answers proxy challenges from the held credentials, and a
// recording origin server. Pages are requested from nosuch.test, a name that only the test's proxies
// (chained upstream to the origin) or the test's host rules (pinned to 127.0.0.1) resolve: the browser
// passes by any proxy for loopback addresses, so those would prove nothing.
class BrowserProxyTest : public testing::Test
{
protected:
    BrowserProxyTest()
        : page(&profile)
    {
        page.settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        AnswerProxyAuthentication(page);
        origin.respondWith("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 11\r\n"
                           "Connection: close\r\n\r\n<p>origin</p>");
    }
    ~BrowserProxyTest() override { SetProcessProxy(std::string()); }

    static void SetUpTestSuite()
    {
        if (!Tinyproxy::installed()) {
            GTEST_SKIP() << "tinyproxy is not installed";
        }
    }

    // A proxy that hands everything on to the origin server, naming itself in the Via header.
    std::string chainedConfig(const std::string& name) const
    {
        return "Upstream http 127.0.0.1:" + std::to_string(origin.port()) + "\nViaProxyName \"" + name + "\"\n";
    }

    std::string originUrl(const std::string& path) const
    {
        return "http://nosuch.test:" + std::to_string(origin.port()) + path;
    }

    void load(const std::string& url)
    {
        QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
        page.load(QUrl(QString::fromStdString(url)));
        ASSERT_TRUE(finished.wait(kLoadMs)) << url;
    }

    std::string pageText()
    {
        // Shared with the callback, which may come after a timed-out wait.
        auto text = std::make_shared<QString>();
        QEventLoop loop;
        QTimer::singleShot(kLoadMs, &loop, &QEventLoop::quit);
        QPointer<QEventLoop> waiting(&loop);
        page.toPlainText([text, waiting](const QString& result) {
            *text = result;
            if (waiting) {
                waiting->quit();
            }
        });
        loop.exec();
        return text->toStdString();
    }

    LoopbackServer origin;
    QWebEngineProfile profile;
    QWebEnginePage page;
};

TEST_F(BrowserProxyTest, EachNavigationTakesTheProxySetJustBeforeIt)
{
    Tinyproxy proxyA(chainedConfig("proxyA"));
    Tinyproxy proxyB(chainedConfig("proxyB"));
    ASSERT_TRUE(proxyA.ready() && proxyB.ready());

    struct Leg
    {
        std::string proxy;
        std::string via; // empty: direct
    };
    const Leg legs[] = {{proxyA.address(), "proxyA"}, {"", ""}, {proxyB.address(), "proxyB"}, {"", ""}};
    for (size_t i = 0; i < std::size(legs); ++i) {
        SCOPED_TRACE("leg " + std::to_string(i) + " via " + (legs[i].via.empty() ? "direct" : legs[i].via));
        SetProcessProxy(legs[i].proxy);
        const std::string path = "/leg" + std::to_string(i);
        load(originUrl(path));

        const std::vector<RecordedRequest> requests = origin.requests();
        ASSERT_EQ(requests.size(), i + 1) << "exactly one request per navigation";
        const RecordedRequest& last = requests.back();
        if (legs[i].via.empty()) {
            EXPECT_EQ(last.target, path);
            EXPECT_EQ(last.header("Via"), "");
        } else {
            EXPECT_EQ(last.target, originUrl(path));
            EXPECT_NE(last.header("Via").find(legs[i].via), std::string::npos) << last.header("Via");
        }
    }
}

// The held credentials answer the first challenge of a navigation; the second one means they were
// refused and is cancelled, so the proxy's own answer shows instead of a resend storm.
TEST_F(BrowserProxyTest, RefusedCredentialsAreSentOncePerNavigation)
{
    LoopbackServer strictProxy;
    strictProxy.respondWith([](const RecordedRequest& request) -> std::string {
        const bool right
            = request.header("Proxy-Authorization") == "Basic YWxpY2U6cmlnaHQtcGFzcw=="; // alice:right-pass
        if (!right) {
            return "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"strict\"\r\n"
                   "Content-Type: text/html\r\nContent-Length: 20\r\nConnection: close\r\n\r\n<p>strict says 407</p>";
        }
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 9\r\nConnection: close\r\n\r\n<p>in</p>";
    });
    SetProcessProxy("127.0.0.1:" + std::to_string(strictProxy.port()));

    SetProcessProxyCredentials("alice", "wrong-pass");
    load(originUrl("/refused"));
    const std::vector<RecordedRequest> refused = strictProxy.requests();
    ASSERT_EQ(refused.size(), 2u) << "one try without, one with the held credentials";
    EXPECT_EQ(refused[0].header("Proxy-Authorization"), "");
    EXPECT_EQ(refused[1].header("Proxy-Authorization"), "Basic YWxpY2U6d3JvbmctcGFzcw==");
    EXPECT_NE(pageText().find("strict says 407"), std::string::npos);

    SetProcessProxyCredentials("alice", "right-pass");
    load(originUrl("/accepted"));
    EXPECT_EQ(strictProxy.requests().back().target, originUrl("/accepted"));
    EXPECT_NE(pageText().find("in"), std::string::npos);
}

// tinyproxy refuses a wrong password with 401 and WWW-Authenticate; that must neither loop nor keep the
// wrong password in use once the right one is held.
TEST_F(BrowserProxyTest, WrongPasswordAtTinyproxyShowsItsRefusalAndTheRightOneWorksNext)
{
    Tinyproxy proxy(chainedConfig("guarded") + "BasicAuth alice right-pass\n");
    ASSERT_TRUE(proxy.ready());
    SetProcessProxy(proxy.address());

    SetProcessProxyCredentials("alice", "wrong-pass");
    load(originUrl("/refused"));
    EXPECT_TRUE(origin.requests().empty()) << "the proxy let a wrong password through";
    EXPECT_NE(pageText().find("tinyproxy"), std::string::npos) << "the proxy's own refusal is shown";

    SetProcessProxyCredentials("alice", "right-pass");
    for (const char* path : {"/accepted", "/again"}) {
        load(originUrl(path));
        ASSERT_FALSE(origin.requests().empty()) << path;
        EXPECT_EQ(origin.requests().back().target, originUrl(path));
        EXPECT_NE(origin.requests().back().header("Via").find("guarded"), std::string::npos);
    }
    EXPECT_EQ(origin.requests().size(), 2u);
}

TEST_F(BrowserProxyTest, WithoutCredentialsTheChallengeIsCancelled)
{
    Tinyproxy proxy(chainedConfig("guarded") + "BasicAuth alice right-pass\n");
    ASSERT_TRUE(proxy.ready());
    SetProcessProxy(proxy.address());
    // An empty user name holds nothing.
    SetProcessProxyCredentials("", "right-pass");
    load(originUrl("/anonymous"));
    EXPECT_TRUE(origin.requests().empty());
    EXPECT_NE(pageText().find("This proxy requires authentication"), std::string::npos)
        << "the proxy's 407 page is shown";
}

TEST_F(BrowserProxyTest, ProxyTextWithoutHostAndPortIsRefused)
{
    for (const char* invalid : {"host:0", "host:99999", "host:abc", ":8080", "ho st:80"}) {
        EXPECT_THROW(SetProcessProxy(invalid), PollinatorError) << invalid;
    }
}

} // namespace
