#include "ui/WebBrowser.h"
#include "gui/BrowserWaits.h"
#include "ui/WebBrowserPage.h"
#include "util/AnsiCodePage.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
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

TEST_F(WebBrowserTest, InteractiveIsReportedWithScriptsOff)
{
    browser.profile()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    browser.LoadFromMemory("<p>no scripts</p>");
    ASSERT_TRUE(waitForState(WebBrowser::Interactive));
}
} // namespace
