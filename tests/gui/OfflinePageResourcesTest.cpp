/*
 * Checks which addresses an HTML page loaded from memory may fetch, by pointing it at a loopback
 * server that records what arrives. The fixture loads one page with a style sheet, a script, a
 * picture and a fetch call, and the tests compare the recorded targets with the resource switch
 * on, left alone, or on with a base address that is not a web one. The switch is set before the
 * load. Two plain tests cover the parts behind it: where the base element goes into the HTML, and
 * how the stored setting is read.
 */
#include "gui/BrowserWaits.h"
#include "platform/IniFile.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "ui/SettingsKeys.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserOfflinePages.h"
#include "ui/WebBrowserPage.h"

#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

// The length counts bytes, so the picture with its embedded zero bytes goes out whole.
std::string Reply(const std::string& body, const std::string& contentType)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size())
        + "\r\n\r\n" + body;
}

// A picture of one pixel.
const std::string kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,\x00"
                       "\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                       42);

// The addresses test resolution: with the page at /dir/page, 'style.css' becomes /dir/style.css,
// while '/js/script.js' starts at the root. The fetch call stands for requests made by the page's
// scripts; its rejection is caught because it is expected.
const std::string kPage = "<!DOCTYPE html><html><head><link rel='stylesheet' href='style.css'>"
                          "<script src='/js/script.js'></script></head>"
                          "<body><img id='picture' src='img/picture.gif'><p id='out'>page</p>"
                          "<script>fetch('/fetch').catch(() => {});</script></body></html>";

class OfflinePageResources : public testing::Test
{
protected:
    OfflinePageResources()
    {
        browser.resize(400, 300);
        browser.show();
        // Only a correctly resolved address gets the real resource. Others get a dummy text but
        // are still recorded, so a wrong path shows up in the targets.
        server.respondWith([](const RecordedRequest& request) {
            if (request.target == "/dir/style.css") {
                return Reply("#out { color: rgb(1, 2, 3); }", "text/css");
            }
            if (request.target == "/js/script.js") {
                return Reply("document.title = 'script ran';", "text/javascript");
            }
            if (request.target == "/dir/img/picture.gif") {
                return Reply(kGif, "image/gif");
            }
            return Reply("x", "text/plain");
        });
    }
    bool load()
    {
        browser.LoadFromMemory(kPage, Charset::Utf8, QUrl(QString::fromStdString(server.url("/dir/page?q=1&r=2"))));
        return WaitFor([&] { return browser.readyState() == WebBrowser::Complete; });
    }
    // The set drops repeated requests and is sorted, which std::includes relies on.
    std::set<std::string> targets() const
    {
        std::set<std::string> seen;
        for (const RecordedRequest& request : server.requests()) {
            seen.insert(request.target);
        }
        return seen;
    }

    // Declared before the browser so that it is destroyed after it, and the page never outlives
    // the server it talks to.
    LoopbackServer server;
    WebBrowser browser;
};

TEST_F(OfflinePageResources, OnThePageLoadsItsPicturesStyleSheetsAndScriptsAndNothingElse)
{
    browser.SetPageResources(true);
    ASSERT_TRUE(load());
    const std::set<std::string> expected = {"/dir/img/picture.gif", "/dir/style.css", "/js/script.js"};
    // The wait asks only that the expected targets are among those seen; extra ones do not prolong
    // it and are caught by the exact comparison at the end.
    ASSERT_TRUE(WaitFor([&] {
        const std::set<std::string> seen = targets();
        return std::includes(seen.begin(), seen.end(), expected.begin(), expected.end());
    }));
    EXPECT_EQ(browser.page()->title(), QStringLiteral("script ran"));
    // The colour can come only from the served style sheet, so this shows that it was applied and
    // not just requested.
    EXPECT_EQ(Evaluate(browser.page(), QStringLiteral("getComputedStyle(document.getElementById('out')).color")),
              QStringLiteral("rgb(1, 2, 3)"));
    // The natural width stays 0 for a picture that failed to load or decode.
    EXPECT_EQ(Evaluate(browser.page(), QStringLiteral("document.getElementById('picture').naturalWidth")).toInt(), 1);
    // The origin stays the program's own, and the page's own requests (fetch) stay blocked.
    EXPECT_TRUE(IsOfflinePageUrl(browser.page()->url()));
    EXPECT_EQ(Evaluate(browser.page(), QStringLiteral("document.compatMode")), QStringLiteral("CSS1Compat"))
        << "the base element did not push the page into quirks mode";
    EXPECT_EQ(targets(), expected);
}

TEST_F(OfflinePageResources, OffThePageReachesNothing)
{
    // The switch is left untouched here, so this also pins down that resources are off by default.
    ASSERT_TRUE(load());
    // A round trip through the page after its load: anything it sent out has arrived by now.
    EXPECT_EQ(InnerText(browser.page()).trimmed(), QStringLiteral("page"));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_NE(browser.page()->title(), QStringLiteral("script ran"));
}

TEST_F(OfflinePageResources, OnWithoutAWebAddressTheResourcesStayAway)
{
    browser.SetPageResources(true);
    // The switch alone is not enough: with a file address as the base, the page still renders but
    // its relative addresses lead to no request.
    browser.LoadFromMemory(kPage, Charset::Utf8, QUrl(QStringLiteral("file:///etc/")));
    ASSERT_TRUE(WaitFor([&] { return browser.readyState() == WebBrowser::Complete; }));
    EXPECT_EQ(InnerText(browser.page()).trimmed(), QStringLiteral("page"));
    EXPECT_TRUE(server.requests().empty());
}

TEST(OfflinePageBase, GoesFirstOrPastTheDoctypeWithTheAddressEscaped)
{
    const QUrl base(QStringLiteral("http://example.test/a b/\"x\"<y>?q=1&r=2"));
    // The URL encoding turns the space, quotes and angle brackets into percent codes; the
    // ampersand stays legal in a URL and is escaped for the HTML attribute instead.
    const QByteArray element = "<base href=\"http://example.test/a%20b/%22x%22%3Cy%3E?q=1&amp;r=2\">";
    // The element goes behind a byte order mark or a complete doctype, since either loses its
    // effect when something precedes it. A doctype without its closing bracket counts as none, and
    // empty input yields the element alone.
    const struct
    {
        QByteArray html;
        QByteArray expected;
    } cases[] = {
        {"<p>x", element + "<p>x"},
        {"", element},
        {"  <!DOCTYPE html>\n<p>x", "  <!DOCTYPE html>" + element + "\n<p>x"},
        {"<!doctype html><p>x", "<!doctype html>" + element + "<p>x"},
        {"\xEF\xBB\xBF<p>x", "\xEF\xBB\xBF" + element + "<p>x"},
        {"<!DOCTYPE html", element + "<!DOCTYPE html"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(WithBaseAddress(one.html, Charset::Utf8, base), one.expected) << one.html.toStdString();
    }
    // The explicit length keeps the final zero byte, the high half of '<' in UTF-16LE. The
    // comparison then skips the two bytes of the mark and halves the rest to count code units.
    const QByteArray utf16 = WithBaseAddress(QByteArray("\xFF\xFE<\0", 4), Charset::Utf16Le, base);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData() + 2), (utf16.size() - 2) / 2),
              QString::fromLatin1(element) + QLatin1Char('<'));
}

TEST(OfflinePageResourcesSetting, IsOffUnlessSwitchedOn)
{
    TempDir dir;
    IniFile ini(dir.file("settings.ini"));
    EXPECT_FALSE(ReadSwitchSetting(ini, SettingsKeys::PageResources)) << "missing";
    for (const char* on : {"true", "TRUE", "1"}) {
        WriteSetting(ini, SettingsKeys::PageResources, on);
        EXPECT_TRUE(ReadSwitchSetting(ini, SettingsKeys::PageResources)) << on;
    }
    // Anything but the accepted spellings reads as off, including an empty value and a number
    // other than 1.
    for (const char* off : {"false", "0", "", "yes please", "2"}) {
        WriteSetting(ini, SettingsKeys::PageResources, off);
        EXPECT_FALSE(ReadSwitchSetting(ini, SettingsKeys::PageResources)) << off;
    }
}

} // namespace
