// The response box's own views in the main window (app/ResponseArea.cpp, app/ResponseFindBar.cpp,
// app/MainWindowViews.cpp): the find bar, the formatted and the hex result types.
#include "gui/MainWindowFixture.h"
#include "support/LoopbackServer.h"
#include "util/HexDump.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <fstream>
#include <functional>

namespace {

// Positions in the result type list. Formatted and hex stay chosen through a send, as tests below
// check.
constexpr int kHtml = 0;
constexpr int kFormatted = 4;
constexpr int kHexDump = 5;

std::string Ok(const std::string& body, const std::string& type = "text/html")
{
    // The length counts bytes and the body is appended as a std::string, so bodies with NUL bytes
    // go out whole.
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size())
        + "\r\n\r\n" + body;
}

class ResponseViews : public MainWindowTest
{
protected:
    // Leaves the chosen result type alone, so a test sets the type first and then receives. The
    // callers check the box right after it, relying on send to return once the response is shown.
    void receive(const std::string& body, const std::string& type = "text/html")
    {
        server.respondWith(Ok(body, type));
        setUrl(server.url("/body"));
        send();
    }
    QString copiedAll()
    {
        // Cleared first, so that a copy that does nothing gives an empty text and not that of an
        // earlier test.
        QGuiApplication::clipboard()->clear();
        mainWindow().mmoHtml()->setFocus();
        QTest::keyClick(mainWindow().mmoHtml(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(mainWindow().mmoHtml(), Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }
    QString selected() const { return QString::fromUtf8(mainWindow().mmoHtml()->selectedUtf8()); }
    std::filesystem::path iniPath() const { return m_dir.file("pollinator.ini"); }

    LoopbackServer server;
};

// One body with the counter texts after two steps. With two matches Enter gives 1 / 2, and
// Shift+Enter from the first match wraps round to 2 / 2.
struct FindCase
{
    const char* name;
    std::string body; // as the server sends it
    QString pattern;
    QString countAfterNext; // after Enter
    QString countAfterPrevious; // then Shift+Enter
};

class ResponseFind : public ResponseViews, public testing::WithParamInterface<FindCase>
{ };

TEST_P(ResponseFind, CountsSelectsAndStepsThroughTheMatches)
{
    const FindCase& c = GetParam();
    receive(c.body);
    mainWindow().openFind();
    ASSERT_TRUE(mainWindow().pnlFind()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), mainWindow().edtFind());
    mainWindow().typeFind(c.pattern);
    // Waits until the count is complete before stepping; the text returned here does not matter.
    mainWindow().findCountWhenDone();
    mainWindow().findKey(Qt::Key_Return);
    EXPECT_EQ(mainWindow().findCountWhenDone(), c.countAfterNext);
    // With no match there is nothing to select, but the step back below must still leave the same
    // text.
    if (c.countAfterNext != QStringLiteral("未找到")) {
        EXPECT_EQ(selected(), c.pattern) << "the current match is selected";
        const uint64_t at = mainWindow().mmoHtml()->selection().from;
        EXPECT_FALSE(mainWindow().mmoHtml()->cursorRect(at).isEmpty()) << "and in sight";
    }
    mainWindow().findKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(mainWindow().findCountWhenDone(), c.countAfterPrevious);
}

std::string ManyMatches()
{
    std::string body;
    // 1500 lines with one "cd" each: enough for the counter to need its thousands separator, as in
    // "1,500".
    for (int i = 0; i < 1500; ++i) {
        body += "ab cd\r\n";
    }
    return body;
}

// In the first body a search over bytes would count two matches, the trail byte and the real "A";
// one is expected. In the second the lone "中" at the end is half of the pattern and does not
// count. The name of each case becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Bodies, ResponseFind,
                         testing::Values(
                             // C4 41 is one GB18030 character: its trail byte is no "A".
                             FindCase{"Gb18030TrailByteIsNoAscii", "x\xC4\x41y A z", QStringLiteral("A"),
                                      QStringLiteral("第 1 / 1 个"), QStringLiteral("第 1 / 1 个")},
                             FindCase{"Utf8Chinese", "中文 abc 中文 中", QStringLiteral("中文"),
                                      QStringLiteral("第 1 / 2 个"), QStringLiteral("第 2 / 2 个")},
                             FindCase{"None", "nothing to see", QStringLiteral("absent"), QStringLiteral("未找到"),
                                      QStringLiteral("未找到")},
                             FindCase{"ManyMatches", ManyMatches(), QStringLiteral("cd"),
                                      QStringLiteral("第 1 / 1,500 个"), QStringLiteral("第 1,500 / 1,500 个")}),
                         [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST_F(ResponseViews, TheBoxsContextMenuOffersFindWithItsKey)
{
    receive("find me here");
    ResponseView& box = *mainWindow().mmoHtml();
    QString findText;
    QKeySequence findKey;
    // Queued before the event is sent, because it has to run while the menu is open inside
    // sendEvent: the checks after that call read what is stored here. A failed ASSERT_NE leaves
    // just this lambda, and the checks below then fail on the empty values.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // Find is expected as the last entry; an entry added after it would be picked up here
        // instead.
        QAction* find = menu->actions().last();
        findText = find->text();
        findKey = find->shortcut();
        menu->close();
        find->trigger();
    });
    // The event carries the same point twice, in the viewport's coordinates and in those of the
    // screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), box.viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(box.viewport(), &event);
    EXPECT_EQ(findText, QStringLiteral("查找(&F)"));
    EXPECT_EQ(findKey, QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(mainWindow().pnlFind()->isVisible());
}

TEST_F(ResponseViews, FindKeysStepAndEscapeCloses)
{
    receive("one two one two one");
    mainWindow().openFind();
    mainWindow().typeFind(QStringLiteral("one"));
    // The matches start at 0, 8 and 16. The first F3 selects the one at 0, the second the one at
    // 8, and Shift+F3 goes back to 0.
    mainWindow().findKey(Qt::Key_F3);
    mainWindow().findKey(Qt::Key_F3);
    EXPECT_EQ(mainWindow().findCountWhenDone(), QStringLiteral("第 2 / 3 个"));
    EXPECT_EQ(mainWindow().mmoHtml()->selection().from, 8u);
    mainWindow().findKey(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(mainWindow().findCountWhenDone(), QStringLiteral("第 1 / 3 个"));
    EXPECT_EQ(mainWindow().mmoHtml()->selection().from, 0u);

    mainWindow().findKey(Qt::Key_Escape);
    EXPECT_FALSE(mainWindow().pnlFind()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), mainWindow().mmoHtml());
    EXPECT_EQ(selected(), QStringLiteral("one")) << "the last match stays selected";
}

TEST_F(ResponseViews, ABadRegularExpressionSaysSo)
{
    receive("text");
    mainWindow().openFind();
    window->findChild<QCheckBox*>(QStringLiteral("chkRegex"))->setChecked(true);
    // The group is left open, so the pattern cannot be compiled and the label shows the error in
    // place of a count.
    mainWindow().typeFind(QStringLiteral("(a"));
    EXPECT_TRUE(mainWindow().lblFindCount()->text().startsWith(QStringLiteral("正则表达式有误")));
    mainWindow().typeFind(QStringLiteral("t.x"));
    // "t.x" matches "tex". No step has been made yet, so the text gives the total without a
    // current position.
    EXPECT_EQ(mainWindow().findCountWhenDone(), QStringLiteral("共 1 个"));
}

TEST_F(ResponseViews, FormattedShowsJsonAndXmlIndentedAndStaysThroughASend)
{
    server.respondWith(Ok(R"({"a":[1,{"b":null}],"c":"\u4F60"})", "application/json"));
    setUrl(server.url("/json"));
    mainWindow().pickResultType(kFormatted);
    EXPECT_EQ(server.requests().size(), 1u) << "nothing held: it sends first";
    EXPECT_EQ(mainWindow().responseText(),
              QStringLiteral("{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n  \"c\": \"\\u4F60\"\n}"));
    EXPECT_FALSE(mainWindow().lblViewNote()->isVisible());
    EXPECT_TRUE(mainWindow().chkJsonUnescape()->isVisible());

    receive("<a><b>你好</b><!-- kept --></a>", "text/xml");
    EXPECT_EQ(mainWindow().cbbResultType()->currentIndex(), kFormatted);
    EXPECT_EQ(mainWindow().responseText(), QStringLiteral("<a>\n  <b>你好</b>\n  <!-- kept -->\n</a>"));

    mainWindow().pickResultType(kHtml);
    // The held body comes back without the added indents, so formatting changes the view and not
    // what is held.
    EXPECT_EQ(mainWindow().responseText(), QStringLiteral("<a><b>你好</b><!-- kept --></a>"));
    EXPECT_FALSE(mainWindow().chkJsonUnescape()->isVisible());
}

TEST_F(ResponseViews, BrokenJsonShowsAsItIsWithTheNote)
{
    // Set ahead of the response: with nothing held, pickResultType would send at once.
    mainWindow().presetResultType(kFormatted);
    receive("{\"a\":1,}", "application/json");
    EXPECT_EQ(mainWindow().responseText(), QStringLiteral("{\"a\":1,}"));
    EXPECT_TRUE(mainWindow().lblViewNote()->isVisible());
    // The stray comma is byte 6 counted from 0, and the brace after it byte 7. The column counts
    // from 1, so the same place is column 8.
    EXPECT_EQ(mainWindow().lblViewNote()->text(),
              QStringLiteral("JSON 第 1 行第 8 列（第 7 字节）有误：应为键名（“}”前不能有逗号）"));
    mainWindow().pickResultType(kHtml);
    EXPECT_FALSE(mainWindow().lblViewNote()->isVisible());
}

TEST_F(ResponseViews, UnescapingIsAChoiceKeptInTheSettings)
{
    mainWindow().presetResultType(kFormatted);
    receive(R"(["\u4F60\u597D"])", "application/json");
    EXPECT_EQ(mainWindow().responseText(), QStringLiteral("[\n  \"\\u4F60\\u597D\"\n]"));
    mainWindow().chkJsonUnescape()->click();
    EXPECT_EQ(mainWindow().responseText(), QStringLiteral("[\n  \"你好\"\n]"));
    // Read from the disk while the window is still open, which shows that the click itself writes
    // the setting.
    std::ifstream ini(iniPath());
    const std::string written((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("[Advanced]"), std::string::npos);
    EXPECT_NE(written.find("JsonUnescape=True"), std::string::npos);

    // The new window is built before the assignment destroys the old one, so it can rely on
    // nothing the old one might save on closing.
    window = std::make_unique<TFrmMain>();
    EXPECT_TRUE(mainWindow().chkJsonUnescape()->isChecked()) << "read back at start";
}

TEST_F(ResponseViews, AMissingOrBadUnescapeValueReadsAsOff)
{
    // The key missing, a word that is no truth value, and a key without a value.
    for (const char* stored : {"", "JsonUnescape=yes\n", "JsonUnescape=\n"}) {
        // Gone before the file is replaced, so that nothing the old window does can touch the new
        // content.
        window.reset();
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the next window reads it.
        std::ofstream(iniPath()) << "[Advanced]\n" << stored;
        window = std::make_unique<TFrmMain>();
        EXPECT_FALSE(mainWindow().chkJsonUnescape()->isChecked()) << stored;
        EXPECT_TRUE(messages.errors.isEmpty()) << stored;
    }
}

TEST_F(ResponseViews, HexDumpShowsTheBytesAndCopiesTheDump)
{
    std::string body;
    // 300 bytes run through 00 to ff and then 00 to 2b again, so the pair 0a 0b occurs twice, as
    // the count below expects.
    for (int i = 0; i < 300; ++i) {
        body += static_cast<char>(i % 256);
    }
    mainWindow().presetResultType(kHexDump);
    receive(body, "application/octet-stream");
    ASSERT_EQ(mainWindow().heldHtml(), body);
    EXPECT_EQ(mainWindow().cbbResultType()->currentIndex(), kHexDump) << "it stays through a send";
    const ByteRange first = mainWindow().mmoHtml()->lineAt(0);
    EXPECT_EQ(mainWindow().mmoHtml()->textBetween(first.from, first.to),
              QStringLiteral("00000000  00 01 02 03 04 05 06 07  08 09 0a 0b 0c 0d 0e 0f  ................"));
    EXPECT_EQ(copiedAll(), QString::fromStdString(HexDumpText(body, 0, body.size())));

    // A hex pattern finds the bytes; the selection is their cells of the dump.
    mainWindow().openFind();
    mainWindow().typeFind(QStringLiteral("0a0b"));
    mainWindow().findKey(Qt::Key_Return);
    EXPECT_EQ(mainWindow().findCountWhenDone(), QStringLiteral("第 1 / 2 个"));
    EXPECT_EQ(selected(), QStringLiteral("0a 0b"));
    // 0x0f and 0x10 stand on two lines of the dump.
    mainWindow().typeFind(QStringLiteral("0f 10"));
    mainWindow().findKey(Qt::Key_Return);
    // The selection is one run of text, so it takes in what lies between the two cells: the
    // character column of the first line and the offset of the second.
    EXPECT_EQ(selected(), QStringLiteral("0f  ................\n00000010  10"));

    receive("AB");
    // The character column starts at 60: 8 digits and 2 blanks, two groups of 23 with 2 blanks
    // between, and 2 blanks more. "00000000  41 42" is 15 long, which leaves 45 to fill.
    EXPECT_EQ(mainWindow().responseText(),
              QStringLiteral("00000000  41 42") + QString(45, QLatin1Char(' ')) + QStringLiteral("AB\n"));

    // A UTF-8 body shows its own bytes, not those of the text it reads as.
    receive("\xE4\xB8\xAD", "text/plain; charset=utf-8");
    EXPECT_EQ(mainWindow().responseText(),
              QStringLiteral("00000000  e4 b8 ad") + QString(42, QLatin1Char(' ')) + QStringLiteral("...\n"));
}

TEST_F(ResponseViews, HexDumpWithNothingHeldSendsFirst)
{
    // The length is given because the leading NUL would otherwise end the literal at once.
    std::string body = std::string("\x00\xFF", 2);
    server.respondWith(Ok(body, "application/octet-stream"));
    setUrl(server.url("/bin"));
    mainWindow().pickResultType(kHexDump);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(mainWindow().responseText(),
              QStringLiteral("00000000  00 ff") + QString(45, QLatin1Char(' ')) + QStringLiteral("..\n"));
}

// Presses Esc once panel 2 shows `stage`; whether it did.
bool EscapeOnceShown(const MainWindowPage& page, const QString& stage, const std::function<void()>& start)
{
    bool pressed = false;
    QTimer watch;
    // The timer can fire only while start() runs an event loop. The flag keeps a later tick from
    // pressing Esc again, which could hit a step after the one meant.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!pressed && page.statusPanelText(kProgressPanel) == stage) {
            pressed = true;
            QTest::keyClick(&page.window(), Qt::Key_Escape);
        }
    });
    // A stage shorter than the polling interval can be missed; the function then returns false and
    // the caller's check fails.
    watch.start(1);
    start();
    return pressed;
}

TEST_F(ResponseViews, EscDuringTheConversionCancelsTheStepsAfterItAndKeepsTheBody)
{
    std::string page = "<html><body>";
    // At least 8 MiB, so that the conversion lasts long enough for the timer to see its stage.
    while (page.size() < (size_t(8) << 20)) {
        page += "<div><p>word <b>bold</b> <a href=\"/x\">link</a></p></div>\n";
    }
    page += "</body></html>";
    // With the sync on, the Set-Cookie of the reply would become a Cookie row, so the missing row
    // below shows that the step was not reached.
    mainWindow().toggleCookieSync(true);
    mainWindow().presetResultType(1);
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nSet-Cookie: a=1\r\nContent-Length: "
                       + std::to_string(page.size()) + "\r\n\r\n" + page);
    setUrl(server.url("/big"));
    EXPECT_TRUE(EscapeOnceShown(mainWindow(), QStringLiteral("正在转换纯文本"), [this] { send(); }))
        << "panel 2 last read " << panel(kProgressPanel).toStdString();

    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(messages.errors.front(), QStringLiteral("已取消"));
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("正在加载html"));
    EXPECT_EQ(panel(kStatusPanel), QString()) << "the status texts after it are not set";
    EXPECT_LT(mainWindow().findHeader("Cookie"), 0) << "nor the cookies merged";
    EXPECT_EQ(mainWindow().heldHtml(), page) << "the body stays held";

    mainWindow().pickResultType(kHtml);
    // Still the one request: the HTML view is filled from the held body, without a second send.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(shownHtml(), page);
}

} // namespace
