#include "ui/DevToolsWindow.h"
#include "gui/BrowserWaits.h"
#include "platform/IniFile.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "ui/SettingsKeys.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserPage.h"

#include <QAction>
#include <QMenu>
#include <QWebEngineHttpRequest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

std::string Ok(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
        + body;
}

class DevToolsTest : public testing::Test
{
protected:
    DevToolsTest()
    {
        browser.resize(400, 300);
        browser.show();
        server.respondWith(Ok("<p>live</p>"));
    }

    bool loadOffline()
    {
        browser.LoadFromMemory("<p>offline</p>");
        return WaitFor([&] { return browser.readyState() == WebBrowser::Complete; });
    }
    bool loadLive()
    {
        browser.Navigate2(QWebEngineHttpRequest(QUrl(QString::fromStdString(server.url("/live")))), QByteArray());
        return WaitFor([&] { return browser.readyState() == WebBrowser::Complete; });
    }
    // Opens the tools and waits until their frontend has loaded.
    bool openTools()
    {
        bool loaded = false;
        DevToolsWindow* tools = browser.devToolsWindow();
        if (tools && tools->toolsPage()->url().scheme() == QLatin1String("devtools")) {
            loaded = true;
        }
        QObject watch; // ends the watch with this wait
        const auto connection = QObject::connect(&browser, &WebBrowser::devToolsCreated, [&](QWidget* window) {
            QObject::connect(static_cast<DevToolsWindow*>(window)->toolsPage(), &QWebEnginePage::loadFinished, &watch,
                             [&loaded](bool ok) { loaded = loaded || ok; });
        });
        tools = browser.ShowDevTools();
        QObject::disconnect(connection);
        return WaitFor([&] { return loaded; }) && tools->isVisible()
            && tools->toolsPage()->url().scheme() == QLatin1String("devtools");
    }
    std::vector<QString> menuTexts()
    {
        std::unique_ptr<QMenu> menu(browser.createContextMenu(nullptr));
        std::vector<QString> texts;
        for (const QAction* action : menu->actions()) {
            texts.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return texts;
    }

    LoopbackServer server;
    WebBrowser browser;
};

TEST_F(DevToolsTest, OpenForTheOfflineAndTheLivePageInAWindowOfTheirOwn)
{
    ASSERT_TRUE(loadOffline());
    ASSERT_TRUE(openTools());
    DevToolsWindow* tools = browser.devToolsWindow();
    EXPECT_TRUE(tools->isWindow());
    EXPECT_EQ(tools->inspectedPage(), browser.page());
    EXPECT_EQ(browser.page()->devToolsPage(), tools->toolsPage());

    ASSERT_TRUE(loadLive());
    ASSERT_TRUE(openTools());
    EXPECT_EQ(browser.devToolsWindow(), tools) << "one window, reused";
    EXPECT_EQ(InnerText(browser.page()), QStringLiteral("live"));
    // The tools' frontend is built in: nothing but the live page itself reached the server (the page and, when
    // Chromium asks for it, the page's own icon).
    for (const RecordedRequest& request : server.requests()) {
        EXPECT_TRUE(request.target == "/live" || request.target == "/favicon.ico") << request.target;
    }
    browser.InspectElement();
    EXPECT_TRUE(tools->isVisible());
}

TEST_F(DevToolsTest, TheContextMenuHoldsNavigationOnlyForTheLivePage)
{
    const std::vector<QString> common
        = {QStringLiteral("复制"), QStringLiteral("全选"), QStringLiteral("-"), QStringLiteral("检查元素")};
    ASSERT_TRUE(loadOffline());
    EXPECT_EQ(menuTexts(), common);

    ASSERT_TRUE(loadLive());
    std::vector<QString> live
        = {QStringLiteral("后退"), QStringLiteral("前进"), QStringLiteral("重新加载"), QStringLiteral("-")};
    live.insert(live.end(), common.begin(), common.end());
    EXPECT_EQ(menuTexts(), live);
}

TEST(DevToolsGeometry, ReadsOnlyAPlaceAScreenCanShow)
{
    const struct
    {
        const char* text;
        std::optional<QRect> geometry;
    } cases[] = {
        {"10,20,800,600", QRect(10, 20, 800, 600)},
        {" -30 , 5 ,1200,900", QRect(-30, 5, 1200, 900)},
        {"", std::nullopt},
        {"10,20,800", std::nullopt},
        {"10,20,800,600,1", std::nullopt},
        {"a,b,c,d", std::nullopt},
        {"10,20,50,600", std::nullopt},
        {"10,20,800,99999", std::nullopt},
        {"99999999999,20,800,600", std::nullopt},
        {"10.5,20,800,600", std::nullopt},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(ParseWindowGeometry(one.text), one.geometry) << one.text;
    }
    EXPECT_EQ(ParseWindowGeometry(std::string(100, '1')), std::nullopt);
}

TEST(DevToolsGeometry, IsKeptInTheSettingsFile)
{
    TempDir dir;
    IniFile ini(dir.file("settings.ini"));
    DevToolsWindow first;
    first.restoreGeometryFrom(ini);
    EXPECT_EQ(first.size(), QSize(900, 600)) << "missing: the default";
    first.setGeometry(QRect(40, 50, 700, 500));
    first.saveGeometryTo(ini);
    EXPECT_EQ(ReadSetting(ini, SettingsKeys::DevToolsGeometry), "40,50,700,500");

    DevToolsWindow second;
    second.restoreGeometryFrom(ini);
    EXPECT_EQ(second.geometry(), QRect(40, 50, 700, 500));

    WriteSetting(ini, SettingsKeys::DevToolsGeometry, "garbage");
    DevToolsWindow third;
    third.restoreGeometryFrom(ini);
    EXPECT_EQ(third.size(), QSize(900, 600)) << "bad: the default";
}

} // namespace
