// TFrmMain (app/untFrmMain.cpp and its MainWindow*.cpp) is covered across MainWindow*Test.cpp, ResultTypesTest.cpp
// and OfflinePageTest.cpp; this file: the charset a response is read in, the charset a request goes in, and their
// settings. MainWindowHttpbinTest.cpp sends to a real httpbin.
#include "gui/BrowserWaits.h"
#include "gui/MainWindowFixture.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "support/LoopbackServer.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserPage.h"

#include <QAction>
#include <QMenu>
#include <string>

namespace {

// Result types as pickResultType takes them.
constexpr int kPlainText = 1;
constexpr int kOfflinePage = 2;

// An empty content type leaves the header line out altogether, which is how the cases without any
// label are made. The length counts bytes, not characters.
std::string Ok(const std::string& contentType, const std::string& body)
{
    std::string head = "HTTP/1.1 200 OK\r\n";
    if (!contentType.empty()) {
        head += "Content-Type: " + contentType + "\r\n";
    }
    return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Sample texts in the bytes of their charsets.
const std::string kBig5 = "\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5"; // 繁體中文
const std::string kShiftJis = "\x93\xFA\x96\x7B\x8C\xEA"; // 日本語
const std::string kEucKr = "\xC7\xD1\xB1\xB9\xBE\xEE"; // 한국어
const std::string kKoi8R = "\xF0\xD2\xC9\xD7\xC5\xD4"; // Привет
// Two bytes a character, D6 D0 and CE C4, and the same in GB18030. It serves both as a page body
// and as the expected bytes of a header.
const std::string kGbk = "\xD6\xD0\xCE\xC4"; // 中文
const std::string kUtf8 = "中文";
// The length is given because the text is full of zero bytes, at the first of which a plain
// literal would end. It adds up to 2 for the mark, 6 for "<p>", 4 for the two characters and 8 for
// "</p>", 20 in all. 2D 4E is U+4E2D with the low byte first.
const std::string kUtf16LeBom = std::string("\xFF\xFE<\0p\0>\0\x2D\x4E\x87\x65<\0/\0p\0>\0", 20);

// One response and what it has to look like under each of the two rules. Where the two differ, the
// label and the bytes contradict each other.
struct ResponseCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::string contentType;
    std::string body;
    // What the text box shows and the status bar names, in 自动 and in 按声明 (UTF-8).
    std::string automaticText;
    // The charset and what decided it, joined by a dot: "Big5 · Content-Type". The other sources
    // are meta, BOM and 自动判断, the window's own judgement.
    std::string automaticCharset;
    std::string declaredText;
    std::string declaredCharset;
};

class Charsets : public MainWindowTest
{
protected:
    // Sets the answer before it sends. Each call replaces the answer of the one before, so a test
    // can fetch different bodies in turn.
    void fetch(const std::string& contentType, const std::string& body, const std::string& path = "/page")
    {
        server.respondWith(Ok(contentType, body));
        setUrl(server.url(path));
        send();
    }
    QString shown() const { return mainWindow().responseText(); }
    QString charset() const { return mainWindow().charsetShown(); }
    size_t requestCount() const { return server.requests().size(); }

    LoopbackServer server;
};

class ResponseCharsets : public Charsets, public testing::WithParamInterface<ResponseCase>
{ };

TEST_P(ResponseCharsets, ShowTheTextAndNameTheCharsetInBothRules)
{
    const ResponseCase& c = GetParam();
    fetch(c.contentType, c.body);
    EXPECT_EQ(shown(), Utf8(c.automaticText));
    EXPECT_EQ(charset(), Utf8(c.automaticCharset));
    // The box keeps the undecoded bytes as its source. For the Big5 case these are 3 + 8 + 4 = 15
    // bytes, though only 11 characters are shown.
    EXPECT_EQ(mainWindow().mmoHtml()->source().size(), c.body.size()) << "the box reads the bytes as received";

    // Nothing is fetched again here: the same held bytes are decoded under the other rule, as the
    // request count below confirms.
    mainWindow().pickResponseCharset("declared");
    EXPECT_EQ(shown(), Utf8(c.declaredText));
    EXPECT_EQ(charset(), Utf8(c.declaredCharset));
    EXPECT_EQ(requestCount(), 1U) << "a new rule reads the held body again, it sends nothing";
    EXPECT_TRUE(messages.errors.isEmpty());
}

// The tag starts after 4 + 1100 + 3 = 1107 bytes, past the 1024 that are searched. The string is
// built from kBig5 and so has to stand below it, as such constants are initialised in the order of
// the file.
const std::string kLateMeta = "<!--" + std::string(1100, '-') + "--><meta charset=\"big5\">" + kBig5;

// Where a label is wrong, the declared text shows the misreading byte by byte. D6 D0 CE C4 gives
// ÖÐÎÄ in windows-1252, which browsers use for the label iso-8859-1. Read as UTF-8, none of the
// four bytes has the continuation byte it needs, so each becomes a replacement character. The
// UTF-8 bytes E4 B8 AD E6 96 87 give six characters in windows-1251, the third an invisible soft
// hyphen. For every case the mark at the start of a body outranks the label.
INSTANTIATE_TEST_SUITE_P(
    , ResponseCharsets,
    testing::Values(
        ResponseCase{"Big5InContentType", "text/html; charset=big5", "<p>" + kBig5 + "</p>", "<p>繁體中文</p>",
                     "Big5 · Content-Type", "<p>繁體中文</p>", "Big5 · Content-Type"},
        ResponseCase{"ShiftJisInMeta", "text/html", "<meta charset=\"shift_jis\"><p>" + kShiftJis + "</p>",
                     "<meta charset=\"shift_jis\"><p>日本語</p>", "Shift_JIS · meta",
                     "<meta charset=\"shift_jis\"><p>日本語</p>", "Shift_JIS · meta"},
        ResponseCase{"EucKrInContentType", "text/plain; charset=EUC-KR", kEucKr, "한국어", "EUC-KR · Content-Type",
                     "한국어", "EUC-KR · Content-Type"},
        ResponseCase{"Koi8RInContentType", "text/html;charset=\"koi8-r\"", kKoi8R, "Привет", "KOI8-R · Content-Type",
                     "Привет", "KOI8-R · Content-Type"},
        // Chinese servers label GBK pages with a default of their own: 自动 shows them as today.
        ResponseCase{"GbkLabelledLatin1", "text/html; charset=iso-8859-1", "<p>" + kGbk + "</p>", "<p>中文</p>",
                     "GB18030 · 自动判断", "<p>ÖÐÎÄ</p>", "windows-1252 · Content-Type"},
        ResponseCase{"GbkLabelledUtf8", "text/html; charset=utf-8", "<p>" + kGbk + "</p>", "<p>中文</p>",
                     "GB18030 · 自动判断", "<p>\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</p>",
                     "UTF-8 · Content-Type"},
        ResponseCase{"GbkLabelledGbk", "text/html; charset=GBK", "<p>" + kGbk + "</p>", "<p>中文</p>",
                     "GBK · Content-Type", "<p>中文</p>", "GBK · Content-Type"},
        ResponseCase{"GbkUnlabelled", "", "<p>" + kGbk + "</p>", "<p>中文</p>", "GB18030 · 自动判断", "<p>中文</p>",
                     "GB18030 · 自动判断"},
        ResponseCase{"Utf8Unlabelled", "text/html", "<p>" + kUtf8 + "</p>", "<p>中文</p>", "UTF-8 · 自动判断",
                     "<p>中文</p>", "UTF-8 · 自动判断"},
        ResponseCase{"Utf8Labelled", "application/json; charset=utf-8", "[\"" + kUtf8 + "\"]", "[\"中文\"]",
                     "UTF-8 · Content-Type", "[\"中文\"]", "UTF-8 · Content-Type"},
        // A body that passes the UTF-8 test stays UTF-8 in 自动 whatever its label says.
        ResponseCase{"Utf8LabelledWindows1251", "text/html; charset=windows-1251", "<p>" + kUtf8 + "</p>",
                     "<p>中文</p>", "UTF-8 · 自动判断", "<p>дё\xC2\xAD\xD0\xB6\xE2\x80\x93\xE2\x80\xA1</p>",
                     "windows-1251 · Content-Type"},
        ResponseCase{"Utf8BomOverBig5Label", "text/html; charset=big5", "\xEF\xBB\xBF<p>" + kUtf8 + "</p>",
                     "<p>中文</p>", "UTF-8 · BOM", "<p>中文</p>", "UTF-8 · BOM"},
        ResponseCase{"Utf16LeBom", "text/html", kUtf16LeBom, "<p>中文</p>", "UTF-16LE · BOM", "<p>中文</p>",
                     "UTF-16LE · BOM"},
        // Browsers look for the meta tag in the first 1024 bytes only.
        ResponseCase{"MetaAfter1024BytesIgnored", "text/html", kLateMeta,
                     "<!--" + std::string(1100, '-') + "--><meta charset=\"big5\">羉砰いゅ", "GB18030 · 自动判断",
                     "<!--" + std::string(1100, '-') + "--><meta charset=\"big5\">羉砰いゅ", "GB18030 · 自动判断"},
        ResponseCase{"UnknownLabelFallsThrough", "text/html; charset=x-no-such-charset", "<p>" + kGbk + "</p>",
                     "<p>中文</p>", "GB18030 · 自动判断", "<p>中文</p>", "GB18030 · 自动判断"}),
    [](const testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

// Lists a menu as text, with " *" after a checked item, so that one comparison covers the order,
// the wording and the checks. Separators are passed over.
QStringList Captions(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* item : menu->actions()) {
        if (!item->isSeparator()) {
            captions << item->text() + (item->isChecked() ? QStringLiteral(" *") : QString());
        }
    }
    return captions;
}

TEST_F(Charsets, TheMenuOffersTheRulesAndCharsetsWithTheDefaultsChecked)
{
    const QStringList response = Captions(mainWindow().mniResponseCharset());
    // Compares the first six entries only, so charsets further down the list can change without
    // touching this test.
    EXPECT_EQ(response.mid(0, 6),
              (QStringList{QStringLiteral("自动 *"), QStringLiteral("按声明"), QStringLiteral("UTF-8"),
                           QStringLiteral("GB18030"), QStringLiteral("Big5"), QStringLiteral("Shift_JIS")}));
    EXPECT_EQ(mainWindow().mniResponseCharset()->title(), QStringLiteral("响应字符集"));
    EXPECT_EQ(Captions(mainWindow().mniRequestCharset()),
              (QStringList{QStringLiteral("跟随Content-Type *"), QStringLiteral("GB18030"), QStringLiteral("UTF-8"),
                           QStringLiteral("网址查询串用GB18030编码")}));
    EXPECT_EQ(mainWindow().mniRequestCharset()->title(), QStringLiteral("请求字符集"));

    mainWindow().pickResponseCharset("euc-kr");
    // The default has to lose its check when another entry gets one.
    EXPECT_FALSE(mainWindow().responseCharsetItem("auto")->isChecked()) << "one charset at a time";
}

TEST_F(Charsets, AChosenCharsetReadsTheHeldBodyAtOnceAndStaysForTheNextSends)
{
    mainWindow().pickResponseCharset("auto");
    // No label and no meta tag, so the automatic rule has to judge by the bytes, and it takes
    // these Big5 bytes for GB18030. The choice made next is what puts that right.
    fetch("text/html", "<p>" + kBig5 + "</p>");
    EXPECT_EQ(charset(), QStringLiteral("GB18030 · 自动判断"));

    mainWindow().pickResponseCharset("big5");
    EXPECT_EQ(shown(), QStringLiteral("<p>繁體中文</p>"));
    EXPECT_EQ(charset(), QStringLiteral("Big5 · 手动选择"));
    EXPECT_TRUE(mainWindow().responseCharsetItem("big5")->isChecked());
    EXPECT_EQ(requestCount(), 1U);

    // The plain text view reads the same text.
    mainWindow().pickResultType(kPlainText);
    EXPECT_EQ(shown(), QStringLiteral("繁體中文"));

    // The label says UTF-8, but the choice made by hand outranks it and still holds for a second
    // response. The <b> tags are missing from the text because the plain text view is still on.
    fetch("text/html; charset=utf-8", "<b>" + kBig5 + "</b>", "/second");
    EXPECT_EQ(shown(), QStringLiteral("繁體中文"));
    EXPECT_EQ(charset(), QStringLiteral("Big5 · 手动选择"));

    mainWindow().pickResponseCharset("auto");
    EXPECT_EQ(charset(), QStringLiteral("GB18030 · 自动判断"));
    // The held text is in GB18030 bytes. Under the automatic rule this body counts as GB18030
    // already, so it comes back byte for byte.
    EXPECT_EQ(mainWindow().heldHtml(), "<b>" + kBig5 + "</b>")
        << "back to today's rule, the body is GB18030 as it came";
    // Two fetches and two requests: none of the choices in between sent anything.
    EXPECT_EQ(requestCount(), 2U);
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(Charsets, ShiftedIso2022JpIsShownFromItsWholeDecoding)
{
    // Its shifts can stand rows before the bytes they govern, so the box shows the text decoded as a whole.
    fetch("text/plain; charset=iso-2022-jp", "\x1B$BF|K\\\x1B(B\r\n\x1B$B8l\x1B(B");
    // ESC $ B switches to two-byte characters and ESC ( B back to ASCII: "F|" is 日, "K\" is 本 and,
    // after the second switch, "8l" is 語. Without the switches the same bytes would show as plain
    // letters and signs.
    EXPECT_EQ(shown(), QStringLiteral("日本\r\n語"));
    EXPECT_EQ(charset(), QStringLiteral("ISO-2022-JP · Content-Type"));
    mainWindow().pickResultType(kPlainText);
    EXPECT_EQ(shown(), QStringLiteral("日本語")) << "a line break between Chinese characters is no space";
}

TEST_F(Charsets, AChoiceWithoutAResponseOnlyStaysForTheNextSend)
{
    mainWindow().pickResponseCharset("shift_jis");
    EXPECT_EQ(requestCount(), 0U);
    // With no response held there is nothing to name, so the panel stays empty until the send.
    EXPECT_EQ(charset(), QString());
    // Labelled Big5 on purpose, so the right text can come only from the choice made before the
    // send.
    fetch("text/plain; charset=big5", kShiftJis);
    EXPECT_EQ(shown(), QStringLiteral("日本語"));
    EXPECT_EQ(charset(), QStringLiteral("Shift_JIS · 手动选择"));
}

TEST_F(Charsets, TheOfflinePageRendersTheTextTheBoxShows)
{
    fetch("text/html; charset=big5", "<html><body><p>" + kBig5 + "</p></body></html>");
    mainWindow().pickResultType(kOfflinePage);
    WebBrowserPage* page = mainWindow().wb1()->page();
    // The browser loads in its own time, so the text must not be read before the page is complete.
    ASSERT_TRUE(WaitFor([this] { return mainWindow().wb1()->readyState() == WebBrowser::Complete; }));
    EXPECT_EQ(InnerText(page), QStringLiteral("繁體中文"));
    EXPECT_EQ(charset(), QStringLiteral("Big5 · Content-Type"));
}

TEST_F(Charsets, AChoiceWhileTheOfflinePageIsShownShowsItAgainInTheNewCharset)
{
    fetch("text/html", "<html><body><p>" + kBig5 + "</p></body></html>");
    mainWindow().pickResultType(kOfflinePage);
    WebBrowserPage* page = mainWindow().wb1()->page();
    ASSERT_TRUE(WaitFor([this] { return mainWindow().wb1()->readyState() == WebBrowser::Complete; }));
    // The Big5 bytes misread as GB18030. This wrong text is needed first, so that the change below
    // can be seen.
    EXPECT_EQ(InnerText(page), QStringLiteral("羉砰いゅ"));

    mainWindow().pickResponseCharset("big5");
    // Waits for the text and not for the ready state, which may still say complete from the page
    // shown before.
    ASSERT_TRUE(WaitFor([&] { return InnerText(page) == QStringLiteral("繁體中文"); }));
    EXPECT_TRUE(mainWindow().browserShown());
    EXPECT_EQ(requestCount(), 1U);
}

TEST_F(Charsets, SavingWritesTheBytesAsReceived)
{
    // FF FE at the end is no Big5 character, so a save that decoded the body and encoded it again
    // couldn't give these two bytes back.
    const std::string body = "<p>" + kBig5 + "</p>\xFF\xFE";
    server.respondWith(Ok("text/html; charset=big5", body));
    setUrl(server.url("/file"));
    const std::filesystem::path target = m_dir.file("saved.html");
    // The answer has to be queued before the click, because the dialog is asked for while the
    // click is being handled.
    saveDialogs.answers.push_back(QString::fromStdString(target.string()));
    // There was no send before: the click itself fetches the address in the URL box and writes the
    // body to the file.
    mainWindow().clickSaveToFile();
    EXPECT_EQ(ReadWholeFile(target).value_or("<missing>"), body);
    EXPECT_TRUE(messages.errors.isEmpty());
}

// What goes out for the typed text "名=中文" and a header value "中文".
struct RequestCase
{
    const char* name;
    const char* setting; // [Advanced] RequestCharset as the menu item names it
    std::string contentType; // the Content-Type row; empty for none
    std::string expectedBody;
    // The X-Name value as it goes out. In each case below it takes the same charset as the body.
    std::string expectedHeader;
};

// C3 FB is 名 and the equals sign is one byte in either charset. That makes 7 bytes here and 10 in
// UTF-8, so Content-Length differs too.
const std::string kGbPost = "\xC3\xFB=\xD6\xD0\xCE\xC4";
const std::string kUtf8Post = "名=中文";

class RequestCharsets : public Charsets, public testing::WithParamInterface<RequestCase>
{ };

TEST_P(RequestCharsets, PostDataAndHeaderValuesGoInTheChosenBytes)
{
    const RequestCase& c = GetParam();
    // The setting is made before the rows and the data are entered, and has to apply when the
    // request is sent.
    mainWindow().pickRequestCharset(c.setting);
    server.respondWith(Ok("text/plain", "ok"));
    setUrl(server.url("/post"));
    selectMethod("POST");
    mainWindow().typePostData(QStringLiteral("名=中文"));
    if (!c.contentType.empty()) {
        mainWindow().appendHeaderRow("Content-Type", c.contentType);
    }
    // The row is filled with GBK bytes, whatever the case expects. For UTF-8 the window therefore
    // has to convert the value, not just pass it on.
    mainWindow().appendHeaderRow("X-Name", "\xD6\xD0\xCE\xC4");
    send();
    ASSERT_EQ(requestCount(), 1U);
    const RecordedRequest request = server.requests().front();
    EXPECT_EQ(request.body, c.expectedBody);
    // The length has to be counted after the conversion: 10 for the UTF-8 body, though the GBK
    // form has 7 bytes.
    EXPECT_EQ(request.header("Content-Length"), std::to_string(c.expectedBody.size()));
    EXPECT_EQ(request.header("X-Name"), c.expectedHeader);
    EXPECT_TRUE(messages.errors.isEmpty());
}

// When the setting follows Content-Type, the charset named in the row decides, and a missing row
// or one without a charset means the GB bytes. A charset set by name wins over the row, as the
// last case shows.
INSTANTIATE_TEST_SUITE_P(
    , RequestCharsets,
    testing::Values(RequestCase{"NoRowGoesAsToday", "FollowContentType", "", kGbPost, kGbk},
                    RequestCase{"RowNamingUtf8", "FollowContentType",
                                "application/x-www-form-urlencoded; charset=utf-8", kUtf8Post, kUtf8},
                    RequestCase{"RowNamingGbk", "FollowContentType", "application/x-www-form-urlencoded; charset=gbk",
                                kGbPost, kGbk},
                    RequestCase{"RowWithoutCharset", "FollowContentType", "application/x-www-form-urlencoded", kGbPost,
                                kGbk},
                    RequestCase{"Utf8Setting", "UTF-8", "", kUtf8Post, kUtf8},
                    RequestCase{"Gb18030SettingOverRow", "GB18030", "text/plain; charset=utf-8", kGbPost, kGbk}),
    [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST_F(Charsets, TheQueryGoesInGb18030OnlyWhenChosen)
{
    server.respondWith(Ok("text/plain", "ok"));
    // Chinese text in the path, the query and the fragment, as each is treated differently: the
    // path goes in UTF-8 both times, the query follows the switch and the fragment isn't sent.
    const std::string url = server.url("/路") + "?wd=你好#片段";
    setUrl(url);
    send();
    mainWindow().toggleUrlQueryGb18030(true);
    send();
    ASSERT_EQ(requestCount(), 2U);
    EXPECT_EQ(server.requests()[0].target, "/%E8%B7%AF?wd=%E4%BD%A0%E5%A5%BD");
    // 你好 is C4 E3 BA C3 in GB18030, two bytes a character, against the six UTF-8 bytes of the
    // first request. The path is the same in both.
    EXPECT_EQ(server.requests()[1].target, "/%E8%B7%AF?wd=%C4%E3%BA%C3");
    EXPECT_EQ(mainWindow().edtUrl()->text(), QString::fromStdString(url)) << "the typed URL stays as typed";
}

// Checks the choices through the settings file and across new windows. The file outlives the
// window, as it lies in the test's own directory.
class CharsetSettings : public Charsets
{
protected:
    std::filesystem::path iniPath() const { return m_dir.file("pollinator.ini"); }
    // Reads the file afresh each time, so it shows what has been written so far. "<absent>" can't
    // be mistaken for a stored value.
    std::string stored(const char* key) const { return IniFile(iniPath()).ReadString("Advanced", key, "<absent>"); }
    void restartWith(const std::string& ini)
    {
        // The old window goes before the file is replaced, so nothing it writes on its way out can
        // overwrite the new text.
        window.reset();
        ReplaceFileContents(iniPath(), ini);
        restart();
    }
    void restart()
    {
        // Without this the new window would be built while the old one still exists, since the
        // assignment below drops the old one only afterwards. No close() is called either, so the
        // tests don't lean on the save that a close makes.
        window.reset();
        window = std::make_unique<TFrmMain>();
        window->show();
    }
    // The state that a missing, empty or unusable value has to lead to, one check for each of the
    // three settings.
    void expectDefaults() const
    {
        EXPECT_TRUE(mainWindow().responseCharsetItem("auto")->isChecked());
        EXPECT_TRUE(mainWindow().requestCharsetItem("FollowContentType")->isChecked());
        EXPECT_FALSE(mainWindow().mniUrlQueryGb18030()->isChecked());
    }
};

TEST_F(CharsetSettings, EachChoiceIsStoredAtOnceAndReadAtTheNextStart)
{
    mainWindow().pickResponseCharset("declared");
    mainWindow().pickRequestCharset("UTF-8");
    mainWindow().toggleUrlQueryGb18030(true);
    // Read before the restart, which shows that each choice is written when it is made.
    EXPECT_EQ(stored("ResponseCharset"), "declared");
    EXPECT_EQ(stored("RequestCharset"), "UTF-8");
    EXPECT_EQ(stored("UrlQueryCharset"), "GB18030");

    restart();
    EXPECT_TRUE(mainWindow().responseCharsetItem("declared")->isChecked());
    EXPECT_TRUE(mainWindow().requestCharsetItem("UTF-8")->isChecked());
    EXPECT_TRUE(mainWindow().mniUrlQueryGb18030()->isChecked());
    // Goes beyond the check marks: in the automatic rule these bytes would be GB18030, so
    // windows-1252 proves that the restored rule is in use.
    fetch("text/html; charset=iso-8859-1", kGbk);
    EXPECT_EQ(charset(), QStringLiteral("windows-1252 · Content-Type"));

    mainWindow().pickResponseCharset("big5");
    restart();
    EXPECT_TRUE(mainWindow().responseCharsetItem("big5")->isChecked());
    // Going back to the defaults has to be stored as well, or the next start would bring the
    // earlier choices back.
    mainWindow().pickResponseCharset("auto");
    mainWindow().pickRequestCharset("FollowContentType");
    mainWindow().toggleUrlQueryGb18030(false);
    restart();
    expectDefaults();
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(CharsetSettings, AnOldFileOrBadValuesReadAsTheDefaultsAndDamageNothing)
{
    server.respondWith(Ok("text/plain", "ok"));
    // Three kinds of file: one without the section, one with values that aren't on offer, one of
    // them led by a control character, and one with a value of 5000 characters beside an empty
    // one.
    const std::string files[] = {
        "",
        "[Advanced]\r\nResponseCharset=\x01utf-7\r\nRequestCharset=latin1\r\nUrlQueryCharset=yes\r\n",
        "[Advanced]\r\nResponseCharset=" + std::string(5000, 'x') + "\r\nRequestCharset=\r\n",
    };
    for (const std::string& advanced : files) {
        // The URL stands in front of the values under test. If a bad value spoiled the reading of
        // the whole file, the URL would be lost with it.
        restartWith("[History]\r\nURL=" + server.url("/kept") + "\r\n" + advanced);
        expectDefaults();
        EXPECT_EQ(mainWindow().edtUrl()->text(), QString::fromStdString(server.url("/kept")))
            << "the file is not taken for a damaged one";
        send();
        const std::vector<RecordedRequest> requests = server.requests();
        ASSERT_FALSE(requests.empty());
        // The server's record grows with every round, so the last entry is the one this round
        // sent.
        EXPECT_EQ(requests.back().target, "/kept");
    }
    EXPECT_TRUE(messages.errors.isEmpty());
}

} // namespace
