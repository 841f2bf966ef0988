// WebBrowser (ui/WebBrowser.cpp) is covered here and in WebBrowserResolverTest.cpp.
#include "ui/WebBrowser.h"
#include "gui/BrowserWaits.h"
#include "support/LoopbackServer.h"
#include "ui/WebBrowserPage.h"
#include "util/AnsiCodePage.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <vector>

namespace {

class WebBrowserTest : public testing::Test
{
protected:
    WebBrowserTest()
    {
        browser.resize(400, 300);
        browser.show();
        QObject::connect(&browser, &WebBrowser::readyStateChanged, [this](int state) { states.push_back(state); });
    }

    bool waitForState(int state)
    {
        return WaitFor([&] { return browser.readyState() >= state; });
    }

    WebBrowser browser;
    std::vector<int> states;
};

TEST(WebBrowser, MakesNoPageBeforeFirstUse)
{
    QWidget window;
    auto* browser = new WebBrowser(&window);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(browser->readyState(), WebBrowser::Uninitialized);
    EXPECT_TRUE(window.findChildren<QWebEngineProfile*>().isEmpty());
    EXPECT_TRUE(window.findChildren<QWebEnginePage*>().isEmpty());
    EXPECT_TRUE(window.findChildren<QWebEngineView*>().isEmpty());
}

TEST_F(WebBrowserTest, ReadyStateRisesThroughEveryStepOfALoad)
{
    browser.LoadFromMemory(Utf8ToAnsi("<html><body><p>中文</p><img src='x.png'></body></html>"));
    ASSERT_TRUE(waitForState(WebBrowser::Complete));
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(InnerText(browser.page()), QStringLiteral("中文"));
}

// The offline page is read in the charset it is handed in, whatever its own meta tag says.
TEST_F(WebBrowserTest, AnOfflinePageIsReadInTheCharsetGiven)
{
    const std::string text = "中文";
    const struct
    {
        Charset charset;
        std::string bytes;
    } cases[] = {
        {Charset::Gb18030, Utf8ToAnsi(text)},
        {Charset::Utf8, text},
        {Charset::Big5, "\xA4\xA4\xA4\xE5"},
    };
    for (const auto& one : cases) {
        browser.LoadFromMemory("<meta charset='windows-1252'><p>" + one.bytes + "</p>", one.charset);
        ASSERT_TRUE(WaitFor([&] { return browser.readyState() == WebBrowser::Complete; }));
        EXPECT_EQ(InnerText(browser.page()), QString::fromStdString(text)) << CharsetDisplayName(one.charset);
    }
}

// A text past what the browser takes from memory in reasonable time ends its wait with a page that says so.
TEST_F(WebBrowserTest, AnOfflinePageTooLargeShowsANoteInstead)
{
    std::string html(WebBrowser::kOfflinePageLimit + 1, 'x');
    browser.LoadFromMemory(html);
    ASSERT_TRUE(waitForState(WebBrowser::Complete));
    EXPECT_TRUE(InnerText(browser.page()).contains(QStringLiteral("无法作为离线网页显示")));
    EXPECT_TRUE(InnerText(browser.page()).contains(QStringLiteral("16 MB")));
}

TEST_F(WebBrowserTest, InteractiveIsReportedWithScriptsOff)
{
    browser.profile()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    browser.LoadFromMemory("<p>no scripts</p>");
    ASSERT_TRUE(waitForState(WebBrowser::Interactive));
}

std::string Page(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
        + body;
}

// Qt reports neither start nor end of a navigation asked for just as the page before fires its load event; the
// window is narrow, so it is asked for many times over (under parallel load about half the runs hit it).
TEST_F(WebBrowserTest, ANavigationAskedForAsThePageBeforeCompletesCompletesToo)
{
    LoopbackServer server;
    server.respondWith(Page("<p>x</p>"));
    for (int i = 0; i < 40; ++i) {
        browser.Navigate(QUrl(QString::fromStdString(server.url("/before-" + std::to_string(i)))));
        ASSERT_TRUE(waitForState(WebBrowser::Interactive)) << i;
        const QUrl next(QString::fromStdString(server.url("/next-" + std::to_string(i))));
        browser.Navigate(next);
        ASSERT_TRUE(WaitFor([&] { return browser.readyState() == WebBrowser::Complete; })) << i;
        EXPECT_EQ(browser.page()->url().toString().toStdString(), next.toString().toStdString()) << i;
    }
}

// The page before finishes loading (its picture arrives once the next page is asked for) while the next one is on
// its way: that end is not the next page's.
TEST_F(WebBrowserTest, TheEndOfThePageBeforeDoesNotCompleteTheNextOne)
{
    std::promise<void> nextAskedFor;
    const std::shared_future<void> nextAsked = nextAskedFor.get_future().share();
    LoopbackServer server;
    server.respondWithScripts([&](const RecordedRequest& request) {
        ScriptedReply reply;
        if (request.target == "/picture") {
            // Bounded, so that a server thread never outlives a failed test.
            nextAsked.wait_for(std::chrono::seconds(15));
            reply.chunks.push_back({Page(std::string()), 0});
        } else if (request.target == "/next") {
            nextAskedFor.set_value();
            // Time for the page before to fire its load event while this one is still on its way.
            reply.chunks.push_back({Page("<p>next</p>"), 500});
        } else {
            reply.chunks.push_back({Page("<p>before</p><img src='/picture'>"), 0});
        }
        return reply;
    });
    browser.Navigate(QUrl(QString::fromStdString(server.url("/before"))));
    ASSERT_TRUE(waitForState(WebBrowser::Interactive));
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<RecordedRequest> requests = server.requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const RecordedRequest& request) { return request.target == "/picture"; });
    })) << "the picture is asked for";
    QUrl shownWhenComplete;
    QObject::connect(&browser, &WebBrowser::readyStateChanged, [&](int state) {
        if (state == WebBrowser::Complete) {
            shownWhenComplete = browser.page()->url();
        }
    });

    const QUrl next(QString::fromStdString(server.url("/next")));
    browser.Navigate(next);
    ASSERT_TRUE(waitForState(WebBrowser::Complete));
    EXPECT_EQ(shownWhenComplete.toString().toStdString(), next.toString().toStdString());
    EXPECT_EQ(InnerText(browser.page()), QStringLiteral("next"));
}
} // namespace
