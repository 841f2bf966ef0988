// TFrmMain's cURL import and export (app/MainWindowCurl.cpp, app/RequestAreaCurl.cpp); the history in
// MainWindowHistoryTest.cpp.
#include "gui/ClipboardStates.h"
#include "gui/MainWindowFixture.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "support/BashCommand.h"
#include "support/LoopbackServer.h"
#include "ui/ProxySettingsFile.h"
#include "util/AnsiCodePage.h"

namespace {

using Rows = HeaderRows;

// Puts curl command lines into the window through the clipboard or the URL box and checks what
// they leave in the request, the switches and the stored proxy, then checks the commands the
// window copies out, also by running them in bash. The window's questions are answered from
// messages.answers, while errors, messages and questions pile up in the same object until a test
// clears them. The export tests pick the engine just before copying, because an import may have
// changed it.
const char* const kReply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

// The cases hold ANSI bytes but the clipboard holds Unicode text, so commands are converted on the
// way in; clipboardBytes() does the reverse on the way out.
QString ansiText(const std::string& ansi)
{
    return AnsiToQString(ansi);
}

std::string clipboardBytes()
{
    return QStringToAnsi(QGuiApplication::clipboard()->text());
}

class MainWindowCurl : public MainWindowTest
{
protected:
    // Replaces whatever the clipboard held, so a test that needs its own clipboard content must
    // set it after this call.
    void importFromMenu(const std::string& ansiCommand) const
    {
        PutOnClipboard(Clip::Text, ansiText(ansiCommand));
        mainWindow().mniReqHeaderImportCurl()->trigger();
    }

    // The request the window holds, to see that a refused import changed nothing.
    struct WindowState
    {
        std::string url;
        QString method;
        std::string postData;
        Rows rows;
        QString engine;
        bool operator==(const WindowState& other) const
        {
            return url == other.url && method == other.method && postData == other.postData && rows == other.rows
                && engine == other.engine;
        }
    };
    // Takes copies, so a snapshot made before an import stays as it was. The switches and the
    // stored proxy are not part of it and need their own checks.
    WindowState state() const
    {
        const MainWindowPage page = mainWindow();
        return {page.urlBytes(), page.methodText(), page.postDataBytes(), page.headerRows(), page.engineCaption()};
    }

    // Gives the URL, method, post data and rows values that no refused command contains, so that
    // both a cleared field and an overwritten one show up when the states are compared.
    void setUpRequest() const
    {
        setUrl("http://keep.test/");
        selectMethod("POST");
        mainWindow().typePostData(QStringLiteral("keep=1"));
        mainWindow().appendHeaderRow("X-Keep", "1");
        mainWindow().pickEngine(0);
    }

    // Reads the settings file anew on each call, so it shows what has really been stored and not
    // what the window displays.
    ProxySettings storedProxy() const { return ReadProxySettings(IniFile(CurrentAppPaths().settingsFile)).settings; }
};

// The command and the expected texts are ANSI bytes, as the window's byte getters return them.
// Rows are compared in order, so a case also fixes where the Cookie row ends up.
struct ImportCase
{
    const char* name;
    std::string command;
    std::string url;
    const char* method;
    std::string postData;
    Rows rows;
};

// Each header goes on a line of its own after a backslash and a line break, the way browsers write
// a copied command, so this also covers 40 line continuations in a row.
std::string manyHeaders()
{
    std::string command = "curl 'http://h.test/many'";
    for (int i = 1; i <= 40; ++i) {
        command += " \\\n  -H 'X-H" + std::to_string(i) + ": v" + std::to_string(i) + "'";
    }
    return command;
}

// The rows manyHeaders() must lead to; both loops have to keep the same bounds and texts.
Rows manyRows()
{
    Rows rows;
    for (int i = 1; i <= 40; ++i) {
        rows.emplace_back("X-H" + std::to_string(i), "v" + std::to_string(i));
    }
    return rows;
}

// Must stay above kImportCases, which uses it: within one source file such objects are initialised
// from top to bottom.
const std::string kChinese = Utf8ToAnsi(u8"中文");

// The commands pass through two layers of escapes. In the JSON case the source a\\\\nb is a\\nb in
// the command, and $'...' turns that into a\nb, a backslash and an n, not a line break. In the cmd
// cases a caret is dropped and the next character kept, so 50^%^ off becomes 50% off. The Cookie
// row comes last even when -b stands before another -H, and several -d values are joined with &.
// "\x02" is closed before "ab" because a hex escape would also take in those letters.
const ImportCase kImportCases[] = {
    {"chromium_bash_get",
     "curl 'https://example.com/a?b=1' \\\n  -H 'accept: text/html' \\\n  -H 'accept-language: zh-CN,zh;q=0.9' \\\n"
     "  -b 'sid=abc; theme=dark' \\\n  -H 'user-agent: Mozilla/5.0'",
     "https://example.com/a?b=1",
     "GET",
     "",
     {{"accept", "text/html"},
      {"accept-language", "zh-CN,zh;q=0.9"},
      {"user-agent", "Mozilla/5.0"},
      {"Cookie", "sid=abc; theme=dark"}}},
    {"chromium_bash_post_form",
     "curl 'http://h.test/login' \\\n  -H 'content-type: application/x-www-form-urlencoded' \\\n"
     "  --data-raw 'user=a&pass=b%26c'",
     "http://h.test/login",
     "POST",
     "user=a&pass=b%26c",
     {{"content-type", "application/x-www-form-urlencoded"}}},
    {"chromium_bash_json_with_quotes",
     "curl 'https://api.example.com/v1' \\\n  -H 'content-type: application/json' \\\n  --data-raw "
     "$'{\"name\":\"O\\'Brien\",\"note\":\"a\\\\nb\"}'",
     "https://api.example.com/v1",
     "POST",
     "{\"name\":\"O'Brien\",\"note\":\"a\\nb\"}",
     {{"content-type", "application/json"}}},
    {"chromium_bash_binary_body",
     "curl 'http://h.test/up' -H 'Content-Type: application/octet-stream' --data-raw $'\\u0001\\u0002ab\\u007f'",
     "http://h.test/up",
     "POST",
     "\x01\x02"
     "ab\x7f",
     {{"Content-Type", "application/octet-stream"}}},
    {"cookies_header_and_option",
     "curl -H 'Cookie: a=1' -b 'b=2' 'http://h.test/c'",
     "http://h.test/c",
     "GET",
     "",
     {{"Cookie", "a=1; b=2"}}},
    {"many_headers", manyHeaders(), "http://h.test/many", "GET", "", manyRows()},
    {"chinese_text",
     "curl 'http://h.test/s?q=" + kChinese + "' --data-raw 'name=" + kChinese + "' -H $'X-Name: \\u4e2d\\u6587'",
     "http://h.test/s?q=" + kChinese,
     "POST",
     "name=" + kChinese,
     {{"X-Name", kChinese}}},
    {"docs_line_continuations",
     "curl -X POST \"https://h.test/api\" \\\r\n     -H \"Authorization: Bearer \\\"t\\\"\" \\\n     -d 'a=1' "
     "\\\n     -d b=2",
     "https://h.test/api",
     "POST",
     "a=1&b=2",
     {{"Authorization", "Bearer \"t\""}}},
    {"chromium_cmd_get",
     "curl ^\"https://example.com/a?b=1^&c=2^\" ^\n  -H ^\"accept: text/html^\" ^\n  -b ^\"sid=abc^\"",
     "https://example.com/a?b=1&c=2",
     "GET",
     "",
     {{"accept", "text/html"}, {"Cookie", "sid=abc"}}},
    {"chromium_cmd_post_json",
     "curl ^\"https://api.example.com/v1^\" ^\n  -H ^\"content-type: application/json^\" ^\n"
     "  --data-raw ^\"^{^\\^\"a^\\^\":^\\^\"50^%^ off^\\^\"^}^\"",
     "https://api.example.com/v1",
     "POST",
     "{\"a\":\"50% off\"}",
     {{"content-type", "application/json"}}},
};

TEST_F(MainWindowCurl, ImportFillsUrlMethodPostDataAndRows)
{
    for (const ImportCase& c : kImportCases) {
        SCOPED_TRACE(c.name);
        // With rows left over from the previous case the import would ask whether to replace them,
        // and the check on the questions below would fail.
        mainWindow().lvwHeaders()->clear();
        importFromMenu(c.command);
        const MainWindowPage page = mainWindow();
        EXPECT_EQ(page.urlBytes(), c.url);
        EXPECT_EQ(page.methodText(), QString::fromLatin1(c.method));
        EXPECT_EQ(page.postDataBytes(), c.postData);
        EXPECT_EQ(page.headerRows(), c.rows);
    }
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(QLatin1Char('\n')).toStdString();
    // Commands without -L ask only whether to stop following redirects (answered No here).
    for (const QString& question : messages.questions) {
        // The commands differ in headers, data and quoting, yet none of that may raise a question;
        // the list of rows is empty each time, so nothing is asked about it either.
        EXPECT_TRUE(question.contains(QStringLiteral("-L"))) << question.toStdString();
    }
}

TEST_F(MainWindowCurl, PasteOrDoubleClickInTheUrlBoxImportsTheWholeClipboardText)
{
    const std::string command = "curl 'http://h.test/p' \\\n  -H 'A: 1' \\\n  --data-raw 'x=1'";
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "ctrl+v" : "double-click");
        mainWindow().lvwHeaders()->clear();
        // An old URL in the box shows that the import replaces the text and does not insert the
        // command into it.
        setUrl("http://old.test/");
        PutOnClipboard(Clip::Text, ansiText(command));
        if (byKey) {
            mainWindow().edtUrl()->setFocus();
            mainWindow().pasteIntoUrl();
        } else {
            mainWindow().doubleClickUrl();
        }
        EXPECT_EQ(mainWindow().urlBytes(), "http://h.test/p");
        EXPECT_EQ(mainWindow().postDataBytes(), "x=1");
        // The extra parentheses are needed because the preprocessor would take the comma inside
        // the braces as the start of another macro argument.
        EXPECT_EQ(mainWindow().headerRows(), (Rows{{"A", "1"}}));
    }
    // Any other text is an ordinary paste.
    setUrl("");
    PutOnClipboard(Clip::Text, QStringLiteral("http://plain.test/"));
    mainWindow().pasteIntoUrl();
    EXPECT_EQ(mainWindow().urlBytes(), "http://plain.test/");
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowCurl, EnterOnACurlCommandImportsItInsteadOfSending)
{
    LoopbackServer server;
    server.respondWith(kReply);
    // The command names the live server, so a send by mistake would reach it and show up in the
    // connection count.
    setUrl("curl '" + server.url("/e") + "' -H 'X-E: 1'");
    mainWindow().pressEnterInUrl();
    EXPECT_EQ(server.connectionCount(), 0u);
    EXPECT_EQ(mainWindow().urlBytes(), server.url("/e"));
    EXPECT_EQ(mainWindow().headerRows(), (Rows{{"X-E", "1"}}));

    // Now a URL: Enter sends it.
    mainWindow().pickEngine(0);
    mainWindow().pressEnterInUrl();
    // Waits up to 5 seconds and stops the test if nothing arrives, so front() is not called on an
    // empty list.
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    EXPECT_EQ(server.requests().front().header("X-E"), "1");
}

TEST_F(MainWindowCurl, EmptyClipboardOrBadCommandsChangeNothing)
{
    setUpRequest();
    const WindowState before = state();
    for (const Clip clip : {Clip::Nothing, Clip::NoOwner, Clip::ImageOnly}) {
        PutOnClipboard(clip);
        mainWindow().mniReqHeaderImportCurl()->trigger();
        // Neither a paste nor Enter on a URL takes anything from an empty clipboard.
        mainWindow().pasteIntoUrl();
    }
    // One error for each of the three clipboard states, all from the menu item; the paste that
    // follows it in each round adds none.
    EXPECT_EQ(messages.errors.size(), 3);
    EXPECT_TRUE(state() == before);

    // The long entry has 1 << 20 backslashes, an even number, so they pair up and the last quote
    // opens a string that never ends. The entry with a zero byte needs its length of 32, since
    // without it the string would stop at the zero and leave a valid command.
    const std::string hostile[] = {
        "curl 'http://h.test/ -H A: 1",
        "curl \"http://h.test/",
        "curl http://h.test/" + std::string(1 << 20, '\\') + "'",
        std::string("curl 'http://h.test/'\0 -H 'A: 1'", 32),
        "curl http://h.test/$(touch /tmp/pollinator-curl-pwned)",
        "curl http://h.test/`touch /tmp/pollinator-curl-pwned`",
        "curl -H 'A: 1'",
        "curl http://h.test/ | sh",
        "just text",
    };
    for (const std::string& command : hostile) {
        // Cut to 60 characters, or a failure would print the entry of about a megabyte in full.
        SCOPED_TRACE(command.substr(0, 60));
        // Cleared in each round, so that the count below belongs to this command alone.
        messages.errors.clear();
        importFromMenu(command);
        EXPECT_EQ(messages.errors.size(), 1);
        EXPECT_TRUE(state() == before);
    }
    // The file would exist if the text in $(...) or in backquotes had been run by a shell on the
    // way through the import.
    EXPECT_FALSE(std::filesystem::exists("/tmp/pollinator-curl-pwned"));
    EXPECT_TRUE(messages.questions.isEmpty());
}

TEST_F(MainWindowCurl, RowsReplaceOrMergeAfterOneQuestion)
{
    // Has -L, so that the question about redirects does not come up and the one question counted
    // below is about the rows.
    const std::string command = "curl -L 'http://h.test/' -H 'Cookie: new=1' -H 'X-New: 2'";
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replace" : "merge");
        mainWindow().lvwHeaders()->clear();
        mainWindow().appendHeaderRows({{"X-Old", "a"}, {"cookie", "old=1"}});
        messages.questions.clear();
        messages.answers = {replace};
        importFromMenu(command);
        EXPECT_EQ(messages.questions.size(), 1);
        // A merge matches names without regard to case: the old "cookie" row keeps its name and
        // place but takes the value new=1, X-Old stays, and X-New is added at the end. Replacing
        // drops both old rows.
        const Rows expected = replace ? Rows{{"Cookie", "new=1"}, {"X-New", "2"}}
                                      : Rows{{"X-Old", "a"}, {"cookie", "new=1"}, {"X-New", "2"}};
        EXPECT_EQ(mainWindow().headerRows(), expected);
    }
}

// -k and a missing -L change the window's switches only when the user agrees, each asked once.
TEST_F(MainWindowCurl, MinusKAndAMissingMinusLAskBeforeTheSwitchesChange)
{
    // Answers are used in the order the questions come, first the one about -k and then the one
    // about -L.
    messages.answers = {false, false};
    importFromMenu("curl -k 'https://h.test/'");
    ASSERT_EQ(messages.questions.size(), 2);
    EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("-k")));
    EXPECT_TRUE(messages.questions[1].contains(QStringLiteral("-L")));
    EXPECT_FALSE(mainWindow().mniIgnoreCertErrors()->isChecked());
    EXPECT_FALSE(mainWindow().mniNoFollowRedirects()->isChecked());

    messages.questions.clear();
    // The refusals above left both switches off, so the same command has to ask both questions
    // again.
    messages.answers = {true, true};
    importFromMenu("curl -k 'https://h.test/'");
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_TRUE(mainWindow().mniIgnoreCertErrors()->isChecked());
    EXPECT_TRUE(mainWindow().mniNoFollowRedirects()->isChecked());

    // The switches already as the command has them: nothing to ask.
    messages.questions.clear();
    importFromMenu("curl -k 'https://h.test/'");
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(mainWindow().urlBytes(), "https://h.test/");
}

TEST_F(MainWindowCurl, ProxyOnlyAfterConsentAndWhatCannotBeDoneInOneMessage)
{
    mainWindow().pickEngine(0);
    // Has -L and no -H, so the proxy is the only thing left to ask about.
    const std::string command = "curl -L --http2 -x 127.0.0.1:3128 -U 'pu:secret' -X PUT -F 'f=@x' 'http://h.test/'";
    messages.answers = {false};
    importFromMenu(command);
    // Declining the proxy holds back only the proxy: the engine still follows --http2 and the URL
    // is still filled in.
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(storedProxy().server, "");
    EXPECT_FALSE(mainWindow().chkUseProxy()->isChecked());
    EXPECT_EQ(mainWindow().engineCaption(), QStringLiteral("HTTP/2 (libcurl)"));
    // The method the window cannot take over is reported in a message and does not stop the
    // import.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.front().contains(QStringLiteral("PUT")));
    EXPECT_EQ(mainWindow().urlBytes(), "http://h.test/");

    messages.answers = {true};
    importFromMenu(command);
    const ProxySettings stored = storedProxy();
    EXPECT_EQ(stored.server, "127.0.0.1");
    EXPECT_EQ(stored.port, "3128");
    EXPECT_EQ(stored.user, "pu");
    EXPECT_EQ(stored.password, "secret");
    EXPECT_TRUE(mainWindow().chkUseProxy()->isChecked());
    // The settings file keeps the password protected, as the proxy window does.
    EXPECT_EQ(IniFile(CurrentAppPaths().settingsFile).ReadString("Options", "ProxyPwd", "").find("secret"),
              std::string::npos);

    // The export names the proxy; only the second item adds its password.
    mainWindow().pickEngine(0);
    // The import with --http2 had switched the engine, which is why it is picked again before this
    // copy.
    mainWindow().mniReqHeaderCopyAsCurl()->trigger();
    EXPECT_NE(clipboardBytes().find("-x 'http://127.0.0.1:3128'"), std::string::npos) << clipboardBytes();
    EXPECT_EQ(clipboardBytes().find("secret"), std::string::npos);
    mainWindow().mniReqHeaderCopyAsCurlWithProxyPwd()->trigger();
    EXPECT_NE(clipboardBytes().find("'pu:secret'"), std::string::npos) << clipboardBytes();
}

// The exported command, run by the real curl, sends the bytes of the window's own send with ServerXMLHTTP.
TEST_F(MainWindowCurl, ExportedCommandReplaysTheWindowsOwnSend)
{
    LoopbackServer server;
    server.respondWith(kReply);
    // {URL} stands for the server's address, which is known only once the server runs. The cases
    // cover a query with brackets, quotes and backslashes in JSON, control characters, ANSI text
    // and a POST without data.
    const std::string commands[] = {
        "curl '{URL}?a=1&b=[x]' -H 'Accept: text/html' -H 'X-Two: two words'",
        "curl '{URL}' -d 'a=1&b=2'",
        "curl '{URL}' -H 'Content-Type: application/json' --data-raw $'{\"q\":\"it\\'s "
        "\\\\\"x\\\\\"\",\"n\":\"a\\nb\"}'",
        "curl '{URL}' -H 'Content-Type: application/octet-stream' --data-raw $'\\x01\\x7f%\\\\\\'end'",
        "curl '{URL}?q=" + kChinese + "' -d 'name=" + kChinese + "' -H 'X-Name: " + kChinese + "'",
        "curl '{URL}' -X POST",
    };
    for (std::string command : commands) {
        SCOPED_TRACE(command);
        // The 5 is the length of "{URL}". Each command contains it, so find() does not return
        // npos, and the loop takes its commands by value so that they can be changed here.
        command.replace(command.find("{URL}"), 5, server.url("/p"));
        mainWindow().lvwHeaders()->clear();
        importFromMenu(command);
        mainWindow().pickEngine(0);
        mainWindow().mniReqHeaderCopyAsCurl()->trigger();
        const std::string exported = clipboardBytes();
        const size_t before = server.requests().size();
        // The exported command has to run before the window's send, because the two requests are
        // told apart below only by their position in the server's list.
        ASSERT_EQ(RunQuietCurlInBash(exported), 0) << exported;
        ASSERT_EQ(server.requests().size(), before + 1);
        send();
        ASSERT_EQ(server.requests().size(), before + 2);
        const RecordedRequest byCurl = server.requests()[before];
        const RecordedRequest byWindow = server.requests()[before + 1];
        // Byte for byte: request line, every header in order (Host first in both), body.
        EXPECT_EQ(byCurl.raw, byWindow.raw) << exported;
        // A comparison of the two requests alone would pass if both lacked the body, so the
        // window's body is also checked against the post data box; for a GET it has to be empty.
        EXPECT_EQ(byWindow.body,
                  mainWindow().methodText() == QStringLiteral("GET") ? std::string() : mainWindow().postDataBytes());
    }
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowCurl, ExportRefusesWhatASendWouldRefuse)
{
    setUrl("");
    mainWindow().pickEngine(0);
    // Known text that must still be there afterwards: a refused export gives one error and leaves
    // the clipboard alone.
    PutOnClipboard(Clip::Text, QStringLiteral("before"));
    mainWindow().mniReqHeaderCopyAsCurl()->trigger();
    EXPECT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

} // namespace
