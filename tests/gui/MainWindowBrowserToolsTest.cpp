// The main window's browser tools (app/MainWindowBrowserTools.cpp): the developer tools, the offline page's
// resources and the browser's notes; OfflinePageTest.cpp and MainWindowLivePageTest.cpp cover the pages themselves.
#include "gui/BrowserWaits.h"
#include "gui/MainWindowFixture.h"
#include "platform/IniFile.h"
#include "support/LoopbackServer.h"
#include "ui/BrowserProxyBypass.h"
#include "ui/DevToolsWindow.h"
#include "ui/InternetSettings.h"
#include "ui/SettingsKeys.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserEngineSwitches.h"
#include "ui/WebBrowserPage.h"

#include <QMenu>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <set>

namespace {

namespace K = SettingsKeys;

// Result types as presetResultType and pickResultType take them. A wrong number would bring up
// another view, and the tests below would then check the wrong one.
constexpr int kHtml = 0;
constexpr int kOfflinePage = 2;
constexpr int kLivePage = 3;

// The length is counted from the body's bytes, so a body with zero bytes in it goes out whole:
// kGif gives "Content-Length: 42".
std::string Reply(const std::string& body, const std::string& contentType = "text/html")
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size())
        + "\r\n\r\n" + body;
}

// A picture of one pixel.
const std::string kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,\x00"
                       "\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                       42);

// A page of the server that reaches back to it in every common way.
const std::string kPage = "<html><head><link rel='stylesheet' href='style.css'><script src='script.js'></script>"
                          "</head><body><img src='img/one.gif'><img src='/img/two.gif'><p>page</p>"
                          "<script>fetch('/fetch').catch(() => {});</script></body></html>";

// Serves a small site from a loopback server and drives the window through it. What a page reached
// for is read from the server's record of requests, and whether its script ran is read from the
// page's title.
class BrowserTools : public MainWindowTest
{
protected:
    BrowserTools()
    {
        // The handler answers by target alone, and the first match wins. The picture test looks
        // for ".gif" anywhere in the target, so /img/two.gif and /dir/img/one.gif get the same
        // picture.
        server.respondWith([](const RecordedRequest& request) {
            if (request.target.find(".gif") != std::string::npos) {
                return Reply(kGif, "image/gif");
            }
            // kPage names its stylesheet relative to itself, so a page at /dir/page asks for it
            // here. Asked for at another path, it would get the HTML of the last line.
            if (request.target == "/dir/style.css") {
                return Reply("p { color: red; }", "text/css");
            }
            // The new title is the mark the tests look for: a page titled "script ran" has loaded
            // and run an outside script.
            if (request.target == "/dir/script.js") {
                return Reply("document.title = 'script ran';", "text/javascript");
            }
            // Sends the browser or the window on to another directory, so that a relative link
            // resolves differently against the first address than against the last one.
            if (request.target == "/start") {
                return std::string("HTTP/1.1 302 Found\r\nLocation: /dir/page\r\nContent-Length: 0\r\n\r\n");
            }
            // All other targets, /dir/page and /first among them, get kPage, so a test can make up
            // an address without adding to this handler.
            return Reply(request.target == "/fetch" ? "x" : kPage);
        });
    }

    WebBrowser* wb1() const { return mainWindow().wb1(); }
    // The browser plugin made the tools' window: C++'s cast knows its class, Qt's does not.
    DevToolsWindow* toolsWindow() const { return wb1()->devToolsWindow(); }
    // False when the wait runs out, so callers assert on it before they read the page.
    bool pageComplete() const
    {
        return WaitFor([this] { return wb1()->readyState() == WebBrowser::Complete; });
    }
    // Sends with the HTML view preset and only then turns to the offline page, which is made from
    // the response already held. With page resources off, this costs the server exactly one
    // request, and the tests count on that.
    void showOffline()
    {
        setUrl(server.url("/dir/page"));
        mainWindow().presetResultType(kHtml);
        send();
        mainWindow().pickResultType(kOfflinePage);
    }
    // There is no send here: picking the live page makes the browser fetch the address in the URL
    // box itself. The address has to be set first.
    void showLive(const std::string& url)
    {
        setUrl(url);
        mainWindow().pickResultType(kLivePage);
    }
    // F12 as the user presses it, in the control that has the focus.
    void pressF12In(QWidget* control)
    {
        // A widget gets the keyboard focus only in an active window, so the window is activated
        // first. The events are then processed so that the focus has moved before the key arrives.
        window->activateWindow();
        control->setFocus();
        QApplication::processEvents();
        QTest::keyClick(control, Qt::Key_F12);
    }
    // F12 in the page; answers once the tools' frontend has loaded.
    DevToolsWindow* pressF12()
    {
        // Tools that are already open don't load their frontend again, so no load signal would
        // come and the wait below would run out. A devtools address on their page therefore counts
        // as loaded from the start.
        DevToolsWindow* tools = toolsWindow();
        bool loaded = tools && tools->toolsPage()->url().scheme() == QLatin1String("devtools");
        QObject watch; // ends the watch with this wait
        // Connected before the key is pressed, because the first press is what makes the tools'
        // window. Its load signal is hooked up as soon as the window is announced, so a quick load
        // isn't missed.
        QObject::connect(wb1(), &WebBrowser::devToolsCreated, &watch, [&](QWidget* made) {
            // A failed load leaves the flag as it was, so it neither ends the wait nor undoes an
            // earlier success. `watch` is the context of both connections, so neither can touch
            // `loaded` after this method returns.
            QObject::connect(dynamic_cast<DevToolsWindow*>(made)->toolsPage(), &QWebEnginePage::loadFinished, &watch,
                             [&loaded](bool ok) { loaded = loaded || ok; });
        });
        // The web view hands its focus to an inner widget, and that is where a real key press
        // would arrive. So the key goes to the focus proxy and not to the view.
        pressF12In(wb1()->view()->focusProxy());
        // Asked for again, since the pointer read at the top is null when this press made the
        // window.
        tools = toolsWindow();
        // Null stands for both failures, no tools window and a frontend that didn't load in time.
        // Callers assert on the result before they use it.
        if (!tools || !WaitFor([&] { return loaded; })) {
            return nullptr;
        }
        return tools;
    }
    // A set, so a target asked for twice appears once and count() gives 0 or 1. To learn how many
    // requests there were, use the size of server.requests().
    std::set<std::string> targets() const
    {
        std::set<std::string> seen;
        for (const RecordedRequest& request : server.requests()) {
            seen.insert(request.target);
        }
        return seen;
    }
    // Opens the file anew on each call, so it sees what is on the disk now and not what the window
    // holds. "<absent>" tells a missing key from an empty one.
    std::string iniValue(const SettingKey& key) const
    {
        return IniFile(m_dir.file("pollinator.ini"))
            .ReadString(std::string(key.section), std::string(key.name), "<absent>");
    }
    // Closes the window (which saves its settings), lets `edit` change the settings file, and starts a new one.
    void restartWindow(const std::function<void(IniFile&)>& edit = {})
    {
        // The order matters: the old window has to save and be gone before `edit` runs, or its
        // save could overwrite the edit. Pointers to its widgets or its tools are dead from here
        // on.
        window->close();
        window.reset();
        // The inner scope ends the file object before the new window is made and reads the
        // settings.
        if (edit) {
            IniFile ini(m_dir.file("pollinator.ini"));
            edit(ini);
        }
        window = std::make_unique<TFrmMain>();
        window->show();
        QApplication::processEvents();
    }

    // Outlives a restart of the window, so its record keeps growing through a test. After a
    // restart, compare with a count taken before.
    LoopbackServer server;
};

TEST_F(BrowserTools, F12OpensTheDeveloperToolsForTheOfflineAndTheLivePage)
{
    EXPECT_EQ(mainWindow().mniInspectElement()->shortcut(), QKeySequence(Qt::Key_F12)) << "the menu shows the key";
    EXPECT_TRUE(mainWindow().menu("mniMenu")->actions().contains(mainWindow().mniInspectElement()));

    showOffline();
    ASSERT_TRUE(pageComplete());
    DevToolsWindow* tools = pressF12();
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_TRUE(tools->isWindow());
    EXPECT_EQ(tools->inspectedPage(), wb1()->page());
    EXPECT_EQ(wb1()->page()->devToolsPage(), tools->toolsPage());
    // The one request is the send of showOffline. kPage names a stylesheet, a script and two
    // pictures and calls fetch, and none of these may show up here.
    EXPECT_EQ(server.requests().size(), 1u) << "the offline page and the tools reach nothing";

    showLive(server.url("/dir/page"));
    ASSERT_TRUE(pageComplete());
    // Hidden first, so that the second press has to bring the same window back into view, not
    // merely find it there.
    tools->hide();
    EXPECT_EQ(pressF12(), tools) << "one window, reused";
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(tools->inspectedPage(), wb1()->page());
    // The live page keeps the address it was fetched from, whereas the offline page has a scheme
    // of its own.
    EXPECT_EQ(wb1()->page()->url().scheme(), QStringLiteral("http"));
}

TEST_F(BrowserTools, F12WithTheTextBoxInFrontOpensNothing)
{
    showOffline();
    ASSERT_TRUE(pageComplete());
    mainWindow().pickResultType(kHtml);
    pressF12In(mainWindow().mmoHtml());
    // Read after the key has been handled: the tools aren't even created, and the progress panel
    // tells the user why.
    EXPECT_EQ(toolsWindow(), nullptr);
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("检查元素只用于离线网页和原始网页"));
}

// The same page as an offline page, its resources off, with the tools open from the window before and after.
TEST_F(BrowserTools, AnOfflinePageWithTheToolsOpenStaysOffline)
{
    setUrl(server.url("/dir/page"));
    send();
    mainWindow().pickResultType(kLivePage);
    ASSERT_TRUE(pageComplete());
    // Opens the tools on the live page first, so that they are already attached when the same
    // browser turns to the offline page.
    ASSERT_NE(pressF12(), nullptr);
    // Proves that this page does call its server when it may. Without that, the unchanged count at
    // the end would say nothing.
    ASSERT_TRUE(WaitFor([this] { return targets().count("/fetch") == 1; })) << "the live page reaches out";
    const size_t before = server.requests().size();

    mainWindow().pickResultType(kOfflinePage);
    ASSERT_TRUE(pageComplete());
    wb1()->InspectElement();
    // A round trip through the page: anything it sent out has arrived by now.
    EXPECT_EQ(InnerText(wb1()->page()), QStringLiteral("page"));
    // The live page did run the script, so a title left over from it, or set again by the offline
    // page, would fail here.
    EXPECT_NE(wb1()->page()->title(), QStringLiteral("script ran"));
    EXPECT_EQ(server.requests().size(), before);
}

TEST_F(BrowserTools, TheToolsWindowKeepsItsPlaceThroughTheSettingsFile)
{
    // The value is left, top, width, height: "11,22,640,480" has to come back below as QRect(11,
    // 22, 640, 480).
    restartWindow([](IniFile& ini) { WriteSetting(ini, K::DevToolsGeometry, "11,22,640,480"); });
    // This round never opens the tools, so there is no window to take a place from when it closes.
    // The stored value has to pass through unchanged.
    restartWindow();
    EXPECT_EQ(iniValue(K::DevToolsGeometry), "11,22,640,480") << "a close without the tools keeps their place";

    showOffline();
    ASSERT_TRUE(pageComplete());
    DevToolsWindow* tools = pressF12();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->geometry(), QRect(11, 22, 640, 480));
    // Moved and resized away from the stored place, so the next check can pass only if the close
    // wrote the tools' current geometry.
    tools->setGeometry(QRect(40, 50, 700, 500));
    restartWindow();
    EXPECT_EQ(iniValue(K::DevToolsGeometry), "40,50,700,500");
    EXPECT_EQ(iniValue(K::URL), server.url("/dir/page")) << "written with the window's keys";

    showOffline();
    ASSERT_TRUE(pageComplete());
    // Fetched again because the earlier pointer belonged to the window that restartWindow closed.
    tools = pressF12();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->geometry(), QRect(40, 50, 700, 500));
}

// The page's own context menu opens the same tools, in their saved place.
TEST_F(BrowserTools, ThePagesContextMenuInspectsInTheSavedPlace)
{
    restartWindow([](IniFile& ini) { WriteSetting(ini, K::DevToolsGeometry, "30,40,720,520"); });
    showOffline();
    ASSERT_TRUE(pageComplete());
    // Created without a parent, so no widget deletes the menu and the unique_ptr owns it.
    std::unique_ptr<QMenu> menu(wb1()->createContextMenu(nullptr));
    const QList<QAction*> items = menu->actions();
    // Found by its caption, so other entries may come and go around it. The assert that follows
    // keeps the end iterator from being dereferenced.
    const auto inspect = std::find_if(items.begin(), items.end(),
                                      [](const QAction* item) { return item->text() == QStringLiteral("检查元素"); });
    ASSERT_NE(inspect, items.end());
    (*inspect)->trigger();
    DevToolsWindow* tools = toolsWindow();
    ASSERT_NE(tools, nullptr);
    // Looks at the window alone and so needs no wait: the trigger creates, places and shows it at
    // once, whether or not the frontend has loaded.
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(tools->geometry(), QRect(30, 40, 720, 520));
    EXPECT_EQ(tools->inspectedPage(), wb1()->page());
}

TEST_F(BrowserTools, PageResourcesLoadOnlyWithTheSwitchOn)
{
    EXPECT_FALSE(mainWindow().mniPageResources()->isChecked()) << "off by default";
    showOffline();
    ASSERT_TRUE(pageComplete());
    EXPECT_EQ(InnerText(wb1()->page()), QStringLiteral("page"));
    EXPECT_EQ(server.requests().size(), 1u) << "off: only the send";
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("离线网页加载完毕"));

    // Chosen while the offline page shows, it shows again with its resources.
    mainWindow().chooseSwitch(mainWindow().mniPageResources(), true);
    // The targets as resolved against /dir/page: "style.css" becomes /dir/style.css, while
    // "/img/two.gif" stays as it is. /fetch is left out, so this test doesn't depend on what the
    // page's own fetch does.
    const std::set<std::string> expected = {"/dir/img/one.gif", "/dir/script.js", "/dir/style.css", "/img/two.gif"};
    // std::includes needs both ranges sorted, which std::set provides. Other targets, such as
    // /dir/page from the send, may stand among the expected ones.
    ASSERT_TRUE(WaitFor([&] {
        const std::set<std::string> seen = targets();
        return std::includes(seen.begin(), seen.end(), expected.begin(), expected.end());
    }));
    ASSERT_TRUE(pageComplete());
    EXPECT_EQ(wb1()->page()->title(), QStringLiteral("script ran"));
    EXPECT_EQ(wb1()->page()->url().scheme(), QStringLiteral("offline")) << "the page's origin stays its own";
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("离线网页正在加载页面资源"));
    // Read while the window is still open: the switch is stored when it is chosen, not at the
    // close.
    EXPECT_EQ(iniValue(K::PageResources), "true");

    restartWindow();
    EXPECT_TRUE(mainWindow().mniPageResources()->isChecked());
    mainWindow().chooseSwitch(mainWindow().mniPageResources(), false);
    EXPECT_EQ(iniValue(K::PageResources), "false");
    // The server has already recorded the requests of the first half, so the check below is on the
    // difference and not on the total.
    const size_t before = server.requests().size();
    showOffline();
    ASSERT_TRUE(pageComplete());
    EXPECT_EQ(InnerText(wb1()->page()), QStringLiteral("page"));
    EXPECT_EQ(server.requests().size(), before + 1) << "off again: only the send";
}

TEST_F(BrowserTools, AfterARedirectResourcesLoadFromWhereThePageCameFrom)
{
    mainWindow().chooseSwitch(mainWindow().mniPageResources(), true);
    setUrl(server.url("/start"));
    mainWindow().presetResultType(kHtml);
    send();
    mainWindow().pickResultType(kOfflinePage);
    // Against /dir/page "img/one.gif" gives /dir/img/one.gif, against /start it would give
    // /img/one.gif. The other picture has an absolute path and would look the same either way.
    ASSERT_TRUE(WaitFor([&] { return targets().count("/dir/img/one.gif") == 1; }))
        << "relative to /dir/page, not to /start";
    EXPECT_EQ(targets().count("/img/one.gif"), 0u);
}

TEST_F(BrowserTools, ABadPageResourcesValueReadsAsOff)
{
    // "maybe" is neither of the two values the window writes. The URL beside it shows whether the
    // rest of the file is still read.
    restartWindow([](IniFile& ini) {
        WriteSetting(ini, K::PageResources, "maybe");
        WriteSetting(ini, K::URL, "http://kept.example/");
    });
    EXPECT_FALSE(mainWindow().mniPageResources()->isChecked());
    EXPECT_EQ(mainWindow().urlBytes(), "http://kept.example/") << "not a damaged settings file";
}

// The tests run as root, where the browser runs without its sandbox.
TEST_F(BrowserTools, TheSandboxNoteComesOnceAtTheFirstBrowserPage)
{
    const QString note = QString::fromUtf8(kBrowserSandboxOffNote);
    setUrl(server.url("/dir/page"));
    send();
    EXPECT_EQ(panel(kStatusPanel), QStringLiteral("200 OK")) << "not before a page";
    mainWindow().pickResultType(kOfflinePage);
    ASSERT_TRUE(pageComplete());
    // Whether the browser runs without its sandbox depends on the account the tests run under, so
    // both outcomes are checked. Without the note the status stays just "200 OK".
    if (BrowserSandboxDisabledForRoot()) {
        EXPECT_EQ(panel(kStatusPanel), QStringLiteral("200 OK  ") + note) << "beside the response's status";
        const QString tip = mainWindow().statusPanelToolTip(kStatusPanel);
        EXPECT_TRUE(tip.endsWith(QLatin1Char('\n') + note))
            << "whole in the tooltip, after the timing: " << tip.toStdString();
    } else {
        EXPECT_EQ(panel(kStatusPanel), QStringLiteral("200 OK"));
    }
    // A text the window wouldn't write itself, so a note shown a second time would replace it and
    // be seen.
    mainWindow().setStatusPanelText(kStatusPanel, QStringLiteral("marked"));
    mainWindow().pickResultType(kHtml);
    mainWindow().pickResultType(kOfflinePage);
    ASSERT_TRUE(pageComplete());
    EXPECT_EQ(panel(kStatusPanel), QStringLiteral("marked"));
    showLive(server.url("/dir/page"));
    ASSERT_TRUE(pageComplete());
    // The live page does clear the panel, so the mark is gone, but no note takes its place.
    EXPECT_EQ(panel(kStatusPanel), QString()) << "nor at the first live page";
}

// A recording proxy (it answers every request itself): a live page of a loopback address goes past it, and the
// status bar says so once.
class BrowserToolsProxy : public BrowserTools
{
protected:
    // Answers with a text that kPage doesn't contain, so the page's words alone tell which way it
    // came: "proxied" through here, "page" straight from the server.
    BrowserToolsProxy() { proxy.respondWith(Reply("<p>proxied</p>")); }
    ~BrowserToolsProxy() override
    {
        // The window goes before the proxy setting of the process changes, so no window is working
        // while that happens.
        window.reset();
        SetProcessProxy(std::string());
    }
    // Returns void because the ASSERT macros leave the function with a plain return. The proxy
    // goes in through the settings file, since the window reads it at its start and the port is
    // known only at run time.
    void startWithProxy(bool use)
    {
        restartWindow([&](IniFile& ini) {
            WriteSetting(ini, K::ProxyServer, "127.0.0.1");
            WriteSetting(ini, K::ProxyPort, std::to_string(proxy.port()));
            WriteSetting(ini, K::UseProxy, use ? "true" : "false");
        });
        ASSERT_EQ(mainWindow().chkUseProxy()->isChecked(), use);
        // The root note, when it comes, is the first page's.
        setUrl(server.url("/first"));
        mainWindow().pickResultType(kOfflinePage);
        ASSERT_TRUE(pageComplete());
    }
    // The live page's status panel, its text before marked.
    QString liveNote(const std::string& url)
    {
        // An empty result thus means the page cleared the panel and had no note, while "marked"
        // would mean that nothing touched it.
        mainWindow().setStatusPanelText(kStatusPanel, QStringLiteral("marked"));
        showLive(url);
        // EXPECT and not ASSERT, which can't be used in a function that returns a value.
        EXPECT_TRUE(pageComplete()) << url;
        return panel(kStatusPanel);
    }

    LoopbackServer proxy;
};

TEST_F(BrowserToolsProxy, ALoopbackLivePageWithTheProxyOnIsNotedOnce)
{
    startWithProxy(true);
    const QString note = QString::fromUtf8(kProxyBypassNote);
    const std::string local = "http://localhost:" + std::to_string(server.port()) + "/dir/page";
    // Names under .test are reserved and don't resolve, so this page can come only through the
    // proxy. It also must not use up the note, which the next page still expects.
    EXPECT_EQ(liveNote("http://nosuch.test:" + std::to_string(server.port()) + "/away"), QString())
        << "a name the proxy resolves";
    EXPECT_EQ(InnerText(wb1()->page()), QStringLiteral("proxied"));
    EXPECT_EQ(liveNote(server.url("/dir/page")), note);
    EXPECT_EQ(InnerText(wb1()->page()), QStringLiteral("page")) << "direct, as the note says";
    // Another loopback address, again past the proxy. The note belongs to the window's first
    // bypass, not to each address.
    EXPECT_EQ(liveNote(local), QString()) << "once";
    EXPECT_EQ(InnerText(wb1()->page()), QStringLiteral("page"));
}

TEST_F(BrowserToolsProxy, NoNoteWithTheProxyOff)
{
    startWithProxy(false);
    EXPECT_EQ(liveNote(server.url("/dir/page")), QString());
    EXPECT_EQ(InnerText(wb1()->page()), QStringLiteral("page"));
    // Covers the whole test, the first page of startWithProxy included.
    EXPECT_TRUE(proxy.requests().empty());
}

} // namespace
