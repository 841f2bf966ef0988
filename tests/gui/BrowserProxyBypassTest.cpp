#include "ui/BrowserProxyBypass.h"
#include "gui/BrowserWaits.h"
#include "support/LoopbackServer.h"
#include "ui/InternetSettings.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserPage.h"

#include <QWebEngineHttpRequest>
#include <gtest/gtest.h>

namespace {

std::string Page(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// A recording proxy (it answers every request itself) and an origin on loopback. The test program pins every
// name the browser resolves to 127.0.0.1, so a page the browser fetches direct reaches the origin.
class BrowserProxyBypass : public testing::TestWithParam<const char*>
{
protected:
    BrowserProxyBypass()
    {
        proxy.respondWith(Page("<p>proxied</p>"));
        origin.respondWith(Page("<p>direct</p>"));
        browser.resize(400, 300);
        browser.show();
    }
    ~BrowserProxyBypass() override { SetProcessProxy(std::string()); }

    QUrl url() const
    {
        return QUrl(QString::fromStdString("http://" + std::string(GetParam()) + ":" + std::to_string(origin.port())
                                           + "/page"));
    }
    QString open()
    {
        browser.Navigate2(QWebEngineHttpRequest(url()), QByteArray());
        if (!WaitFor([&] { return browser.readyState() == WebBrowser::Complete; })) {
            return QStringLiteral("(not complete)");
        }
        return InnerText(browser.page());
    }

    LoopbackServer proxy;
    LoopbackServer origin;
    WebBrowser browser;
};

// What the program tells the user matches what the engine does.
TEST_P(BrowserProxyBypass, TheEngineGoesDirectExactlyWhereThePredictionSays)
{
    SetProcessProxy("127.0.0.1:" + std::to_string(proxy.port()));
    const bool direct = BrowserBypassesProxyFor(url());
    EXPECT_EQ(open(), direct ? QStringLiteral("direct") : QStringLiteral("proxied"));
    EXPECT_EQ(proxy.requests().empty(), direct);
}

// The browser's proxy is the program's own setting: the environment's, read by the engine at its first page, is not.
TEST(BrowserProcessProxy, TheEnvironmentsProxyIsNeverTheBrowsers)
{
    LoopbackServer proxy;
    LoopbackServer origin;
    proxy.respondWith(Page("<p>proxied</p>"));
    origin.respondWith(Page("<p>direct</p>"));
    const QByteArray address = "http://127.0.0.1:" + QByteArray::number(proxy.port());
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        qputenv(name, address);
    }
    SetProcessProxy(std::string());
    WebBrowser browser;
    browser.resize(400, 300);
    browser.show();
    browser.Navigate2(QWebEngineHttpRequest(QUrl(QStringLiteral("http://nosuch.test:%1/page").arg(origin.port()))),
                      QByteArray());
    ASSERT_TRUE(WaitFor([&] { return browser.readyState() == WebBrowser::Complete; }));
    EXPECT_EQ(InnerText(browser.page()), QStringLiteral("direct"));
    EXPECT_TRUE(proxy.requests().empty());
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        qunsetenv(name);
    }
}

INSTANTIATE_TEST_SUITE_P(, BrowserProxyBypass,
                         testing::Values("127.0.0.1", "127.8.9.10", "localhost", "app.localhost", "plainname",
                                         "nosuch.test", "localhost.test"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

TEST(BrowserProxyBypassPrediction, CoversLoopbackLinkLocalAndDotlessNames)
{
    const struct
    {
        const char* url;
        bool direct;
    } cases[] = {
        {"http://127.0.0.1:8080/", true},     {"http://127.255.0.1/", true},        {"http://[::1]:81/", true},
        {"http://LOCALHOST/", true},          {"http://localhost./", true},         {"http://a.b.localhost/", true},
        {"http://169.254.10.1/", true},       {"http://[fe80::1]/", true},          {"http://intranet/", true},
        {"http://example.com/", false},       {"http://10.0.0.1/", false},          {"http://128.0.0.1/", false},
        {"http://localhost.example/", false}, {"http://[2001:db8::1]/", false},     {"about:blank", false},
        {"http://[::ffff:127.0.0.1]/", true}, {"http://[::ffff:10.0.0.1]/", false}, {"http://169.255.0.1/", false},
        {"http://[fec0::1]/", false},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(BrowserBypassesProxyFor(QUrl(QString::fromLatin1(one.url))), one.direct) << one.url;
    }
}

TEST(BrowserProxyBypassPrediction, TheNoteComesOnceAndOnlyWithTheProxyOn)
{
    ProxyBypassNote note;
    const QUrl loopback(QStringLiteral("http://127.0.0.1:8080/"));
    EXPECT_EQ(note.noteFor(QUrl(QStringLiteral("http://example.com/")), true), std::nullopt);
    EXPECT_EQ(note.noteFor(loopback, false), std::nullopt);
    EXPECT_EQ(note.noteFor(loopback, true), QString::fromUtf8(kProxyBypassNote));
    EXPECT_EQ(note.noteFor(loopback, true), std::nullopt);
}

} // namespace
