// WebBrowser (ui/WebBrowser.cpp) is covered here (name look-ups in tests) and in WebBrowserTest.cpp.
#include "support/LoopbackServer.h"
#include "ui/WebBrowser.h"

#include <QSignalSpy>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// The test main pins every name the browser looks up to loopback: a page under a made-up name reaches the
// test's own server, and no query leaves the machine.
TEST(BrowserResolver, NamesResolveToLoopback)
{
    LoopbackServer server;
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 11\r\n\r\n<p>here</p>");
    WebBrowser browser;
    QSignalSpy loaded(browser.view(), &QWebEngineView::loadFinished);
    const std::string host = "pinned.test:" + std::to_string(server.port());
    browser.view()->load(QUrl(QString::fromStdString("http://" + host + "/page")));

    ASSERT_TRUE(loaded.wait(60000));
    EXPECT_TRUE(loaded.at(0).at(0).toBool());
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    EXPECT_EQ(server.requests().at(0).header("Host"), host);
    EXPECT_EQ(server.requests().at(0).target, "/page");
}

} // namespace
