// TFrmMain (app/untFrmMain.cpp and its MainWindow*.cpp) is covered across MainWindow*Test.cpp, ResultTypesTest.cpp
// and OfflinePageTest.cpp; this file: the live page view.
#include "gui/BrowserWaits.h"
#include "gui/MainWindowFixture.h"
#include "gui/PeerConnectionProbe.h"
#include "net/Tinyproxy.h"
#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "support/LoopbackServer.h"
#include "ui/InternetSettings.h"
#include "ui/SettingsKeys.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserEngineSwitches.h"
#include "ui/WebBrowserPage.h"

#include <QCheckBox>
#include <QNetworkCookie>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <algorithm>
#include <cstdlib>

namespace {

namespace K = SettingsKeys;

// Rows of the result type list, counted from 0. pickResultType takes a row and not a caption, so a
// change in the order of that list has to be repeated here.
constexpr int kHtml = 0;
constexpr int kLivePage = 3;

// Builds the response as raw text. The length is counted in bytes, so "<p>live</p>" gives
// Content-Length: 11. Each line in extraHeaders must bring its own "\r\n", since Content-Length is
// appended straight after it; the empty default adds nothing.
std::string Ok(const std::string& body, const std::string& extraHeaders = std::string())
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" + extraHeaders
        + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Tells the requests of the program's own engines from the browser's, which reach the same server.
// A User-Agent row in the header table changes what the browser sends, so the answer holds only
// while no such row imitates the prefix.
bool FromAnEngine(const RecordedRequest& request)
{
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "X Pollinator/1" does not count.
    return request.header("User-Agent").rfind("Pollinator/", 0) == 0;
}

// Tests look at a live page from two sides: the requests the loopback server recorded, and the
// panels, messages and browser of the window. A test prepares the server's answer and the header
// rows first, calls openLive, then reads both sides.
class LivePage : public MainWindowTest
{
protected:
    // The answer for tests that don't care about the body. A later respondWith replaces it, and
    // has to come before the page is opened.
    LivePage() { server.respondWith(Ok("<p>live</p>")); }

    // The address must be in its box before the pick, because the pick is made with the Return key
    // and runs the result type handler. Many tests look up the request straight after this call,
    // so they depend on it having been recorded by the time the handler returns.
    void openLive(const std::string& path)
    {
        setUrl(server.url(path));
        mainWindow().pickResultType(kLivePage);
    }
    // The browser's requests for `path` (not its own extras, such as the icon).
    std::vector<RecordedRequest> requestsFor(const std::string& path) const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : server.requests()) {
            if (request.target == path) {
                found.push_back(request);
            }
        }
        return found;
    }
    // A count other than one fails the test without ending it. An empty record is then returned,
    // so the caller's checks still run and front() is never called on an empty vector.
    RecordedRequest onlyRequestFor(const std::string& path) const
    {
        const std::vector<RecordedRequest> found = requestsFor(path);
        EXPECT_EQ(found.size(), 1u) << path;
        return found.empty() ? RecordedRequest() : found.front();
    }
    // The Cookie header the control's next request to `host` carries (the test's host rules pin every name to the
    // loopback server).
    std::string cookieHeaderAt(const std::string& host)
    {
        // Each probe gets a path of its own ("/cookie-probe-1", then "/cookie-probe-2"), so
        // onlyRequestFor still finds exactly one request when a test probes several hosts.
        const std::string path = "/cookie-probe-" + std::to_string(++m_probes);
        // Navigates the control directly, without the result type handler, so the probe itself
        // neither clears cookies nor hands any over. The host in the address decides which cookies
        // apply.
        mainWindow().wb1()->Navigate(
            QUrl(QString::fromStdString("http://" + host + ":" + std::to_string(server.port()) + path)));
        // A completed load means the request has already reached the server, so the lookup below
        // cannot come too early.
        EXPECT_TRUE(WaitFor([this] { return mainWindow().wb1()->readyState() == WebBrowser::Complete; }));
        return onlyRequestFor(path).header("Cookie");
    }
    // Panels change as browser events arrive, so the text is polled. The result has to be checked
    // by the caller; nothing fails in here.
    bool waitForPanel(MainStatusPanel index, const QString& text) const
    {
        return WaitFor([&] { return panel(index) == text; });
    }
    // Being visible is not enough: Qt paints siblings in child order, so the last child of pnlBot
    // lies on top. browserShown() is tested first, so wb1(), which loads the control on demand, is
    // not called while the browser is hidden.
    bool browserInFront() const
    {
        return mainWindow().browserShown() && mainWindow().pnlBot()->children().last() == mainWindow().wb1();
    }

    // Holds the requests of engines and browser alike. googletest builds a new fixture for each
    // test, so the record and the probe counter start afresh.
    LoopbackServer server;
    int m_probes = 0;
};

// The two addresses answer with different bodies, "held" and "live", so each check can tell whose
// content it sees.
TEST_F(LivePage, TheBrowserFetchesItselfAndTheHeldResponseStays)
{
    server.respondWith(Ok("<p>held</p>"));
    setUrl(server.url("/held"));
    send();
    ASSERT_EQ(mainWindow().heldHtml(), "<p>held</p>");
    // Copied before the live page opens, to be compared with what the window shows afterwards.
    const QString headers = mainWindow().responseHeadersText();
    server.respondWith(Ok("<p>live</p>"));

    openLive("/live");

    EXPECT_EQ(mainWindow().heldHtml(), "<p>held</p>");
    EXPECT_EQ(shownHtml(), "<p>held</p>");
    EXPECT_EQ(mainWindow().responseHeadersText(), headers);
    EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("原始网页"));
    // Nothing of the held response; as root, the note that the browser runs without its sandbox.
    EXPECT_EQ(panel(kStatusPanel),
              BrowserSandboxDisabledForRoot() ? QString::fromUtf8(kBrowserSandboxOffNote) : QString());
    EXPECT_TRUE(browserInFront());
    EXPECT_TRUE(waitForPanel(kProgressPanel, QStringLiteral("原始网页加载完毕")))
        << panel(kProgressPanel).toStdString();
    EXPECT_EQ(InnerText(mainWindow().wb1()->page()), QStringLiteral("live"));
    const RecordedRequest live = onlyRequestFor("/live");
    EXPECT_FALSE(FromAnEngine(live)) << live.header("User-Agent");
    // Counts over all paths, not just "/live". The send of "/held" accounts for the one engine
    // request, so opening the live page must have added none.
    size_t fromEngines = 0;
    for (const RecordedRequest& request : server.requests()) {
        fromEngines += FromAnEngine(request) ? 1 : 0;
    }
    EXPECT_EQ(fromEngines, 1u) << "only the send before";
    EXPECT_EQ(mainWindow().wb1()->page()->history()->count(), 1) << "the live page leaves no history entry";
    EXPECT_TRUE(messages.errors.isEmpty());
}

// The data is what the user types, in Unicode; the body is the bytes expected at the server. The
// name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct MethodCase
{
    const char* name;
    const char* method;
    QString data;
    std::string body; // on the wire, GB18030
};

class LivePageMethod : public LivePage, public testing::WithParamInterface<MethodCase>
{ };

TEST_P(LivePageMethod, PostDataGoesOutOnlyWithPost)
{
    const MethodCase& c = GetParam();
    // Typed for GET as well, so that case shows the data being held back and not merely absent.
    mainWindow().typePostData(c.data);
    selectMethod(c.method);
    openLive("/method");

    const RecordedRequest request = onlyRequestFor("/method");
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.body, c.body);
    // An empty POST still announces itself: Content-Length is "0" and the form type is sent. For
    // "name=中文&x=1" the length is 13, as each Chinese character takes two bytes in GB18030; UTF-8
    // would make it 15.
    if (request.method == "POST") {
        EXPECT_EQ(request.header("Content-Length"), std::to_string(c.body.size()));
        EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    } else {
        EXPECT_EQ(request.headerCount("Content-Length"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(, LivePageMethod,
                         testing::Values(MethodCase{"Get", "GET", QStringLiteral("a=1"), ""},
                                         MethodCase{"Post", "POST", QStringLiteral("name=中文&x=1"),
                                                    "name=\xD6\xD0\xCE\xC4&x=1"},
                                         MethodCase{"EmptyPost", "POST", QString(), ""}),
                         [](const testing::TestParamInfo<MethodCase>& info) { return std::string(info.param.name); });

TEST_F(LivePage, TheTableRowsAndTheCookieRowReachTheWire)
{
    mainWindow().appendHeaderRow("X-First", "1");
    mainWindow().appendHeaderRow("Accept", "text/x-test");
    mainWindow().appendHeaderRow("User-Agent", "RowAgent/1.0");
    mainWindow().appendHeaderRow("Cookie", "a=1; b=2");
    // A row without a value is left out of the request altogether, and no message is shown about
    // it.
    mainWindow().appendHeaderRow("X-Empty", "");
    mainWindow().appendHeaderRow("X-Second", "\xD6\xD0\xCE\xC4");
    openLive("/rows");

    const RecordedRequest request = onlyRequestFor("/rows");
    EXPECT_EQ(request.header("X-First"), "1");
    EXPECT_EQ(request.header("X-Second"), "\xD6\xD0\xCE\xC4");
    // Rows keep their table order on the wire. The leading "\r\n" ties each match to the start of
    // a header line. find() gives npos, the largest value, for a missing X-Second, so the value
    // check above is needed as well.
    EXPECT_LT(request.raw.find("\r\nX-First: 1\r\n"), request.raw.find("\r\nX-Second: "));
    EXPECT_EQ(request.header("Accept"), "text/x-test");
    EXPECT_EQ(request.header("User-Agent"), "RowAgent/1.0");
    EXPECT_EQ(request.header("Cookie"), "a=1; b=2");
    EXPECT_EQ(request.headerCount("X-Empty"), 0u);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(LivePage, ASecondLivePageIsNotServedFromTheCache)
{
    // Fresh for an hour and with a validator: a cache in use would show either as a missing second
    // request or as one carrying If-None-Match.
    server.respondWith(Ok("<p>cacheable</p>", "Cache-Control: max-age=3600\r\nETag: \"v1\"\r\n"));
    openLive("/cached");
    mainWindow().pickResultType(kHtml);
    mainWindow().pickResultType(kLivePage);

    std::vector<RecordedRequest> requests = requestsFor("/cached");
    // Switching between the views can also bring engine requests for this path; only the browser's
    // two fetches are counted.
    requests.erase(std::remove_if(requests.begin(), requests.end(), FromAnEngine), requests.end());
    // Has to stop the test on failure, because requests[1] is read next.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].headerCount("If-None-Match"), 0u);
}

// The value would end its own line and start a second header, X-Injected. The whole page is
// refused, not just the row, and the error names the header without repeating its value.
TEST_F(LivePage, ARowThatWouldSplitTheRequestIsRefusedAndNothingIsNavigated)
{
    mainWindow().appendHeaderRow("X-Bad", "a\r\nX-Injected: 1");
    // A marker: if it is still there afterwards, the refused page never got as far as writing its
    // progress.
    mainWindow().setStatusPanelText(kProgressPanel, QStringLiteral("before"));
    openLive("/refused");

    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(messages.errors.front(), QStringLiteral("请求头的值含有不允许的字符(回车、换行或空字符): X-Bad"));
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("before"));
    EXPECT_FALSE(mainWindow().browserShown());
    EXPECT_TRUE(server.requests().empty());
}

// Refusal is kept for rows that would break the request; these only lead to one message naming
// them all. Host comes from the address instead of the row, and of two rows with the same name the
// last is sent, so the first is lost.
TEST_F(LivePage, RowsTheBrowserWillNotSendAreNamedAndThePageStillLoads)
{
    mainWindow().appendHeaderRow("Host", "example.test");
    mainWindow().appendHeaderRow("Proxy-Connection", "keep-alive");
    mainWindow().appendHeaderRow("Referer", "http://example.test/");
    mainWindow().appendHeaderRow("X-Dup", "first");
    mainWindow().appendHeaderRow("X-Dup", "last");
    openLive("/named");

    ASSERT_EQ(messages.messages.size(), 1);
    const QString told = messages.messages.front();
    for (const char* name : {"Host", "Proxy-Connection", "Referer", "X-Dup"}) {
        EXPECT_TRUE(told.contains(QLatin1String(name))) << name << ": " << told.toStdString();
    }
    const RecordedRequest request = onlyRequestFor("/named");
    EXPECT_EQ(request.header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(request.header("X-Dup"), "last");
    EXPECT_TRUE(waitForPanel(kProgressPanel, QStringLiteral("原始网页加载完毕")));
}

TEST_F(LivePage, ABlankUrlIsNavigatedWhileTheCookieStepsDoNothing)
{
    const QUrl elsewhere(QStringLiteral("http://kept.test/"));
    // Stored for another host than the one in the row's test, so a clearing of the store would
    // show even though no page of that host is opened.
    mainWindow().wb1()->profile()->cookieStore()->setCookie(QNetworkCookie("kept", "1"), elsewhere);
    mainWindow().appendHeaderRow("Cookie", "a=1");
    // Blanks only: the navigation is still tried and reports its error, but there is no address
    // for which cookies could be deleted or stored.
    setUrl("   ");
    mainWindow().pickResultType(kLivePage);

    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors.front().startsWith(QStringLiteral("无法打开网址")))
        << messages.errors.front().toStdString();
    EXPECT_EQ(cookieHeaderAt("kept.test"), "kept=1") << "nothing cleared";
    EXPECT_EQ(cookieHeaderAt("127.0.0.1"), "") << "nothing handed over";
}

TEST_F(LivePage, TheCookieRowIsHandedToTheStoreForTheTrimmedUrlAfterEveryOtherCookieIsDeleted)
{
    mainWindow().wb1()->profile()->cookieStore()->setCookie(QNetworkCookie("old", "1"),
                                                            QUrl(QStringLiteral("http://old.test/")));
    // Proves that the cookie really got into the store. Without this, the empty result at the end
    // would also appear if it had never been there.
    ASSERT_EQ(cookieHeaderAt("old.test"), "old=1");
    mainWindow().appendHeaderRow("Cookie", "a=1; b=2;c=3");
    // The blanks around the address must not keep the cookies from being stored for its host.
    mainWindow().edtUrl()->setText(QStringLiteral("  ") + QString::fromStdString(server.url("/cookies"))
                                   + QStringLiteral(" "));
    mainWindow().pickResultType(kLivePage);

    // "b=2;c=3" is one piece: a cookie b=2 with an attribute the store ignores.
    EXPECT_EQ(onlyRequestFor("/cookies").header("Cookie"), "a=1; b=2");
    // With the row gone, the Cookie header of the next probe can come only from the store.
    mainWindow().lvwHeaders()->DeleteHeader("Cookie");
    EXPECT_EQ(cookieHeaderAt("127.0.0.1"), "a=1; b=2") << "the store's own, without the row";
    EXPECT_EQ(cookieHeaderAt("old.test"), "") << "deleted before the hand-over";
}

// The wire and the named pieces are separate expectations: a piece can be sent in a changed form
// and still be named, as " b=2" is sent as "b=2". An empty list means that no such message is
// expected.
struct CookieRowCase
{
    const char* name;
    std::string row;
    std::string wire; // the live page's Cookie header
    std::vector<std::string> named; // the pieces the message names, control bytes written as \xNN
};

class LivePageCookieRow : public LivePage, public testing::WithParamInterface<CookieRowCase>
{ };

TEST_P(LivePageCookieRow, CarriesWhatTheStoreHoldsAndNamesTheRest)
{
    const CookieRowCase& c = GetParam();
    mainWindow().lvwHeaders()->append("Cookie", c.row);
    openLive("/cookie-row");

    EXPECT_EQ(onlyRequestFor("/cookie-row").header("Cookie"), c.wire);
    const QString told = messages.messages.isEmpty() ? QString() : messages.messages.front();
    // Stays empty when there is no message or the first one has another opening, so cases
    // expecting no pieces pass then. Otherwise each line after the opening is one piece, turned
    // back into GB18030 bytes for the comparison.
    std::vector<std::string> named;
    const QString intro = QStringLiteral("Cookie 行中的以下各项, 原始网页的请求不能照原样发送:\r\n");
    if (told.startsWith(intro)) {
        for (const QString& line : told.mid(intro.size()).split(QStringLiteral("\r\n"))) {
            named.push_back(QStringToAnsi(line));
        }
    }
    EXPECT_EQ(named, c.named) << told.toStdString();
}

// "中文" in GB18030.
const std::string kChinese = "\xD6\xD0\xCE\xC4";

// Pieces are parted by "; ", so a semicolon without a blank stays inside its piece. "AsReported"
// thus has five pieces, of which only a=1 is sent and four are named. When no piece can be stored,
// the row goes out as written and nothing is named. Of two equal names the later wins: "a=1; b=2;
// a=3" becomes "b=2; a=3". The literals are broken after \x01 because a following "e" would be
// read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    , LivePageCookieRow,
    testing::Values(
        CookieRowCase{"AsReported",
                      "b=\"x;y\"; d=\x01"
                      "e; =nameless; f; a=1",
                      "a=1",
                      {"b=\"x;y\"", "d=\\x01e", "=nameless", "f"}},
        CookieRowCase{"NothingTheStoreCanHold", "b=\"x;y\"; f", "b=\"x;y\"; f", {}},
        CookieRowCase{"OnlyControlBytes",
                      "d=\x01"
                      "e; =v",
                      "d=\x01"
                      "e; =v",
                      {}},
        CookieRowCase{"QuotesClosedBeforeTheSemicolon", "q=\"x\";y", "q=\"x\"", {"q=\"x\";y"}},
        CookieRowCase{"Plain", "a=1; b=2", "a=1; b=2", {}}, CookieRowCase{"QuotedValue", "q=\"x y\"", "q=\"x y\"", {}},
        CookieRowCase{"EqualsInValue", "t=a=b==", "t=a=b==", {}}, CookieRowCase{"EmptyValue", "e=; a=1", "e=; a=1", {}},
        CookieRowCase{"Valueless", "f; a=1", "a=1", {"f"}}, CookieRowCase{"Nameless", "=v; a=1", "a=1", {"=v"}},
        CookieRowCase{"ControlBytes", "c=\x7f; d=1\x02; a=1", "a=1", {"c=\\x7f", "d=1\\x02"}},
        CookieRowCase{"TabInValue", "t=a\tb", "t=a\tb", {}}, CookieRowCase{"SpacesInside", "s=a b", "s=a b", {}},
        CookieRowCase{"SpacesAround", "s= a ;x", "s=a", {"s= a ;x"}},
        CookieRowCase{"BlankBeforeName", "a=1;  b=2", "a=1; b=2", {" b=2"}},
        CookieRowCase{"AttributesAfterThePair", "a=1;b=2;c=3", "a=1", {"a=1;b=2;c=3"}},
        CookieRowCase{"SameNameTwice", "a=1; b=2; a=3", "b=2; a=3", {"a=1"}},
        CookieRowCase{
            "NonAscii", "n=" + kChinese + "; " + kChinese + "=v", "n=" + kChinese + "; " + kChinese + "=v", {}},
        CookieRowCase{"EndsWithSemicolon", "a=1;", "a=1", {}}),
    [](const testing::TestParamInfo<CookieRowCase>& info) { return std::string(info.param.name); });

TEST_F(LivePage, OnlyDocumentsWithAnAddressReportCompletion)
{
    // Set by hand, so that any completion report for about:blank would overwrite it.
    mainWindow().setStatusPanelText(kProgressPanel, QStringLiteral("正在打开原始网址"));
    mainWindow().wb1()->Navigate(QUrl(QStringLiteral("about:blank")));
    ASSERT_TRUE(WaitFor([this] { return mainWindow().wb1()->readyState() == WebBrowser::Complete; }));
    Evaluate(mainWindow().wb1()->page(), QStringLiteral("1"));
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("正在打开原始网址"));

    server.respondWith([](const RecordedRequest& request) {
        return request.target == "/frames" ? Ok("<iframe src='/a'></iframe><iframe src='/b'></iframe>")
                                           : Ok("<p>f</p>");
    });
    // Must listen before the navigation starts, or early signals would be missed.
    QSignalSpy completed(mainWindow().wb1(), &WebBrowser::DocumentComplete);
    mainWindow().wb1()->Navigate(QUrl(QString::fromStdString(server.url("/frames"))));
    // One completion for the outer page and one for each of its two frames.
    EXPECT_TRUE(WaitFor([&] { return completed.count() >= 3; })) << completed.count();
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("原始网页加载完毕"));
    // The two entries are about:blank and "/frames"; the first loads of the frames add none.
    EXPECT_EQ(mainWindow().wb1()->page()->history()->count(), 2)
        << "a navigation of the program's own keeps its history";
}

// The probe the offline page may not run: here every frame makes its peer connection, and they gather candidates
// (the TURN server over TCP is reached), but none sends UDP of its own past the proxy (here: none at all).
TEST_F(LivePage, PeerConnectionsOfALivePageSendNoUdp)
{
    PeerConnectionProbe peers;
    server.respondWith(Ok(peers.page(PeerConnectionProbe::Shown::Live)));
    openLive("/peers");
    // The page reports through its title, and the "peers " prefix shows that the outcomes are
    // there to be read.
    ASSERT_TRUE(WaitFor([this] { return mainWindow().wb1()->page()->title().startsWith(QLatin1String("peers ")); }));
    const QMap<QString, QString> outcomes = PeerConnectionProbe::outcomes(mainWindow().wb1()->page()->title());
    for (const QString& kind : PeerConnectionProbe::frameKinds(PeerConnectionProbe::Shown::Live)) {
        // A kind missing from the title yields an empty string, so it fails here under its own
        // name.
        EXPECT_EQ(outcomes.value(kind).toStdString(), "made") << kind.toStdString();
    }
    // Each connection asks its STUN server first; the TURN server is reached once gathering is under way.
    const bool gathered = WaitFor([&] { return peers.turnConnections() > 0; });
    EXPECT_EQ(peers.datagrams(), 0);
    if (!gathered) {
        // Chromium gathers on no interface but loopback, which is all a test namespace has.
        GTEST_SKIP() << "no candidates gathered: the machine has no network interface but loopback";
    }
}

// Through a real proxy that asks for credentials, to a name that only the proxy resolves (it hands every request
// to the recording server).
class LivePageProxy : public LivePage
{
protected:
    LivePageProxy()
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied into a string because setenv may invalidate the pointer from getenv. Unset and
        // empty are kept apart, so the destructor can restore either.
        m_oldConfigHome = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_CONFIG_HOME", m_dir.file("config").c_str(), 1);
    }
    ~LivePageProxy() override
    {
        // The window goes first, while the proxy and the configuration folder it ran with are
        // still in place. Both are process-wide and would otherwise carry over into later tests.
        window.reset();
        SetProcessProxy(std::string());
        if (m_oldConfigHome) {
            setenv("XDG_CONFIG_HOME", m_oldConfigHome->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    static void SetUpTestSuite()
    {
        if (!Tinyproxy::installed()) {
            GTEST_SKIP() << "tinyproxy is not installed";
        }
    }
    // Replaces the fixture's window with one that starts from these settings, so it must be called
    // before any rows or addresses are entered. The inner block ends the IniFile's life before the
    // new window is built.
    void startWithProxy(const Tinyproxy& proxy, const std::string& user, const std::string& password, bool use)
    {
        {
            IniFile ini(m_dir.file("pollinator.ini"));
            WriteSetting(ini, K::ProxyServer, "127.0.0.1");
            WriteSetting(ini, K::ProxyPort, std::to_string(proxy.port()));
            WriteSetting(ini, K::ProxyUser, user);
            // Stored in protected form, unlike the other settings, so the window has to recover
            // the password before it can log in.
            WriteSetting(ini, K::ProxyPwd, ProtectText(password));
            WriteSetting(ini, K::UseProxy, use ? "true" : "false");
        }
        window = std::make_unique<TFrmMain>();
        window->show();
        QApplication::processEvents();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(mainWindow().chkUseProxy()->isChecked(), use);
    }
    std::string hiddenUrl(const std::string& path) const
    {
        return "http://nosuch.test:" + std::to_string(server.port()) + path;
    }

    std::optional<std::string> m_oldConfigHome;
};

TEST_F(LivePageProxy, TheLivePageGoesThroughTheProxyWithTheStoredCredentials)
{
    // The proxy passes everything on to the recording server and marks it with "guarded" in Via.
    // Requests without the right login end at the proxy and are never recorded.
    Tinyproxy proxy("Upstream http 127.0.0.1:" + std::to_string(server.port())
                    + "\nViaProxyName \"guarded\"\nBasicAuth alice right-pass\n");
    ASSERT_TRUE(proxy.ready());
    startWithProxy(proxy, "alice", "right-pass", true);
    mainWindow().appendHeaderRow("X-Row", "through");
    setUrl(hiddenUrl("/proxied"));
    mainWindow().pickResultType(kLivePage);

    // Looked up by the full address, because the proxy forwards to another proxy and keeps that
    // form in the request line.
    const std::vector<RecordedRequest> requests = requestsFor(hiddenUrl("/proxied"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].header("Via").find("guarded"), std::string::npos);
    EXPECT_EQ(requests[0].header("X-Row"), "through");
    EXPECT_EQ(InnerText(mainWindow().wb1()->page()), QStringLiteral("live"));
}

TEST_F(LivePageProxy, UntickedTheLivePageGoesDirect)
{
    // No login is demanded here, so a request wrongly sent through this proxy would arrive and
    // give itself away by its Via header.
    Tinyproxy proxy("Upstream http 127.0.0.1:" + std::to_string(server.port()) + "\nViaProxyName \"guarded\"\n");
    ASSERT_TRUE(proxy.ready());
    startWithProxy(proxy, "alice", "right-pass", false);
    setUrl(hiddenUrl("/direct"));
    mainWindow().pickResultType(kLivePage);

    // The test's host rules pin the name to the loopback server.
    const RecordedRequest request = onlyRequestFor("/direct");
    EXPECT_EQ(request.header("Via"), "");
}

} // namespace
