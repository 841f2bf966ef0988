// TFrmMain (app/untFrmMain.cpp and its MainWindow*.cpp) is covered across MainWindow*Test.cpp, ResultTypesTest.cpp
// and OfflinePageTest.cpp; this file: Set-Cookie merged into the Cookie row.
#include "gui/MainWindowFixture.h"
#include "support/LoopbackServer.h"

#include <QCheckBox>

namespace {

// Each case puts the cookie switch, the header rows and a canned response in place, sends once to
// a loopback server and compares the Cookie row with the expected text. All of that must be set
// before send(), because the merge has already happened when send() returns. The last test sends
// twice and reads the recorded requests, to show that the merged row is what the next request
// carries.
struct CookieCase
{
    const char* name;
    bool ticked;
    bool cookieRow;
    std::string oldValue;
    std::string setCookieLines; // header lines of the response, each ending with CR LF
    std::string expected; // the Cookie row's value afterwards
};

class CookieSync : public MainWindowTest, public testing::WithParamInterface<CookieCase>
{
protected:
    LoopbackServer server;
};

TEST_P(CookieSync, MergesTheResponseCookiesIntoTheCookieRow)
{
    const CookieCase& c = GetParam();
    mainWindow().toggleCookieSync(c.ticked);
    // This row takes index 0, so the Cookie row, when the case has one, is at index 1; without one
    // the count has to stay at 1.
    mainWindow().appendHeaderRow("Accept", "*/*");
    if (c.cookieRow) {
        mainWindow().appendHeaderRow("cookie", c.oldValue);
    }
    server.respondWith("HTTP/1.1 200 OK\r\n" + c.setCookieLines + "Content-Length: 2\r\n\r\nok");
    setUrl(server.url("/c"));
    send();

    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownHtml(), "ok");
    if (!c.cookieRow) {
        EXPECT_EQ(mainWindow().lvwHeaders()->rowCount(), 1) << "no Cookie row is made";
        return;
    }
    ASSERT_EQ(mainWindow().lvwHeaders()->rowCount(), 2);
    EXPECT_EQ(mainWindow().lvwHeaders()->value(1), c.expected);
    // The row went in as lower-case "cookie", so this fails if the merge renames the row it finds.
    EXPECT_EQ(mainWindow().lvwHeaders()->name(1), "cookie");
}

// A pair is matched by name and value together, ignoring case: sid=1 and sid=2 both stay, while
// SID=abc replaces sid=ABC. Path and HttpOnly are left out, and the merged pairs come out sorted.
const CookieCase kCookies[] = {
    {"Unticked", false, true, "sid=1", "Set-Cookie: sid=2\r\n", "sid=1"},
    {"NewValueJoinsTheOld", true, true, "sid=1; lang=zh", "Set-Cookie: sid=2; Path=/\r\n", "lang=zh; sid=1; sid=2"},
    {"EmptyRowTakesTheNewSorted", true, true, "", "Set-Cookie: b=2\r\nSet-Cookie: a=1; HttpOnly\r\n", "a=1; b=2"},
    {"ResponseCaseWins", true, true, "sid=ABC", "Set-Cookie: SID=abc\r\n", "SID=abc"},
    {"NoSetCookieLeavesTheRowUnsorted", true, true, "b=2; a=1;", "X-Other: 1\r\n", "b=2; a=1;"},
    {"NoCookieRow", true, false, "", "Set-Cookie: id=7\r\n", ""},
    {"BareCarriageReturnNeverReachesTheRow", true, true, "a=1", "Set-Cookie: x=1\rInjected: 2; y=3\r\n", "a=1; y=3"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CookieSync, testing::ValuesIn(kCookies),
                         [](const testing::TestParamInfo<CookieCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, MergedCookieRowGoesOutWithTheNextRequest)
{
    LoopbackServer server;
    server.respondWith("HTTP/1.1 200 OK\r\nSet-Cookie: token=t1\r\nContent-Length: 0\r\n\r\n");
    mainWindow().toggleCookieSync(true);
    mainWindow().appendHeaderRow("Cookie", "a=1");
    setUrl(server.url("/login"));
    send();
    // The first request left before the server had set a cookie, so it carries a=1 alone; this one
    // carries the merged row.
    send();
    ASSERT_TRUE(server.waitForRequests(2, 5000));
    EXPECT_EQ(server.requests().at(0).header("Cookie"), "a=1");
    EXPECT_EQ(server.requests().at(1).header("Cookie"), "a=1; token=t1");
}

} // namespace
