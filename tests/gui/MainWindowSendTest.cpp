// TFrmMain (app/untFrmMain.cpp and its MainWindow*.cpp) is covered across MainWindow*Test.cpp, ResultTypesTest.cpp
// and OfflinePageTest.cpp; this file: the send and what it shows.
#include "gui/MainWindowFixture.h"
#include "platform/AnsiQString.h"
#include "support/LoopbackServer.h"
#include "ui/WebBrowser.h"
#include "util/PollinatorError.h"

#include <QComboBox>
#include <QLoggingCategory>
#include <QMessageBox>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Each line in headers must bring its own CR LF, since Content-Length follows directly. The length
// counts the bytes of body as they go out.
std::string Reply(const std::string& statusLine, const std::string& headers, const std::string& body)
{
    return statusLine + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string Ok(const std::string& body)
{
    return Reply("HTTP/1.1 200 OK", "Content-Type: text/html\r\n", body);
}

// A loopback port that nothing listens on.
uint16_t UnusedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays 0 from the initializer, which has the system choose a free one; getsockname
    // then reads which. There is no listen call and the socket is closed, so a connection to the
    // port is refused.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class SendWorkflow : public MainWindowTest
{
protected:
    // For tests that send once. The checks are EXPECT and not ASSERT because ASSERT cannot leave a
    // function that returns a value. With no request an empty one is returned, so that the
    // caller's checks fail instead of front() reading an empty list.
    RecordedRequest onlyRequest()
    {
        EXPECT_TRUE(server.waitForRequests(1, 5000));
        const auto requests = server.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? RecordedRequest() : requests.front();
    }
    // Panel texts a previous run leaves, so that a test sees which ones a run rewrites.
    void markPanels() const
    {
        // Each text carries the panel's own index. The checks for "old 4" on the size panel
        // therefore hold only while kSizePanel is 4.
        for (int i = kResultTypePanel; i < kPanelCount; ++i) {
            mainWindow().setStatusPanelText(i, QStringLiteral("old %1").arg(i));
        }
    }
    void sendTo(const std::string& path)
    {
        setUrl(server.url(path));
        send();
    }

    LoopbackServer server;
};

TEST_F(SendWorkflow, GetIgnoresThePostData)
{
    server.respondWith(Ok("hello"));
    mainWindow().typePostData(QStringLiteral("a=1&b=2"));
    selectMethod("GET");
    sendTo("/get?x=1");

    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/get?x=1");
    EXPECT_EQ(request.body, "");
    // Neither header may go out: they would announce a body that a GET does not send.
    EXPECT_EQ(request.headerCount("Content-Length"), 0u);
    EXPECT_EQ(request.headerCount("Content-Type"), 0u);
    EXPECT_EQ(shownHtml(), "hello");
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(SendWorkflow, PostSendsTheDataInTheCodePageWithItsByteCount)
{
    server.respondWith(Ok("done"));
    mainWindow().typePostData(QStringLiteral("name=中文&x= 1 "));
    selectMethod("POST");
    sendTo("/post");

    const RecordedRequest request = onlyRequest();
    // The two Chinese characters take two bytes each in the code page, so 13 characters become 15
    // bytes, and Content-Length has to be 15. The blanks go out as typed, neither trimmed nor
    // escaped.
    const std::string body = "name=\xD6\xD0\xCE\xC4&x= 1 ";
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.headerCount("Content-Length"), 1u);
    EXPECT_EQ(request.header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(SendWorkflow, PostWithEmptyDataSendsLengthZero)
{
    server.respondWith(Ok(""));
    selectMethod("POST");
    sendTo("/empty");

    const RecordedRequest request = onlyRequest();
    // The header is sent with a 0, not left out, so the server knows that no body follows.
    EXPECT_EQ(request.header("Content-Length"), "0");
    EXPECT_EQ(request.body, "");
}

TEST_F(SendWorkflow, LongPostDataGoesOutWhole)
{
    server.respondWith(Ok("done"));
    // Far more than one network packet, so the body has to be written and read in several pieces.
    const std::string body(100000, 'p');
    mainWindow().typePostData(QString::fromStdString(body));
    selectMethod("POST");
    sendTo("/long");

    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(request.body.size(), body.size());
}

TEST_F(SendWorkflow, ContentTypeRowOfTheTableIsTheOnlyContentType)
{
    server.respondWith(Ok(""));
    // The name is in lower case on purpose: the row must stand in for the default type whatever
    // its case, or the server would get two.
    mainWindow().appendHeaderRow("content-type", "application/json");
    mainWindow().typePostData(QStringLiteral("{\"a\":1}"));
    selectMethod("POST");
    sendTo("/json");

    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.headerCount("Content-Type"), 1u);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.body, "{\"a\":1}");
}

TEST_F(SendWorkflow, HeaderRowsGoOutInTableOrderAsTheyStand)
{
    server.respondWith(Ok(""));
    // Five rows, of which three go out: a row without a value and one without a name are left out.
    // The others keep their order, which the offsets in the raw request show.
    mainWindow().appendHeaderRow("X-First", "1");
    mainWindow().appendHeaderRow("X-Empty-Value", "");
    mainWindow().appendHeaderRow("", "no name");
    mainWindow().appendHeaderRow("X-Trailing ", "  padded value ");
    mainWindow().appendHeaderRow("X-Last", "\xD6\xD0\xCE\xC4");
    sendTo("/h");

    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.headerCount("X-Empty-Value"), 0u);
    EXPECT_EQ(request.raw.find("no name"), std::string::npos);
    const size_t first = request.raw.find("\r\nX-First: 1\r\n");
    // Three blanks after the colon: one from the separator and two from the value itself.
    const size_t trailing = request.raw.find("\r\nX-Trailing :   padded value \r\n");
    const size_t last = request.raw.find("\r\nX-Last: \xD6\xD0\xCE\xC4\r\n");
    // These must be ASSERTs, since comparing offsets means nothing if one of them is npos.
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(trailing, std::string::npos) << "the name's blank and the value's blanks go as they stand";
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(first, trailing);
    EXPECT_LT(trailing, last);
}

TEST_F(SendWorkflow, HeaderValueWithALineBreakIsRefusedBeforeAnythingIsSent)
{
    server.respondWith(Ok("never"));
    mainWindow().setResponseBoxText(QStringLiteral("previous"));
    // Sent as it stands, the value would put a second header line on the wire. The send has to
    // stop before it connects, with a message that names the row.
    mainWindow().appendHeaderRow("X-Split", "a\r\nInjected: 1");
    markPanels();
    sendTo("/split");

    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors.front().contains(QStringLiteral("X-Split")));
    EXPECT_EQ(server.connectionCount(), 0u);
    EXPECT_EQ(shownHtml(), "");
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("正在加载html"));
    EXPECT_EQ(panel(kStatusPanel), QString());
    // The status panel is cleared at the start of a send, but the size is written only with a
    // response, so the marker survives.
    EXPECT_EQ(panel(kSizePanel), QStringLiteral("old 4"));
}

// The component is an index for pickEngine, and the name becomes part of the test's name.
struct MethodCase
{
    const char* name;
    int component;
    const char* method;
    const char* onTheWire;
};

class SendMethods : public SendWorkflow, public testing::WithParamInterface<MethodCase>
{ };

TEST_P(SendMethods, MethodGoesOutInUpperCaseOnEveryEngine)
{
    server.respondWith(Ok("m"));
    mainWindow().pickEngine(GetParam().component);
    selectMethod(GetParam().method);
    sendTo("/m");
    EXPECT_EQ(onlyRequest().method, GetParam().onTheWire);
    EXPECT_EQ(shownHtml(), "m");
}

// Each of the three engines with both methods, as each one sets the method in its own way or not
// at all wrong.
const MethodCase kMethods[] = {
    {"ServerXMLHTTP_GET", 0, "GET", "GET"}, {"ServerXMLHTTP_POST", 0, "POST", "POST"},
    {"XMLHTTP_GET", 1, "GET", "GET"},       {"XMLHTTP_POST", 1, "POST", "POST"},
    {"WinHTTP_GET", 2, "GET", "GET"},       {"WinHTTP_POST", 2, "POST", "POST"},
};

INSTANTIATE_TEST_SUITE_P(Engines, SendMethods, testing::ValuesIn(kMethods),
                         [](const testing::TestParamInfo<MethodCase>& info) { return std::string(info.param.name); });

TEST_F(SendWorkflow, AcceptEncodingQuestionYesRemovesTheRowForGood)
{
    server.respondWith(Ok("x"));
    mainWindow().appendHeaderRow("accept-encoding", "gzip");
    mainWindow().appendHeaderRow("Accept", "*/*");
    // One answer is queued for one question; true stands for Yes. The row is written in lower
    // case, so finding it must not depend on case.
    messages.answers = {true};
    sendTo("/ae");

    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(messages.questions.front(),
              QStringLiteral("提示|设置Accept-Encoding字段可能无法得到正确返回结果\r\n是否需要删除该字段?"));
    EXPECT_EQ(mainWindow().findHeader("Accept-Encoding"), -1);
    EXPECT_EQ(mainWindow().lvwHeaders()->rowCount(), 1);
    // Checked before the second send, because onlyRequest expects exactly one request in the
    // record.
    EXPECT_EQ(onlyRequest().header("Accept-Encoding"), "");

    send();
    EXPECT_EQ(messages.questions.size(), 1) << "no row, no question";
}

TEST_F(SendWorkflow, AcceptEncodingQuestionNoSendsTheRowAndAsksAgain)
{
    server.respondWith(Ok("x"));
    mainWindow().appendHeaderRow("Accept-Encoding", "identity");
    // Two answers for two sends: after a No the row stays, so the question comes again.
    messages.answers = {false, false};
    sendTo("/ae");
    send();

    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(mainWindow().findHeader("Accept-Encoding"), 0);
    ASSERT_TRUE(server.waitForRequests(2, 5000));
    for (const RecordedRequest& request : server.requests()) {
        EXPECT_EQ(request.header("Accept-Encoding"), "identity");
    }
}

TEST_F(SendWorkflow, AcceptEncodingQuestionIsAPlainYesNoBoxWithYesAsDefault)
{
    server.respondWith(Ok("x"));
    mainWindow().appendHeaderRow("Accept-Encoding", "gzip");
    setUrl(server.url("/ae"));
    // Here the real box is opened in place of the recorded questions, and captureMessageBox
    // answers it with No.
    const ShownBox box = captureMessageBox([this] { send(); }, QMessageBox::No);

    EXPECT_EQ(box.caption, QStringLiteral("提示"));
    EXPECT_EQ(box.text, QStringLiteral("设置Accept-Encoding字段可能无法得到正确返回结果\r\n是否需要删除该字段?"));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.defaultButton, QMessageBox::Yes);
    EXPECT_EQ(box.owner, window.get());
    EXPECT_EQ(mainWindow().findHeader("Accept-Encoding"), 0) << "answered No";
    EXPECT_EQ(onlyRequest().header("Accept-Encoding"), "gzip");
}

TEST_F(SendWorkflow, BrowserIsHiddenAndSentBackAtEveryStart)
{
    // The blank URL ends the send early, yet the browser has to be hidden in that case too.
    for (const std::string& url : {std::string(), server.url("/b")}) {
        server.respondWith(Ok("b"));
        mainWindow().browserPlace()->setVisible(true);
        mainWindow().browserPlace()->raise();
        setUrl(url);
        send();
        EXPECT_FALSE(mainWindow().browserShown()) << '"' << url << '"';
        // Qt keeps siblings in stacking order, the lowest first. raise() above moves the browser
        // to the end of the list, so index 0 means that the send put it behind the others.
        EXPECT_EQ(mainWindow().pnlBot()->children().indexOf(mainWindow().browserPlace()), 0) << '"' << url << '"';
    }
}

TEST_F(SendWorkflow, BlankUrlOnlyPreparesTheStatus)
{
    // Blanks and tabs alone count as no URL. The panels and boxes are reset as for any send, but
    // no connection is made and no error is shown.
    for (const char* blank : {"", "  \t "}) {
        mainWindow().setResponseBoxText(QStringLiteral("old body"));
        mainWindow().mmoRespHeaders()->setPlainText(QStringLiteral("old headers"));
        markPanels();
        mainWindow().edtUrl()->setText(QString::fromLatin1(blank));
        send();

        EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("HTML")) << '"' << blank << '"';
        EXPECT_EQ(panel(kProgressPanel), QStringLiteral("正在加载html"));
        EXPECT_EQ(panel(kStatusPanel), QString());
        EXPECT_EQ(panel(kSizePanel), QStringLiteral("old 4"));
        EXPECT_EQ(shownHtml(), "");
        EXPECT_EQ(mainWindow().responseHeadersText(), QString());
    }
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_F(SendWorkflow, EngineThatCannotBeCreatedEndsTheSendSilently)
{
    server.respondWith(Ok("previous"));
    sendTo("/previous");
    markPanels();
    // Set after the first send, so that there is a held response to lose. The exception takes the
    // place of an engine that fails to be created.
    SetEngineSetUp([](HttpEngine&) { throw PollinatorError("class not registered"); });
    send();

    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("HTML"));
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("正在加载html"));
    EXPECT_EQ(panel(kStatusPanel), QString());
    EXPECT_EQ(panel(kSizePanel), QStringLiteral("old 4"));
    // The held HTML is replaced only by a new response, so an early end leaves the earlier one.
    EXPECT_EQ(mainWindow().heldHtml(), "previous");
}

TEST_F(SendWorkflow, NoEngineSelectedEndsWithAnError)
{
    // An index of -1 leaves the combo box without a selection. Unlike an engine that fails to be
    // created, this case does show an error.
    mainWindow().pickEngine(-1);
    markPanels();
    sendTo("/none");

    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(server.connectionCount(), 0u);
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("正在加载html"));
    EXPECT_EQ(panel(kSizePanel), QStringLiteral("old 4"));
}

// The body is what the server sends, and html the same text in the code page. The size belongs to
// the body, so the two can differ in length.
struct BodyCase
{
    const char* name;
    std::string statusLine;
    std::string body;
    std::string html; // what FHtml holds afterwards
    const char* status;
    const char* size;
};

class ResponseBodies : public SendWorkflow, public testing::WithParamInterface<BodyCase>
{ };

// A body that is valid UTF-8 is converted to the code page; other bytes are held as they came.
TEST_P(ResponseBodies, ShownAsTextAfterUtf8Decoding)
{
    const BodyCase& c = GetParam();
    server.respondWith(Reply(c.statusLine, "X-Case: 1\r\n", c.body));
    markPanels();
    sendTo("/body");

    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_TRUE(mainWindow().heldHtml() == c.html);
    EXPECT_EQ(mainWindow().responseText(), AnsiToQString(c.html));
    EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("HTML"));
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("Html加载完成"));
    EXPECT_EQ(panel(kStatusPanel), QString::fromUtf8(c.status));
    EXPECT_EQ(panel(kSizePanel), QString::fromUtf8(c.size));
}

// The Utf8 body is 3 + 6 + 4 = 13 bytes as received, though only 11 are held after the conversion.
// In the Gbk body D6 would open a UTF-8 sequence that D0 cannot continue, so it stays unchanged.
// 1536 / 1024 gives 1.50, and the text for KB ends in a blank.
const BodyCase kBodies[] = {
    {"ZeroBytes", "HTTP/1.1 200 OK", "", "", "200 OK", "0 Byte"},
    {"Ascii", "HTTP/1.1 200 OK", "<p>plain</p>", "<p>plain</p>", "200 OK", "12 Byte"},
    {"Utf8", "HTTP/1.1 200 OK", "<p>\xE4\xB8\xAD\xE6\x96\x87</p>", "<p>\xD6\xD0\xCE\xC4</p>", "200 OK", "13 Byte"},
    {"Gbk", "HTTP/1.1 200 OK", "<p>\xD6\xD0\xCE\xC4</p>", "<p>\xD6\xD0\xCE\xC4</p>", "200 OK", "11 Byte"},
    {"NotFound", "HTTP/1.1 404 Not Found", "<h1>missing</h1>", "<h1>missing</h1>", "404 Not Found", "16 Byte"},
    {"ServerError", "HTTP/1.1 500 Internal Server Error", "oops", "oops", "500 Internal Server Error", "4 Byte"},
    {"ReasonInChinese", "HTTP/1.1 201 \xB4\xB4\xBD\xA8", "made", "made", "201 创建", "4 Byte"},
    {"Kilobytes", "HTTP/1.1 200 OK", std::string(1536, 'k'), std::string(1536, 'k'), "200 OK", "1.50 KB "},
};

INSTANTIATE_TEST_SUITE_P(Cases, ResponseBodies, testing::ValuesIn(kBodies),
                         [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST_F(SendWorkflow, HeaderBoxShowsTheRawHeaderBlock)
{
    server.respondWith("HTTP/1.1 200 OK\r\nServer: loop\r\nX-Two:  spaced \r\nContent-Length: 3\r\n\r\nabc");
    sendTo("/headers");

    // The status line and the closing empty line are left out, while the blanks within a value
    // stay. The text box gives CR LF back as a plain line feed.
    EXPECT_EQ(mainWindow().responseHeadersText(), QStringLiteral("Server: loop\nX-Two:  spaced \nContent-Length: 3\n"));
    EXPECT_EQ(panel(kSizePanel), QStringLiteral("3 Byte"));
}

TEST_F(SendWorkflow, ResultTypeAbovePlainTextFallsBackToHtml)
{
    server.respondWith(Ok("<p>x</p>"));
    // Type 2 does not last through a send: the list goes back to 0 and the body is shown as HTML.
    mainWindow().presetResultType(2);
    sendTo("/offline");

    EXPECT_EQ(mainWindow().cbbResultType()->currentIndex(), 0);
    EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("HTML"));
    EXPECT_EQ(shownHtml(), "<p>x</p>");
    EXPECT_FALSE(mainWindow().browserShown());
}

TEST_F(SendWorkflow, PlainTextTypeShowsTheTextWhileTheHtmlIsKept)
{
    const std::string page = "<html><head><title>t</title></head><body><p>\xE4\xB8\xAD</p><p>b</p></body></html>";
    server.respondWith(Ok(page));
    mainWindow().presetResultType(1);
    sendTo("/plain");

    EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("纯文本"));
    // The HTML is held in the code page, so the three UTF-8 bytes of the character have become D6
    // D0.
    EXPECT_TRUE(mainWindow().heldHtml()
                == "<html><head><title>t</title></head><body><p>\xD6\xD0</p><p>b</p></body></html>");
    // The title is not part of the text, and the two paragraphs are set apart by an empty line.
    EXPECT_EQ(mainWindow().responseText(), QStringLiteral("中\r\n\r\nb")) << "CR LF lines as they are";
}

// Global because a Qt message handler is a plain function and can capture nothing. It outlives a
// test, so the test clears it first.
QStringList g_debugOutput;

void RecordDebugOutput(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Other messages are dropped while this handler is installed, so the list holds the one
    // category alone.
    if (type == QtDebugMsg && QLatin1String(context.category) == QLatin1String("pollinator.debugoutput")) {
        g_debugOutput << text;
    }
}

TEST_F(SendWorkflow, DebugOutputGetsTheWholeDecodedTextOfEachShownResponseOnly)
{
    g_debugOutput.clear();
    // The handler and the filter rules belong to the whole process, so both are set back before
    // the checks.
    const QtMessageHandler previous = qInstallMessageHandler(RecordDebugOutput);
    QLoggingCategory::setFilterRules(QStringLiteral("pollinator.debugoutput.debug=true"));
    server.respondWith(Ok("<p>\xE4\xB8\xAD</p>"));
    mainWindow().presetResultType(1);
    sendTo("/shown");
    // The file name is queued before the click, because the dialog asks for it during the call.
    saveDialogs.answers.push_back(QString::fromStdString(m_dir.file("saved.html").string()));
    mainWindow().clickSaveToFile();
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(g_debugOutput, QStringList{QStringLiteral("<p>中</p>")}) << "the HTML, not the plain text; no download";
}

TEST_F(SendWorkflow, RedirectIsFollowedToTheFinalResponse)
{
    server.respondWith([this](const RecordedRequest& request) {
        // The first path answers with a redirect to the second on the same server, so one send
        // makes two requests. The X-Hop values tell whose headers are shown.
        if (request.target == "/start") {
            return Reply("HTTP/1.1 302 Found", "Location: " + server.url("/final") + "\r\nX-Hop: first\r\n", "moved");
        }
        return Reply("HTTP/1.1 200 OK", "X-Hop: final\r\n", "arrived");
    });
    sendTo("/start");

    EXPECT_EQ(shownHtml(), "arrived");
    EXPECT_EQ(panel(kStatusPanel), QStringLiteral("200 OK"));
    EXPECT_TRUE(mainWindow().responseHeadersText().contains(QStringLiteral("X-Hop: final")));
    EXPECT_FALSE(mainWindow().responseHeadersText().contains(QStringLiteral("first")));
    EXPECT_EQ(server.requests().size(), 2u);
}

class FailedExchange : public SendWorkflow
{
protected:
    // A good response first, so that the failing run shows what it leaves in place.
    void showPrevious()
    {
        server.respondWith(Ok("previous"));
        sendTo("/previous");
        ASSERT_EQ(mainWindow().heldHtml(), "previous");
        // Marked after the good send, which would have overwritten the markers.
        markPanels();
    }
    // What a failed send leaves: one message, the loading text, no status, the old size, and both
    // boxes empty. The held HTML stays, so the box and the held response differ on purpose.
    void expectFailureLeftovers() const
    {
        ASSERT_EQ(messages.errors.size(), 1);
        EXPECT_FALSE(messages.errors.front().isEmpty());
        EXPECT_EQ(panel(kResultTypePanel), QStringLiteral("HTML"));
        EXPECT_EQ(panel(kProgressPanel), QStringLiteral("正在加载html"));
        EXPECT_EQ(panel(kStatusPanel), QString());
        EXPECT_EQ(panel(kSizePanel), QStringLiteral("old 4"));
        EXPECT_EQ(shownHtml(), "");
        EXPECT_EQ(mainWindow().responseHeadersText(), QString());
        EXPECT_EQ(mainWindow().heldHtml(), "previous") << "the held response stays";
    }
};

TEST_F(FailedExchange, UnreachableServerShowsTheErrorAndKeepsTheHeldResponse)
{
    showPrevious();
    // The port is free but has no listener, so the connection is refused at once and the test
    // waits for no time limit.
    setUrl("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/");
    send();
    expectFailureLeftovers();
}

TEST_F(FailedExchange, SilentServerEndsAtTheIdleLimit)
{
    showPrevious();
    // The second limit is cut to 300 ms so that the test ends soon. It is set after the good
    // response, which still runs with the usual limits.
    SetEngineSetUp([](HttpEngine& engine) { engine.setTimeouts(kConnectMs, 300); });
    server.neverAnswer();
    sendTo("/silent");
    expectFailureLeftovers();
}

TEST_F(FailedExchange, MalformedUrlShowsTheError)
{
    showPrevious();
    // The address could be reached; it is the scheme that the send has to reject.
    setUrl("ftp://127.0.0.1/file");
    send();
    expectFailureLeftovers();
}

} // namespace
