// The still picture that stands in for a large offline page while it loads (ui/OfflinePageStill.cpp).
#include "gui/BrowserWaits.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserPage.h"

#include <QLabel>
#include <QWebEngineView>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A page of about `size` bytes whose top is a band of `colour`, then many ordinary rows.
std::string BandedPage(size_t size, const char* colour)
{
    std::string page
        = std::string("<html><body style=\"margin:0\"><div style=\"background:") + colour + ";height:120px\"></div>\n";
    while (page.size() < size) {
        page += "<div><a href=\"/item\">row</a> ordinary words in an ordinary row</div>\n";
    }
    return page + "<p id=\"end\">end</p></body></html>";
}

QColor TopColour(const QPixmap& picture)
{
    return picture.isNull() ? QColor() : picture.toImage().pixelColor(10, 10);
}

class OfflinePageStillTest : public testing::Test
{
protected:
    OfflinePageStillTest()
    {
        browser.resize(400, 300);
        browser.show();
    }

    QLabel* still() { return browser.findChild<QLabel*>(); }

    // Loads `html` and waits until the page is loaded and shows itself; answers the colours the still showed while
    // it stood in.
    std::vector<QColor> loadAndWatch(const std::string& html, bool* ended)
    {
        std::vector<QColor> seen;
        browser.LoadFromMemory(html, Charset::Utf8);
        *ended = WaitFor(
            [&] {
                if (browser.showsStillPicture()) {
                    seen.push_back(TopColour(still()->pixmap()));
                }
                return browser.readyState() == WebBrowser::Complete && !browser.showsStillPicture();
            },
            60000);
        return seen;
    }

    WebBrowser browser;
};

// The picture is of the page loading, never of the page before it, and goes once the page shows itself again.
TEST_F(OfflinePageStillTest, ALargePageShowsItsOwnTopWhileItLoadsThenItself)
{
    bool ended = false;
    loadAndWatch(BandedPage(4 << 20, "#ff0000"), &ended);
    ASSERT_TRUE(ended);
    const std::vector<QColor> seen = loadAndWatch(BandedPage(4 << 20, "#00c000"), &ended);
    ASSERT_TRUE(ended);
    ASSERT_FALSE(seen.empty()) << "no still picture stood in for the large page";
    for (const QColor& colour : seen) {
        EXPECT_EQ(colour, QColor(0x00, 0xc0, 0x00)) << colour.name().toStdString();
    }
    EXPECT_TRUE(browser.page()->isVisible());
    EXPECT_EQ(Evaluate(browser.page(), QStringLiteral("document.getElementById('end').textContent")).toString(),
              QStringLiteral("end"));
    EXPECT_TRUE(WaitFor([&] {
        const QImage shown = browser.view()->grab().toImage();
        return !shown.isNull() && shown.pixelColor(10, 10) == QColor(0x00, 0xc0, 0x00);
    }));
}

TEST_F(OfflinePageStillTest, ASmallPageRendersAsItLoads)
{
    bool ended = false;
    const std::vector<QColor> seen = loadAndWatch(BandedPage(100 << 10, "#0000ff"), &ended);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(browser.page()->isVisible());
}

// The user who scrolls works with the page itself at once, loaded or not.
TEST_F(OfflinePageStillTest, TheUsersFirstTouchEndsThePicture)
{
    browser.LoadFromMemory(BandedPage(4 << 20, "#00c000"), Charset::Utf8);
    ASSERT_TRUE(WaitFor([&] { return browser.showsStillPicture(); }, 60000));
    QWidget* input = browser.view()->focusProxy();
    ASSERT_NE(input, nullptr);
    QWheelEvent wheel(QPointF(50, 50), input->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(input, &wheel);
    EXPECT_FALSE(browser.showsStillPicture());
    EXPECT_TRUE(browser.page()->isVisible());
    EXPECT_TRUE(WaitFor([&] { return browser.readyState() == WebBrowser::Complete; }, 60000));
}

} // namespace
