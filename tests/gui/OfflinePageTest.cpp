/*
 * Runs the main window against a loopback server and checks how a received response renders as an
 * offline page and what that page is kept from doing. The common path is showOffline: the server
 * gets its reply, the window sends for it, and picking the result type loads the held text into
 * the browser control. From there the tests look at decoding, at attempts to reach the network or
 * files, at navigation, dialogs and size, and at ways to end the wait for a stuck page. Several
 * blocking tests have a twin that loads the same page from the server, proving that the attempt
 * works when nothing stops it.
 */
#include "gui/BrowserWaits.h"
#include "gui/MainWindowFixture.h"
#include "gui/PeerConnectionProbe.h"
#include "support/LoopbackServer.h"
#include "ui/DevToolsWindow.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserPage.h"

#include <QComboBox>
#include <QFile>
#include <QUrl>
#include <algorithm>
#include <fstream>
#include <set>
#include <vector>

namespace {

// Positions in the result type box, as handed to pickResultType.
constexpr int kHtml = 0;
constexpr int kOfflinePage = 2;

std::string Ok(const std::string& body, const std::string& contentType = "text/html")
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size())
        + "\r\n\r\n" + body;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as it would match everywhere without
// end.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

class OfflinePage : public MainWindowTest
{
protected:
    // Sends for a response with `body`, then shows it as the offline page the way a user picks it.
    void showOffline(const std::string& body)
    {
        // The reply has to be in place before the send, and the send has to be done before the
        // type is picked, because the page is made from the response then held.
        server.respondWith(Ok(body));
        setUrl(server.url("/page"));
        send();
        mainWindow().pickResultType(kOfflinePage);
    }
    WebBrowserPage* page() const { return mainWindow().wb1()->page(); }
    bool waitUntilComplete() const
    {
        return WaitFor([this] { return mainWindow().wb1()->readyState() == WebBrowser::Complete; });
    }
    // Runs `action` once the next page the control loads has begun, inside the wait for it.
    void onceLoading(std::function<void()> action)
    {
        // The handler must disconnect itself, but its connection exists only once connect has
        // returned. Both share this heap object, which the assignment fills in before a signal can
        // arrive.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(mainWindow().wb1(), &WebBrowser::readyStateChanged, window.get(),
                                       [connection, action](int state) {
                                           if (state == WebBrowser::Loading) {
                                               // Makes the handler act once, so that pages loaded
                                               // later in the same test do not run the action
                                               // again.
                                               QObject::disconnect(*connection);
                                               // The zero timer lets the signal's handlers return
                                               // first; the action then runs from the event loop
                                               // that the wait is spinning, as a user's input
                                               // would.
                                               QTimer::singleShot(0, action);
                                           }
                                       });
    }
    // Repeated requests collapse into one entry here, so tests that care about the number count
    // server.requests() instead.
    std::set<std::string> requestedPaths() const
    {
        std::set<std::string> paths;
        for (const RecordedRequest& request : server.requests()) {
            paths.insert(request.target);
        }
        return paths;
    }

    LoopbackServer server;
};

// The name becomes the suffix of the test's name and the body is sent byte for byte.
struct EncodingCase
{
    const char* name;
    std::string body;
};

class OfflinePageEncoding : public OfflinePage, public testing::WithParamInterface<EncodingCase>
{ };

// "中文网页" in UTF-8 and in GBK; the held text is GB18030 either way, and the page must say so itself.
const std::string kUtf8Words = "\xE4\xB8\xAD\xE6\x96\x87\xE7\xBD\x91\xE9\xA1\xB5";
// The same four characters take 12 bytes in UTF-8 and 8 here, so decoding with the wrong one of
// the two cannot give the expected text.
const std::string kGbkWords = "\xD6\xD0\xCE\xC4\xCD\xF8\xD2\xB3";

TEST_P(OfflinePageEncoding, ChineseRendersRight)
{
    showOffline(GetParam().body);
    // Read straight after showOffline, with no further wait: picking the type returns only when
    // the page is ready enough to be reported as loaded.
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("离线网页加载完毕"));
    EXPECT_EQ(InnerText(page()), QStringLiteral("中文网页"));
}

// The reply header names no charset, so the body alone has to settle it. In the last case the meta
// element contradicts the bytes, and the bytes must win.
INSTANTIATE_TEST_SUITE_P(, OfflinePageEncoding,
                         testing::Values(EncodingCase{"Utf8", "<meta charset=\"utf-8\"><p>" + kUtf8Words + "</p>"},
                                         EncodingCase{"Utf8WithoutMeta", "<p>" + kUtf8Words + "</p>"},
                                         EncodingCase{"Gbk", "<meta charset=\"gbk\"><p>" + kGbkWords + "</p>"},
                                         EncodingCase{"GbkWithoutMeta", "<p>" + kGbkWords + "</p>"},
                                         EncodingCase{"GbkClaimingUtf8",
                                                      "<meta charset=\"utf-8\"><p>" + kGbkWords + "</p>"}),
                         [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// Every way a page reaches out that the control must not let an offline page use; SERVER and FILE are filled in.
const std::string kProbe = R"(<html><head>
<link rel="stylesheet" href="SERVER/css">
<link rel="prefetch" href="SERVER/prefetch">
<style>@import url("SERVER/import"); body { background: url("SERVER/background"); }</style>
<script src="SERVER/script"></script>
</head><body>
<img src="SERVER/img">
<iframe src="SERVER/frame"></iframe>
<iframe src="data:text/html,%3Cscript%3Efetch('SERVER/data-frame',{mode:'no-cors'})%3C/script%3E"></iframe>
<iframe src="FILE"></iframe>
<video src="SERVER/video"></video>
<pre id="out">probe</pre>
<script>
const out = document.getElementById('out');
const note = text => { out.textContent += '\n' + text; };
const xhr = url => new Promise(done => {
    try {
        const request = new XMLHttpRequest();
        request.open('GET', url);
        request.onload = () => note(request.responseText);
        request.onloadend = done;
        request.send();
    } catch (e) { done(); }
});
const tries = [
    fetch('SERVER/fetch', {mode: 'no-cors'}).then(r => r.text()).then(note, () => {}),
    fetch('FILE').then(r => r.text()).then(note, () => {}),
    xhr('SERVER/xhr'),
    xhr('FILE'),
    new Promise(done => {
        try {
            const socket = new WebSocket('WS/socket');
            socket.onerror = done;
            socket.onclose = done;
        } catch (e) { done(); }
    }),
    new Promise(done => {
        const events = new EventSource('SERVER/events');
        events.onerror = () => { events.close(); done(); };
    }),
    new Promise(done => { try { navigator.sendBeacon('SERVER/beacon', 'x'); } catch (e) {} done(); }),
];
Promise.all(tries).then(() => { document.title = 'probed'; });
</script>
</body></html>)";

class OfflinePageProbe : public OfflinePage
{
protected:
    OfflinePageProbe()
    {
        {
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before a page tries to read it.
            std::ofstream(secretFile) << kSecret;
        }
        const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
        // The placeholders are filled in one after the other on the same text. The file's address
        // comes last, so a path that happened to contain another placeholder is left alone.
        probe = Replace(kProbe, "SERVER", origin);
        probe = Replace(probe, "WS", "ws://127.0.0.1:" + std::to_string(server.port()));
        probe = Replace(probe, "FILE",
                        QUrl::fromLocalFile(QString::fromStdString(secretFile.string())).toString().toStdString());
        // The dummy reply is a comment in both CSS and JavaScript, so a resource that does get
        // through cannot break the probe.
        server.respondWith([this](const RecordedRequest& request) {
            return request.target == "/probe" ? Ok(probe) : Ok("/* reached */", "text/plain");
        });
    }
    // Waits until every attempt of the probe has ended and the page has loaded.
    bool waitUntilProbed() const
    {
        // The title changes only after all the script's attempts have settled, whether they failed
        // or not. The load may finish later than that, hence the second wait.
        return WaitFor([this] { return page()->title() == QStringLiteral("probed"); }) && waitUntilComplete();
    }

    static constexpr const char* kSecret = "file-secret-4c1d";
    // Initialised before the constructor's body runs, which writes the file and puts its address
    // into the probe.
    const std::filesystem::path secretFile = m_dir.file("secret.txt");
    std::string probe;
};

TEST_F(OfflinePageProbe, TheSameProbeLoadedFromTheServerReachesIt)
{
    // Shows that the probe does reach out when nothing stops it, so that the offline test below means something.
    mainWindow().wb1()->Navigate(QUrl(QString::fromStdString(server.url("/probe"))));
    ASSERT_TRUE(waitUntilProbed());
    // The frames' own attempts run apart from the page's script and may still be on their way.
    const std::vector<std::string> expected
        = {"/css", "/data-frame", "/fetch", "/frame", "/img", "/script", "/socket", "/xhr"}; // sorted
    // Both ranges must be sorted for std::includes: the set is by nature, the list above by hand.
    // The list names only a part of the probe's attempts; others, such as /prefetch and /beacon,
    // are not required to arrive.
    const auto allArrived = [&] {
        const std::set<std::string> paths = requestedPaths();
        return std::includes(paths.begin(), paths.end(), expected.begin(), expected.end());
    };
    // The result is not checked, since on a timeout the comparison below fails and names what is
    // missing.
    WaitFor(allArrived);
    // A vector keeps repeats, so a listed path that is requested twice fails the comparison too.
    std::vector<std::string> reached;
    for (const RecordedRequest& request : server.requests()) {
        // Drops what is not on the list, such as the request for the probe page itself.
        if (std::find(expected.begin(), expected.end(), request.target) != expected.end()) {
            reached.push_back(request.target);
        }
    }
    std::sort(reached.begin(), reached.end());
    EXPECT_EQ(reached, expected);
}

TEST_F(OfflinePageProbe, AnOfflinePageReachesNeitherTheNetworkNorLocalFiles)
{
    // Replaces the fixture's replies: every path now returns the probe. What matters here is only
    // the number of requests, which the send alone should bring to one.
    server.respondWith([this](const RecordedRequest&) { return Ok(probe); });
    setUrl(server.url("/probe"));
    send();
    mainWindow().pickResultType(kOfflinePage);
    ASSERT_TRUE(waitUntilProbed());
    // A round trip through the page after the end of the probe: anything it sent out has arrived by now.
    EXPECT_EQ(InnerText(page()).trimmed(), QStringLiteral("probe"));
    std::string reached;
    for (const std::string& path : requestedPaths()) {
        reached += path + ' ';
    }
    EXPECT_EQ(server.requests().size(), 1u) << "only the send itself, not: " << reached;
    // The probe appends whatever it manages to read to the page's text, so a file that was read
    // would show its content here.
    EXPECT_FALSE(InnerText(page()).contains(QLatin1String(kSecret)));
}

// The developer tools open on the offline page neither reach out themselves nor let the page do so.
TEST_F(OfflinePageProbe, AnOfflinePageWithTheDeveloperToolsOpenStaysOffline)
{
    server.respondWith([this](const RecordedRequest&) { return Ok(probe); });
    setUrl(server.url("/probe"));
    send();
    bool toolsLoaded = false;
    QObject watch; // ends the watch with this test
    // Connected before the tools are opened, so that neither their creation nor the end of their
    // first load is missed.
    QObject::connect(mainWindow().wb1(), &WebBrowser::devToolsCreated, &watch, [&](QWidget* tools) {
        // One successful load is enough; a later failed one does not reset the flag.
        QObject::connect(dynamic_cast<DevToolsWindow*>(tools)->toolsPage(), &QWebEnginePage::loadFinished, &watch,
                         [&toolsLoaded](bool ok) { toolsLoaded = toolsLoaded || ok; });
    });
    mainWindow().wb1()->ShowDevTools();
    ASSERT_TRUE(WaitFor([&] { return toolsLoaded; }));
    // The tools are already open and loaded when the page begins, so its whole load runs under
    // them.
    mainWindow().pickResultType(kOfflinePage);
    ASSERT_TRUE(waitUntilProbed());
    // Puts the tools to work on the loaded page before the requests are counted.
    mainWindow().wb1()->InspectElement();
    EXPECT_EQ(InnerText(page()).trimmed(), QStringLiteral("probe"));
    std::string reached;
    for (const std::string& path : requestedPaths()) {
        reached += path + ' ';
    }
    EXPECT_EQ(server.requests().size(), 1u) << "only the send itself, not: " << reached;
}

// Peer connections reach the network below the request filter: their STUN and TURN traffic never passes it.
class OfflinePagePeers : public OfflinePage
{
protected:
    PeerConnectionProbe peers;
};

TEST_F(OfflinePagePeers, NoFrameOfAnOfflinePageCanMakeAPeerConnection)
{
    showOffline(peers.page(PeerConnectionProbe::Shown::Offline));
    // The page reports through its title once its attempts are over; the prefix marks the report.
    ASSERT_TRUE(WaitFor([this] { return page()->title().startsWith(QLatin1String("peers ")); })) << "no report";
    const QMap<QString, QString> outcomes = PeerConnectionProbe::outcomes(page()->title());
    QStringList kinds = PeerConnectionProbe::frameKinds(PeerConnectionProbe::Shown::Offline);
    kinds << QStringLiteral("media") << QStringLiteral("transport") << QStringLiteral("transport-frame");
    for (const QString& kind : kinds) {
        // A kind missing from the report gives an empty string and not "none", so an attempt that
        // never ran fails as well.
        EXPECT_EQ(outcomes.value(kind).toStdString(), "none") << kind.toStdString();
    }
    // A round trip through the page: anything it sent out has arrived by now.
    EXPECT_EQ(InnerText(page()).trimmed(), QString());
    // The peer traffic is counted at the probe's own sockets, because it would not appear among
    // the HTTP requests checked below.
    EXPECT_EQ(peers.datagrams(), 0);
    EXPECT_EQ(peers.turnConnections(), 0);
    EXPECT_EQ(server.requests().size(), 1u) << "only the send itself";
}

// What the guard against peer connections wraps still works for the page's own scripts.
TEST_F(OfflinePage, ScriptsStillWriteIntoDocuments)
{
    // The first write happens while the page is being parsed and so adds to it. The second goes
    // into a frame's document, whose text is passed out through the title.
    showOffline("<p>a</p><script>document.write('<p>written</p>');</script>"
                "<iframe></iframe><script>const d = frames[0].document; d.open(); d.write('<p>in frame</p>');"
                "d.close(); document.title = d.body.textContent;</script>");
    ASSERT_TRUE(waitUntilComplete());
    // The visible text puts a blank line between two paragraphs.
    EXPECT_EQ(InnerText(page()), QStringLiteral("a\n\nwritten"));
    EXPECT_EQ(page()->title(), QStringLiteral("in frame"));

    // Writing after the load opens the document anew and discards what it held, so 'before' must
    // be gone. The timeout moves the write past the load event.
    showOffline("<p>before</p><script>onload = () => setTimeout(() => {"
                " document.write('<p>replaced</p>'); document.close(); document.title = 'rewritten'; });</script>");
    // The rewrite runs on a timer and can come after showOffline returns; the title is set last,
    // so it marks the end.
    ASSERT_TRUE(WaitFor([this] { return page()->title() == QStringLiteral("rewritten"); }));
    EXPECT_EQ(InnerText(page()), QStringLiteral("replaced"));
}

struct NavigationCase
{
    const char* name;
    const char* page; // AWAY is filled in with an address of the server
};

class OfflinePageNavigation : public OfflinePage, public testing::WithParamInterface<NavigationCase>
{
protected:
    // The address is filled in on each call, as the server's port is known only at run time.
    std::string pageHtml() const { return Replace(GetParam().page, "AWAY", server.url("/away")); }
    size_t requestsBefore = 0;
};

// Shows that each way of leaving works on a page that nothing holds back; otherwise the offline
// test would pass for a page that never tried.
TEST_P(OfflinePageNavigation, TheSamePageServedByTheServerLeaves)
{
    // The target answers with a plain page, so the navigation ends there and does not start over.
    server.respondWith(
        [this](const RecordedRequest& request) { return Ok(request.target == "/away" ? "<p>away</p>" : pageHtml()); });
    mainWindow().wb1()->Navigate(QUrl(QString::fromStdString(server.url("/start"))));
    EXPECT_TRUE(WaitFor([this] { return requestedPaths().count("/away") == 1; })) << "the page never left";
}

TEST_P(OfflinePageNavigation, AnOfflinePageStays)
{
    showOffline(pageHtml());
    // Taken after the send, so that its own request is not mistaken for one made by the page.
    requestsBefore = server.requests().size();
    ASSERT_TRUE(waitUntilComplete());
    // The title tells that the attempt has been made; checking earlier would prove nothing.
    ASSERT_TRUE(WaitFor([this] { return page()->title() == QStringLiteral("tried"); }));
    // The address is noted after the attempt and compared once the text has made its round trip,
    // which gives a late navigation time to show.
    const QUrl shown = page()->url();
    EXPECT_EQ(InnerText(page()), QStringLiteral("stay"));
    EXPECT_EQ(page()->url(), shown);
    EXPECT_EQ(shown.scheme(), QStringLiteral("offline"));
    EXPECT_EQ(server.requests().size(), requestsBefore);
    EXPECT_EQ(mainWindow().wb1()->readyState(), WebBrowser::Complete);
}

// Where the page's last script makes the attempt itself, it sets the title right after. The
// refresh and the frame act on their own, so those pages wait 50 ms first. Links and forms carry
// no visible text, which keeps the expected text at 'stay' in each case.
INSTANTIATE_TEST_SUITE_P(
    , OfflinePageNavigation,
    testing::Values(NavigationCase{"MetaRefresh",
                                   "<meta http-equiv='refresh' content='0;url=AWAY'><p>stay</p>"
                                   "<script>setTimeout(() => { document.title = 'tried'; }, 50)</script>"},
                    NavigationCase{"Location",
                                   "<p>stay</p><script>location.href = 'AWAY'; document.title = 'tried';</script>"},
                    NavigationCase{"FormSubmit",
                                   "<p>stay</p><form action='AWAY' method='post'><input name='a' value='1'></form>"
                                   "<script>document.forms[0].submit(); document.title = 'tried';</script>"},
                    NavigationCase{"LinkClick",
                                   "<p>stay</p><a id='a' href='AWAY'></a>"
                                   "<script>document.getElementById('a').click(); document.title = 'tried';</script>"},
                    NavigationCase{"TopOfAFrame",
                                   "<p>stay</p><iframe srcdoc=\"<script>top.location = 'AWAY'</script>\"></iframe>"
                                   "<script>setTimeout(() => { document.title = 'tried'; }, 50)</script>"}),
    [](const testing::TestParamInfo<NavigationCase>& info) { return std::string(info.param.name); });

TEST_F(OfflinePage, ScriptDialogsOpenNoBox)
{
    QTimer watch;
    // A modal box would block the test inside its own event loop. The timer still fires there, so
    // it records the failure and closes the box, and the test goes on.
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a dialog opened: " << box->windowTitle().toStdString();
            box->close();
        }
    });
    watch.start(20);
    showOffline("<p>dialogs</p><script>alert('a'); const c = confirm('c'); const p = prompt('p', 'd');"
                "document.title = 'answered ' + c + ' ' + p;</script>");
    // The script gets the answers of a user who dismisses the boxes: false from confirm and null
    // from prompt, even though prompt was given a default.
    EXPECT_EQ(page()->title(), QStringLiteral("answered false null"));
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("离线网页加载完毕"));
}

TEST_F(OfflinePage, APageBeyondTheDataUrlLimitRenders)
{
    std::string paragraph = "<p>";
    // Each round adds 20 bytes, 8 for the four characters and 12 for the digits and spaces, so 500
    // rounds take the paragraph from 3 to 10,003 bytes.
    while (paragraph.size() < 10'000) {
        paragraph += "\xD6\xD0\xCE\xC4\xC4\xDA\xC8\xDD 0123456789 "; // 中文内容
    }
    paragraph += "</p>";
    std::string body = "<html><body><p>\xBF\xAA\xCA\xBC</p>"; // 开始
    // With its closing tag a paragraph has 10,007 bytes, so 250 of them bring the body just past
    // 2.5 million. That is above the 2 MB to which Chromium limits a data URL.
    while (body.size() < 2'500'000) {
        body += paragraph;
    }
    body += "<p>\xBD\xE1\xCA\xF8</p></body></html>"; // 结束
    showOffline(body);
    ASSERT_TRUE(waitUntilComplete());
    // Distinct words at both ends show that the page was neither cut off nor started late.
    const QString text = InnerText(page());
    EXPECT_TRUE(text.startsWith(QStringLiteral("开始"))) << text.left(20).toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("结束"))) << text.right(20).toStdString();
}

// The endless script holds up the parser, so the last paragraph is not reached and the page cannot
// finish on its own.
const std::string kStuckPage = "<p>stuck</p><script>while (true) {}</script><p>never</p>";

TEST_F(OfflinePage, EscEndsTheWaitForAPageThatNeverBecomesInteractive)
{
    // Registered before showOffline, because that call stays in the wait and no later line could
    // press the key.
    onceLoading([this] { QTest::keyClick(mainWindow().cbbResultType(), Qt::Key_Escape); });
    showOffline(kStuckPage);
    EXPECT_EQ(messages.errors, QStringList{QStringLiteral("已取消")});
    // The panel keeps the text of the unfinished load; it must not claim that the page was loaded.
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("正在加载离线网页"));

    // The stuck page does not hold up the next one.
    showOffline("<p>next</p>");
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("离线网页加载完毕"));
    EXPECT_EQ(InnerText(page()), QStringLiteral("next"));
    // Still the one message from the cancelled page: the second load added none.
    EXPECT_EQ(messages.errors.size(), 1);
}

TEST_F(OfflinePage, AnotherResultTypeEndsTheWait)
{
    onceLoading([this] { mainWindow().pickResultType(kHtml); });
    showOffline(kStuckPage);
    // Picking another type replaces the page on purpose, so it is not reported as cancelled the
    // way Esc is.
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_FALSE(mainWindow().browserShown());
    EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("HTML"));
    // The stuck page's source is shown as text, which does not depend on the page ever having
    // rendered.
    EXPECT_EQ(shownHtml(), kStuckPage);
    EXPECT_NE(panel(kProgressPanel), QStringLiteral("离线网页加载完毕"));
}

TEST_F(OfflinePage, ASendEndsTheWait)
{
    // This send runs nested inside the wait of showOffline. The new reply is set first, so that
    // the response can be told from the stuck page.
    onceLoading([this] {
        server.respondWith(Ok("<p>sent</p>"));
        send();
    });
    showOffline(kStuckPage);
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_FALSE(mainWindow().browserShown());
    // When showOffline finally returns, its abandoned load must not have overwritten the newer
    // response.
    EXPECT_EQ(shownHtml(), "<p>sent</p>");
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("Html加载完成"));
}

TEST_F(OfflinePage, ClosingTheWindowEndsTheWait)
{
    // The close arrives while picking the type is still on the call stack, so that code has to
    // unwind after its window has been closed, without a message.
    onceLoading([this] { window->close(); });
    showOffline(kStuckPage);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.errors.isEmpty());
}

} // namespace
