// The result types (app/ResultTypes.h) as the main window shows them; TFrmMain is covered across MainWindow*Test.cpp,
// this file and OfflinePageTest.cpp.
#include "gui/BrowserWaits.h"
#include "gui/MainWindowFixture.h"
#include "support/LoopbackServer.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Positions of the entries in the list; they must follow its order.
constexpr int kHtml = 0;
constexpr int kPlainText = 1;
constexpr int kOfflinePage = 2;
constexpr int kLivePage = 3;

// Content-Length is taken from the body in bytes, so the client knows where the response ends.
std::string Ok(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
        + body;
}

const std::string kPage = "<html><body><h1>Title</h1><p>one <b>two</b></p></body></html>";

// kPage as the plain text type shows it.
const QString kPagePlainText = QStringLiteral("Title\r\n\r\none two");

class ResultTypes : public MainWindowTest
{
protected:
    void pick(int type) { mainWindow().pickResultType(type); }
    bool browserInFront() const
    {
        return mainWindow().browserShown() && mainWindow().pnlBot()->children().indexOf(mainWindow().browserPlace()) > 0
            && mainWindow().pnlBot()->children().last() == mainWindow().browserPlace();
    }
    void sendOnce()
    {
        server.respondWith(Ok(kPage));
        setUrl(server.url("/page"));
        send();
        ASSERT_EQ(mainWindow().heldHtml(), kPage);
    }

    LoopbackServer server;
};

TEST_F(ResultTypes, AnEmptyUrlBoxOnlyHidesTheBrowser)
{
    for (int type : {kHtml, kPlainText, kOfflinePage, kLivePage}) {
        mainWindow().browserPlace()->setVisible(true);
        mainWindow().browserPlace()->raise();
        mainWindow().setResponseBoxText(QStringLiteral("kept"));
        mainWindow().setStatusPanelText(kResultTypePanel, QStringLiteral("old"));
        setUrl("");
        pick(type);

        EXPECT_FALSE(mainWindow().browserShown()) << type;
        EXPECT_EQ(mainWindow().pnlBot()->children().indexOf(mainWindow().browserPlace()), 0) << type;
        EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("old")) << type;
        EXPECT_EQ(shownHtml(), "kept") << type;
    }
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(ResultTypes, BlanksInTheUrlBoxAreNotEmpty)
{
    server.respondWith(Ok(kPage));
    setUrl("   ");
    pick(kPlainText);
    // The send trims the URL and stops there; the view is still updated.
    EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("纯文本"));
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(ResultTypes, HtmlAndPlainTextReshowTheHeldResponseWithoutSending)
{
    sendOnce();
    setUrl("http://127.0.0.1:1/elsewhere");
    const QString plain = kPagePlainText;
    for (int round = 0; round < 2; ++round) {
        pick(kPlainText);
        EXPECT_EQ(mainWindow().responseText(), plain);
        EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("纯文本"));
        pick(kHtml);
        EXPECT_EQ(shownHtml(), kPage);
        EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("HTML"));
    }
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(mainWindow().browserShown());
}

TEST_F(ResultTypes, NothingHeldSendsFirstForEveryTextType)
{
    for (int type : {kHtml, kPlainText}) {
        window = std::make_unique<TFrmMain>();
        window->show();
        server.respondWith(Ok(kPage));
        setUrl(server.url("/first"));
        const size_t before = server.requests().size();
        pick(type);
        EXPECT_EQ(server.requests().size(), before + 1) << type;
        EXPECT_EQ(mainWindow().heldHtml(), kPage) << type;
        const QString expected = type == kHtml ? AnsiToQString(kPage) : kPagePlainText;
        EXPECT_EQ(mainWindow().responseText(), expected) << type;
    }
}

TEST_F(ResultTypes, OfflinePageWithNothingHeldSendsThenRendersWhileTheListReadsHtml)
{
    server.respondWith(Ok(kPage));
    setUrl(server.url("/offline"));
    pick(kOfflinePage);

    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(mainWindow().cbbResultType()->currentIndex(), kHtml);
    EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("HTML"));
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("离线网页加载完毕"));
    EXPECT_TRUE(browserInFront());
    EXPECT_EQ(InnerText(mainWindow().wb1()->page()), QStringLiteral("Title\n\none two"));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(ResultTypes, OfflinePageOfAHeldResponseSendsNothing)
{
    sendOnce();
    pick(kOfflinePage);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(mainWindow().cbbResultType()->currentIndex(), kOfflinePage);
    EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("离线网页"));
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("离线网页加载完毕"));
    EXPECT_TRUE(browserInFront());

    pick(kHtml);
    EXPECT_FALSE(mainWindow().browserShown());
    EXPECT_EQ(shownHtml(), kPage);
}

TEST_F(ResultTypes, LivePageSendsNothingThroughTheEngines)
{
    setUrl(server.url("/live"));
    mainWindow().setResponseBoxText(QStringLiteral("kept"));
    pick(kLivePage);
    EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("原始网页"));
    EXPECT_TRUE(mainWindow().heldHtml().empty());
    EXPECT_EQ(shownHtml(), "kept");
}

TEST_F(ResultTypes, SettingTheIndexFromCodeRunsNothing)
{
    server.respondWith(Ok(kPage));
    setUrl(server.url("/none"));
    mainWindow().presetResultType(kPlainText);
    mainWindow().presetResultType(kOfflinePage);
    QApplication::processEvents();
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_FALSE(mainWindow().browserShown());
}

TEST_F(ResultTypes, TheKeyboardPicksToo)
{
    sendOnce();
    mainWindow().cbbResultType()->setFocus();
    QTest::keyClick(mainWindow().cbbResultType(), Qt::Key_Down);
    EXPECT_EQ(mainWindow().cbbResultType()->currentIndex(), kPlainText);
    EXPECT_EQ(mainWindow().responseText(), kPagePlainText);
}

} // namespace
