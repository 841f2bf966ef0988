// TFrmMain (app/untFrmMain.cpp and its MainWindow*.cpp) is covered across MainWindow*Test.cpp, ResultTypesTest.cpp
// and OfflinePageTest.cpp; this file: the exchange details window, the redirect and certificate switches, hop
// cookies, the timing tooltips and compressed bodies.
#include "gui/BrowserWaits.h"
#include "gui/MainWindowFixture.h"
#include "net/Nghttpd.h"
#include "net/TlsServer.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "support/LoopbackServer.h"
#include "ui/BrowserCertificates.h"
#include "ui/SettingsKeys.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserPage.h"
#include "util/AnsiCodePage.h"
#include "util/CookieTextUnit.h"
#include "util/UTF8Unit.h"

#include <QByteArray>
#include <map>

namespace K = SettingsKeys;

namespace {

std::string ok(const std::string& extraLines, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\n" + extraLines + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string found(const std::string& location, const std::string& extraLines, const std::string& body = "moved")
{
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\n" + extraLines
        + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The request line and header block as the server read them, as the details window shows wire text.
QString recordedHead(const RecordedRequest& request)
{
    const std::string head = request.raw.substr(0, request.raw.find("\r\n\r\n") + 4);
    return QString::fromLatin1(head.data(), static_cast<int>(head.size()))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

class ExchangeDetailsWindow : public MainWindowTest
{
protected:
    // A login as sites build it: the form's answer sets the session on a redirect, a second redirect sets the
    // language, the page at the end sets nothing.
    void serveLoginChain()
    {
        server.respondWith([this](const RecordedRequest& request) {
            if (request.target == "/login") {
                return found(server.url("/step"), "Set-Cookie: sid=abc; Path=/; HttpOnly\r\n");
            }
            if (request.target == "/step") {
                return found("/home", "Set-Cookie: lang=zh\r\n");
            }
            return ok("", "welcome");
        });
    }
    std::string iniPath() const { return m_dir.file("pollinator.ini").string(); }
    std::string stored(const SettingKey& key) const
    {
        return IniFile(iniPath()).ReadString(std::string(key.section), std::string(key.name), "<absent>");
    }
    void restart()
    {
        window->close();
        window.reset();
        window = std::make_unique<TFrmMain>();
        window->show();
        QApplication::processEvents();
    }

    LoopbackServer server;
};

TEST_F(ExchangeDetailsWindow, ShowsEveryHopOfALoginChainAndTheHeadsAsTheServerReadThem)
{
    serveLoginChain();
    mainWindow().appendHeaderRow("Accept", "*/*");
    setUrl(server.url("/login"));
    send();
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownHtml(), "welcome");
    EXPECT_EQ(panel(kStatusPanel), QStringLiteral("200 OK"));
    EXPECT_EQ(mainWindow().detailsWindow(), nullptr) << "opened only when asked for";

    mainWindow().doubleClickStatusPanel(kStatusPanel);
    ASSERT_NE(mainWindow().detailsWindow(), nullptr);
    EXPECT_TRUE(mainWindow().detailsWindow()->isVisible());
    EXPECT_EQ(mainWindow().detailsWindow()->windowTitle(), QStringLiteral("交换详情"));

    const std::vector<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    const QString sent = mainWindow().sentRequestsText();
    const QString hops = mainWindow().hopsText();
    qsizetype sentAt = 0;
    qsizetype hopAt = 0;
    const char* const paths[] = {"/login", "/step", "/home"};
    const char* const statusLines[] = {"HTTP/1.1 302 Found", "HTTP/1.1 302 Found", "HTTP/1.1 200 OK"};
    for (int i = 0; i < 3; ++i) {
        const QString title = QStringLiteral("[%1] ").arg(i + 1) + QString::fromStdString(server.url(paths[i]));
        sentAt = sent.indexOf(title + QLatin1Char('\n') + recordedHead(requests[i]), sentAt);
        EXPECT_GE(sentAt, 0) << "request " << i << " as sent, in order:\n" << sent.toStdString();
        hopAt = hops.indexOf(title + QLatin1Char('\n') + QLatin1String(statusLines[i]), hopAt);
        EXPECT_GE(hopAt, 0) << "hop " << i << " in order:\n" << hops.toStdString();
    }
    EXPECT_TRUE(sent.contains(QStringLiteral("(请求体 0 字节)")));
    EXPECT_TRUE(hops.contains(QStringLiteral("Set-Cookie: sid=abc; Path=/; HttpOnly\n")));
    EXPECT_LT(hops.indexOf(QStringLiteral("sid=abc")), hops.indexOf(QStringLiteral("lang=zh")));
    EXPECT_EQ(requests[1].header("Cookie"), "sid=abc") << "a hop's cookie goes out on the hops after it";

    // The timing tab: a bar per phase on one axis, the connection beside it.
    ASSERT_NE(mainWindow().waterfall(), nullptr);
    EXPECT_FALSE(mainWindow().waterfall()->phases().empty());
    EXPECT_EQ(mainWindow().waterfall()->phases().front().name, Utf8ToAnsi("重定向"));
    EXPECT_TRUE(mainWindow().connectionText().contains(QStringLiteral("远程地址: 127.0.0.1:%1").arg(server.port())));
    EXPECT_TRUE(mainWindow().connectionText().contains(QStringLiteral("HTTP 版本: HTTP/1.1")));
    EXPECT_TRUE(mainWindow().certificatesText().contains(QStringLiteral("没有服务器证书")));
}

TEST_F(ExchangeDetailsWindow, FollowsTheNextSendWhileOpen)
{
    serveLoginChain();
    mainWindow().mniExchangeDetails()->trigger();
    ASSERT_NE(mainWindow().detailsWindow(), nullptr);
    EXPECT_TRUE(mainWindow().hopsText().isEmpty());

    setUrl(server.url("/login"));
    send();
    EXPECT_TRUE(mainWindow().hopsText().contains(QStringLiteral("[3] ")));
    setUrl(server.url("/home"));
    send();
    EXPECT_TRUE(
        mainWindow().hopsText().startsWith(QStringLiteral("[1] ") + QString::fromStdString(server.url("/home"))));
    EXPECT_FALSE(mainWindow().hopsText().contains(QStringLiteral("[2] ")));
}

TEST_F(ExchangeDetailsWindow, StatusBarMenuOffersTheDetailsAndBothSwitchesBothOffAtStart)
{
    const QList<QAction*> items = mainWindow().pmStatusBar()->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], mainWindow().mniExchangeDetails());
    EXPECT_EQ(items[1], mainWindow().mniNoFollowRedirects());
    EXPECT_EQ(items[2], mainWindow().mniIgnoreCertErrors());
    EXPECT_EQ(items[3], mainWindow().mniHttp2PriorKnowledge());
    EXPECT_EQ(items[0]->text(), QStringLiteral("交换详情"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("不跟随重定向"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("忽略证书错误"));
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_FALSE(items[2]->isChecked());
    EXPECT_FALSE(items[3]->isChecked());
    EXPECT_FALSE(mainWindow().lblIgnoreCertErrors()->isVisible());
    EXPECT_TRUE(mainWindow().mniExchangeDetails()->associatedObjects().contains(mainWindow().menu("mniTools")));
}

TEST_F(ExchangeDetailsWindow, NotFollowingMakesThe302TheResultAndIsKeptInAdvanced)
{
    serveLoginChain();
    mainWindow().chooseSwitch(mainWindow().mniNoFollowRedirects(), true);
    EXPECT_EQ(stored(K::FollowRedirects), "false");
    setUrl(server.url("/login"));
    send();
    EXPECT_EQ(shownHtml(), "moved");
    EXPECT_EQ(panel(kStatusPanel), QStringLiteral("302 Found"));
    EXPECT_TRUE(mainWindow().responseHeadersText().contains(QStringLiteral("Location: ")));
    EXPECT_EQ(server.requests().size(), 1u);

    restart();
    EXPECT_TRUE(mainWindow().mniNoFollowRedirects()->isChecked());
    EXPECT_EQ(stored(K::FollowRedirects), "false") << "a close keeps it";
    mainWindow().chooseSwitch(mainWindow().mniNoFollowRedirects(), false);
    EXPECT_EQ(stored(K::FollowRedirects), "true");
    send();
    EXPECT_EQ(shownHtml(), "welcome");
}

TEST_F(ExchangeDetailsWindow, PriorKnowledgeSpeaksHttp2OverPlainHttpAndIsKeptInAdvanced)
{
    if (!Nghttpd::installed()) {
        GTEST_SKIP() << "nghttpd is not installed";
    }
    Nghttpd nghttpd;
    ASSERT_TRUE(nghttpd.ready());
    constexpr int kHttp2Engine = 3;
    mainWindow().pickEngine(kHttp2Engine);
    mainWindow().chooseSwitch(mainWindow().mniHttp2PriorKnowledge(), true);
    EXPECT_EQ(stored(K::Http2PriorKnowledge), "true");
    setUrl(nghttpd.url("/page.html"));
    send();
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownHtml(), "<p>h2 page</p>");
    mainWindow().mniExchangeDetails()->trigger();
    EXPECT_TRUE(mainWindow().connectionText().contains(QStringLiteral("HTTP 版本: HTTP/2")));
    EXPECT_TRUE(mainWindow().hopsText().contains(QStringLiteral("HTTP/2 200")));

    restart();
    EXPECT_TRUE(mainWindow().mniHttp2PriorKnowledge()->isChecked());
    mainWindow().chooseSwitch(mainWindow().mniHttp2PriorKnowledge(), false);
    EXPECT_EQ(stored(K::Http2PriorKnowledge), "false");
}

class StoredFollowRedirects : public ExchangeDetailsWindow,
                              public testing::WithParamInterface<std::pair<const char*, bool>>
{ };

// A missing or unreadable value follows, as before the key existed, and costs no other setting.
TEST_P(StoredFollowRedirects, ReadsAsTheSwitch)
{
    window->close();
    window.reset();
    std::string ini = "[History]\r\nURL=http://kept.test/\r\n";
    if (GetParam().first) {
        ini += std::string("[Advanced]\r\nFollowRedirects=") + GetParam().first + "\r\n";
    }
    ReplaceFileContents(m_dir.file("pollinator.ini"), ini);
    window = std::make_unique<TFrmMain>();
    EXPECT_EQ(mainWindow().mniNoFollowRedirects()->isChecked(), !GetParam().second);
    EXPECT_EQ(mainWindow().edtUrl()->text(), QStringLiteral("http://kept.test/"));
}

INSTANTIATE_TEST_SUITE_P(Values, StoredFollowRedirects,
                         testing::Values(std::pair<const char*, bool>{nullptr, true}, std::pair{"true", true},
                                         std::pair{"false", false}, std::pair{"False", false}, std::pair{"", true},
                                         std::pair{"0", true}, std::pair{"no thanks", true}));

struct HopCookieCase
{
    const char* name;
    std::vector<std::string> hopCookies; // the Set-Cookie lines of each hop, the last one the final 200
    std::string row;
    std::string expected;
};

class HopCookieSync : public ExchangeDetailsWindow, public testing::WithParamInterface<HopCookieCase>
{ };

TEST_P(HopCookieSync, MergesEveryHopIntoTheCookieRowInHopOrder)
{
    const HopCookieCase& c = GetParam();
    server.respondWith([this, &c](const RecordedRequest& request) {
        const size_t hop = std::stoul(request.target.substr(1));
        if (hop + 1 < c.hopCookies.size()) {
            return found("/" + std::to_string(hop + 1), c.hopCookies[hop]);
        }
        return ok(c.hopCookies[hop], "end");
    });
    mainWindow().toggleCookieSync(true);
    mainWindow().appendHeaderRow("Cookie", c.row);
    setUrl(server.url("/0"));
    send();
    ASSERT_EQ(shownHtml(), "end");
    EXPECT_EQ(mainWindow().lvwHeaders()->value(0), c.expected);

    // The rule: the hops merged one by one, each by the single response's rules.
    std::string merged = c.row;
    for (const std::string& lines : c.hopCookies) {
        const std::string cookies = ExtractSetCookies(lines);
        if (!cookies.empty()) {
            merged = MergeCookies(cookies, merged);
        }
    }
    EXPECT_EQ(mainWindow().lvwHeaders()->value(0), merged);
}

const HopCookieCase kHopCookies[] = {
    {"SetOnTheFirstHop", {"Set-Cookie: sid=1\r\n", "", ""}, "a=1", "a=1; sid=1"},
    {"SetOnSeveralHops",
     {"Set-Cookie: sid=1\r\n", "Set-Cookie: lang=zh\r\n", "Set-Cookie: t=9\r\n"},
     "a=1",
     "a=1; lang=zh; sid=1; t=9"},
    {"OverwrittenByALaterHop", {"Set-Cookie: sid=1\r\n", "Set-Cookie: sid=2\r\n", ""}, "", "sid=1; sid=2"},
    {"SameNameOnTheLastResponse", {"Set-Cookie: sid=1\r\n", "Set-Cookie: sid=1\r\n"}, "sid=1", "sid=1"},
    {"NoHopSetsOneLeavesTheRowUnsorted", {"", "X-Other: 1\r\n"}, "b=2; a=1;", "b=2; a=1;"},
};

INSTANTIATE_TEST_SUITE_P(Chains, HopCookieSync, testing::ValuesIn(kHopCookies),
                         [](const testing::TestParamInfo<HopCookieCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ExchangeDetailsWindow, StatusAndSizeTooltipsGiveTheTimingAndTheTransferSize)
{
    const QByteArray plain(4000, 'x');
    const QByteArray zlib = qCompress(plain).mid(4);
    server.respondWith(ok("Content-Encoding: deflate\r\n", zlib.toStdString()));
    mainWindow().appendHeaderRow("Accept-Encoding", "gzip, deflate");
    messages.answers = {false}; // keep the row
    setUrl(server.url("/z"));
    send();
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(shownHtml(), plain.toStdString()) << "the body decoded";
    EXPECT_EQ(server.requests().at(0).header("Accept-Encoding"), "gzip, deflate") << "the row goes out as typed";
    EXPECT_EQ(panel(kSizePanel), AnsiToQString(FormatByteSize(plain.size())));
    EXPECT_EQ(mainWindow().statusPanelToolTip(kSizePanel),
              QStringLiteral("传输大小: ") + AnsiToQString(FormatByteSize(zlib.size())).trimmed());
    EXPECT_TRUE(mainWindow().statusPanelToolTip(kStatusPanel).startsWith(QStringLiteral("总耗时 ")))
        << mainWindow().statusPanelToolTip(kStatusPanel).toStdString();
    EXPECT_TRUE(mainWindow().statusPanelToolTip(kStatusPanel).contains(QStringLiteral("最慢: ")));
}

TEST_F(ExchangeDetailsWindow, ACodingThatCannotBeDecodedIsNamedAndSavingKeepsTheBytesAsSent)
{
    const std::string garbage = "\x1f\x8b not really gzip";
    server.respondWith(ok("Content-Encoding: gzip\r\n", garbage));
    mainWindow().appendHeaderRow("Accept-Encoding", "gzip");
    messages.answers = {false};
    setUrl(server.url("/bad"));
    send();
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("gzip"))) << messages.errors[0].toStdString();
    EXPECT_TRUE(shownHtml().empty());

    const std::filesystem::path target = m_dir.file("saved.bin");
    saveDialogs.answers.push_back(QString::fromStdString(target.string()));
    messages.answers = {false};
    mainWindow().clickSaveToFile();
    EXPECT_EQ(messages.errors.size(), 1) << "saving does not decode";
    EXPECT_EQ(ReadWholeFile(target).value_or("<missing>"), garbage);
}

TEST_F(ExchangeDetailsWindow, PseudoHeaderRowsAreMappedAndNotedOnceAfterTheSend)
{
    server.respondWith(ok("", "ok"));
    mainWindow().appendHeaderRows({{":authority", "example.test"}, {":method", "GET"}, {":path", "/x"}});
    setUrl(server.url("/p"));
    send();
    ASSERT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownHtml(), "ok");
    EXPECT_EQ(server.requests().at(0).header("Host"), "example.test");
    ASSERT_EQ(messages.messages.size(), 1) << "one message for every note";
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral(":path"))) << messages.messages[0].toStdString();
    EXPECT_TRUE(messages.questions.isEmpty()) << "a note, not a question";
}

class UntrustedCertificate : public ExchangeDetailsWindow
{
protected:
    // The switch lives in the process; the tests after these must not find it on.
    ~UntrustedCertificate() override { SetBrowserIgnoresCertificateErrors(false); }
    void SetUp() override
    {
        if (!TlsServer::installed()) {
            GTEST_SKIP() << "openssl is not installed";
        }
        tls = std::make_unique<TlsServer>();
        ASSERT_TRUE(tls->ready());
    }
    std::string tlsUrl() const { return "https://127.0.0.1:" + std::to_string(tls->port()) + "/"; }

    std::unique_ptr<TlsServer> tls;
};

TEST_F(UntrustedCertificate, IsRefusedWithTheReasonAndAcceptedWhileTheSwitchIsOn)
{
    setUrl(tlsUrl());
    send();
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("127.0.0.1"))) << messages.errors[0].toStdString();
    EXPECT_TRUE(messages.errors[0].contains(QStringLiteral("证书"))) << messages.errors[0].toStdString();
    EXPECT_TRUE(shownHtml().empty());

    mainWindow().chooseSwitch(mainWindow().mniIgnoreCertErrors(), true);
    EXPECT_TRUE(mainWindow().lblIgnoreCertErrors()->isVisible());
    EXPECT_EQ(mainWindow().lblIgnoreCertErrors()->text(), QStringLiteral("忽略证书错误"));
    EXPECT_TRUE(BrowserIgnoresCertificateErrors()) << "the live page takes the switch too";
    send();
    EXPECT_EQ(messages.errors.size(), 1) << messages.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(shownHtml().find("s_server"), std::string::npos);
    mainWindow().mniExchangeDetails()->trigger();
    EXPECT_TRUE(mainWindow().certificatesText().contains(QStringLiteral("localhost")))
        << mainWindow().certificatesText().toStdString();
    EXPECT_TRUE(mainWindow().certificatesText().contains(QStringLiteral("127.0.0.1")));

    restart();
    EXPECT_FALSE(mainWindow().mniIgnoreCertErrors()->isChecked()) << "off at every start";
    EXPECT_FALSE(mainWindow().lblIgnoreCertErrors()->isVisible());
    EXPECT_FALSE(BrowserIgnoresCertificateErrors());
    EXPECT_EQ(stored(SettingKey{K::kAdvanced, "IgnoreCertificateErrors", ""}), "<absent>");
    setUrl(tlsUrl());
    send();
    EXPECT_EQ(messages.errors.size(), 2) << "refused again";
}

// The live page takes the same switch: refused while it is off, shown while it is on.
TEST_F(UntrustedCertificate, TheLivePageTakesTheSwitchToo)
{
    constexpr int kLivePage = 3;
    setUrl(tlsUrl());
    mainWindow().pickResultType(kLivePage);
    ASSERT_TRUE(WaitFor([this] { return mainWindow().wb1()->readyState() == WebBrowser::Complete; }));
    EXPECT_FALSE(InnerText(mainWindow().wb1()->page()).contains(QStringLiteral("s_server")));

    mainWindow().chooseSwitch(mainWindow().mniIgnoreCertErrors(), true);
    mainWindow().pickResultType(kLivePage);
    EXPECT_TRUE(WaitFor([this] { return InnerText(mainWindow().wb1()->page()).contains(QStringLiteral("s_server")); }));
}

} // namespace
