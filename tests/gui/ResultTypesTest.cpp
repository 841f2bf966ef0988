/*
 * Checks what picking an entry of the result type list does to the text box, the embedded browser,
 * the status panels and the number of requests sent. A loopback server answers with one fixed page
 * and records requests, so each test can tell a re-shown response from a new send. Most tests
 * hinge on whether the window already holds a response: sendOnce() provides one, while a new
 * window has none. Picks go through the opened list, since an index set from code has to stay
 * without effect.
 */
#include "gui/BrowserWaits.h"
#include "gui/MainWindowFixture.h"
#include "gui/ResultTypePicker.h"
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
    void pick(int type) { PickItem(window->cbbResultType, type); }
    // Qt keeps sibling widgets in stacking order with the topmost last. An index above 0 also
    // demands that the browser lies over something; index 0 is where it is sent when hidden.
    bool browserInFront() const
    {
        return window->wb1->isVisible() && window->pnlBot->children().indexOf(window->wb1) > 0
            && window->pnlBot->children().last() == window->wb1;
    }
    void sendOnce()
    {
        server.respondWith(Ok(kPage));
        setUrl(server.url("/page"));
        send();
        ASSERT_EQ(window->html(), kPage);
    }

    LoopbackServer server;
};

TEST_F(ResultTypes, AnEmptyUrlBoxOnlyHidesTheBrowser)
{
    for (int type : {kHtml, kPlainText, kOfflinePage, kLivePage}) {
        // Every round brings the browser back to the front and resets the texts, so each type has
        // to hide it anew and leave the rest alone.
        window->wb1->setVisible(true);
        window->wb1->raise();
        window->mmoHtml->setPlainText(QStringLiteral("kept"));
        window->StatusBar1->setPanelText(kResultTypePanel, QStringLiteral("old"));
        setUrl("");
        pick(type);

        EXPECT_FALSE(window->wb1->isVisible()) << type;
        EXPECT_EQ(window->pnlBot->children().indexOf(window->wb1), 0) << type;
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
    // A send to this address would not reach the loopback server and so would not be counted; that
    // the page still shows is what proves the held response was used.
    setUrl("http://127.0.0.1:1/elsewhere");
    const QString plain = kPagePlainText;
    // The second round shows that the plain text did not replace the held HTML.
    for (int round = 0; round < 2; ++round) {
        pick(kPlainText);
        EXPECT_EQ(window->mmoHtml->toPlainText(), plain);
        EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("纯文本"));
        pick(kHtml);
        EXPECT_EQ(shownHtml(), kPage);
        EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("HTML"));
    }
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(window->wb1->isVisible());
}

TEST_F(ResultTypes, NothingHeldSendsFirstForEveryTextType)
{
    for (int type : {kHtml, kPlainText}) {
        // A new window holds no response, while the server and its request count carry over, hence
        // the comparison with the count before.
        window = std::make_unique<TFrmMain>();
        window->show();
        server.respondWith(Ok(kPage));
        setUrl(server.url("/first"));
        const size_t before = server.requests().size();
        // HTML is already the current entry of a new window, yet picking it must send: a pick
        // counts even when the index stays the same.
        pick(type);
        EXPECT_EQ(server.requests().size(), before + 1) << type;
        EXPECT_EQ(window->html(), kPage) << type;
        const QString expected = type == kHtml ? AnsiToQString(kPage) : kPagePlainText;
        EXPECT_EQ(window->mmoHtml->toPlainText(), expected) << type;
    }
}

TEST_F(ResultTypes, OfflinePageWithNothingHeldSendsThenRendersWhileTheListReadsHtml)
{
    server.respondWith(Ok(kPage));
    setUrl(server.url("/offline"));
    pick(kOfflinePage);

    EXPECT_EQ(server.requests().size(), 1u);
    // The send leaves the list and its panel at HTML while the browser shows the page. With a
    // response already held, the list stays at the offline entry instead.
    EXPECT_EQ(window->cbbResultType->currentIndex(), kHtml);
    EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("HTML"));
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("离线网页加载完毕"));
    EXPECT_TRUE(browserInFront());
    EXPECT_EQ(InnerText(window->wb1->page()), QStringLiteral("Title\n\none two"));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(ResultTypes, OfflinePageOfAHeldResponseSendsNothing)
{
    sendOnce();
    pick(kOfflinePage);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(window->cbbResultType->currentIndex(), kOfflinePage);
    EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("离线网页"));
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("离线网页加载完毕"));
    EXPECT_TRUE(browserInFront());

    pick(kHtml);
    EXPECT_FALSE(window->wb1->isVisible());
    EXPECT_EQ(shownHtml(), kPage);
}

TEST_F(ResultTypes, LivePageSendsNothingThroughTheEngines)
{
    setUrl(server.url("/live"));
    window->mmoHtml->setPlainText(QStringLiteral("kept"));
    pick(kLivePage);
    EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("原始网页"));
    // No response is held afterwards and the text box keeps its content; only the view changes.
    EXPECT_TRUE(window->html().empty());
    EXPECT_EQ(shownHtml(), "kept");
}

TEST_F(ResultTypes, SettingTheIndexFromCodeRunsNothing)
{
    server.respondWith(Ok(kPage));
    setUrl(server.url("/none"));
    window->cbbResultType->setCurrentIndex(kPlainText);
    window->cbbResultType->setCurrentIndex(kOfflinePage);
    // Lets any queued reaction run before its absence is checked.
    QApplication::processEvents();
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_FALSE(window->wb1->isVisible());
}

TEST_F(ResultTypes, TheKeyboardPicksToo)
{
    sendOnce();
    window->cbbResultType->setFocus();
    // On a closed list Down moves straight to the next entry, here from 0 to 1, and counts as a
    // pick by the user.
    QTest::keyClick(window->cbbResultType, Qt::Key_Down);
    EXPECT_EQ(window->cbbResultType->currentIndex(), kPlainText);
    EXPECT_EQ(window->mmoHtml->toPlainText(), kPagePlainText);
}

} // namespace
