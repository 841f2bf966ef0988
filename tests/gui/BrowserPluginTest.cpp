// The browser plugin as the window loads it: on the first page only, from the build's plugin folder, and with one
// clear message when it is missing or broken while the rest of the window goes on working.
#include "gui/BrowserWaits.h"
#include "gui/MainWindowFixture.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/UnusableLibrary.h"
#include "ui/BrowserPluginLoader.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserPage.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <filesystem>

namespace {

constexpr int kHtml = 0;
constexpr int kOfflinePage = 2;
constexpr int kLivePage = 3;

const std::string kPage = "<html><body><h1>Title</h1><p>one <b>two</b></p></body></html>";

std::string Ok(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
        + body;
}

// The file the code at `address` was loaded from.
QString LoadedFrom(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fname ? QString::fromLocal8Bit(info.dli_fname) : QString();
}

class BrowserPlugin : public MainWindowTest
{
protected:
    void sendOnce()
    {
        server.respondWith(Ok(kPage));
        setUrl(server.url("/page"));
        send();
        ASSERT_EQ(mainWindow().heldHtml(), kPage);
    }

    LoopbackServer server;
};

TEST_F(BrowserPlugin, IsLoadedOnTheFirstPageAndShowsIt)
{
    sendOnce();
    mainWindow().pickResultType(kHtml);
    EXPECT_EQ(dynamic_cast<WebBrowser*>(mainWindow().browserPlace()), nullptr) << "a text view loads no browser";
    EXPECT_FALSE(mainWindow().browserPlace()->isVisible());

    mainWindow().pickResultType(kOfflinePage);
    ASSERT_NE(dynamic_cast<WebBrowser*>(mainWindow().browserPlace()), nullptr);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("离线网页加载完毕"));
    EXPECT_EQ(InnerText(mainWindow().wb1()->page()), QStringLiteral("Title\n\none two"));
    // The control's code is the plugin's, not the copy this test program links.
    const QString origin = LoadedFrom(mainWindow().wb1()->metaObject());
    EXPECT_EQ(QFileInfo(origin).fileName(), QLatin1String(kBrowserPluginFileName)) << origin.toStdString();
    EXPECT_EQ(QFileInfo(origin).canonicalPath(),
              QFileInfo(QStringLiteral(POLLINATOR_BROWSER_PLUGIN_DIR)).canonicalFilePath());
    EXPECT_EQ(mainWindow().pnlBot()->findChildren<QWidget*>(QStringLiteral("wb1")).size(), 1)
        << "the placeholder gave its place up";
    EXPECT_EQ(mainWindow().wb1()->geometry(), QRect(QPoint(0, 0), mainWindow().mmoHtml()->parentWidget()->size()));
}

// What the plugin folder holds under the plugin's name: nothing, or a file that is no plugin of ours.
class BrowserPluginUnusable : public BrowserPlugin, public testing::WithParamInterface<UnusableLibrary>
{
protected:
    BrowserPluginUnusable()
    {
        MakeUnusableLibrary(GetParam(), folder.file(kBrowserPluginFileName));
        SetBrowserPluginFolder(QString::fromStdString(folder.path().string()));
    }
    ~BrowserPluginUnusable() override { SetBrowserPluginFolder(QStringLiteral(POLLINATOR_BROWSER_PLUGIN_DIR)); }

    // The one message of a browser type just picked.
    void expectOneMessage(const char* type)
    {
        ASSERT_EQ(messages.errors.size(), 1) << type << ": " << messages.errors.join(QLatin1Char('\n')).toStdString();
        const QString text = messages.errors.takeFirst();
        EXPECT_TRUE(text.startsWith(QStringLiteral("无法加载浏览器组件, 离线网页和原始网页不可用")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromStdString(folder.file(kBrowserPluginFileName).string())))
            << text.toStdString();
        EXPECT_FALSE(mainWindow().browserShown()) << type;
        EXPECT_EQ(dynamic_cast<WebBrowser*>(mainWindow().browserPlace()), nullptr) << type;
    }

    TempDir folder;
};

TEST_P(BrowserPluginUnusable, TheBrowserTypesFailWithOneMessageAndTheTextViewsWork)
{
    sendOnce();
    mainWindow().setStatusPanelText(kProgressPanel, QStringLiteral("before"));
    mainWindow().pickResultType(kOfflinePage);
    expectOneMessage("offline page");
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("before")) << "no progress for a page that does not come";

    mainWindow().pickResultType(kLivePage);
    expectOneMessage("live page");
    EXPECT_EQ(server.requests().size(), 1u) << "nothing more was sent";

    mainWindow().pickResultType(kHtml);
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_EQ(shownHtml(), kPage);
    // A new send and its text still work, and the browser's menu item fails the same way.
    server.respondWith(Ok("<p>again</p>"));
    send();
    EXPECT_EQ(shownHtml(), "<p>again</p>");
    mainWindow().mniClearIECookies()->trigger();
    expectOneMessage("clear cookies");
}

INSTANTIATE_TEST_SUITE_P(Folders, BrowserPluginUnusable,
                         testing::Values(UnusableLibrary::Missing, UnusableLibrary::NotAnElfFile,
                                         UnusableLibrary::AnotherLibrary),
                         [](const testing::TestParamInfo<UnusableLibrary>& info) {
                             return UnusableLibraryName(info.param);
                         });

} // namespace
