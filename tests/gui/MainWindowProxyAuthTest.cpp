/*
 * Runs the main window against a real squid that asks for a password, and checks for each engine
 * and for the browser control who gets through and how a refusal shows. SetUp starts the TLS
 * server and the proxy, then has the TLS certificate trusted; startWithPassword writes the ini
 * file and builds the window, so it comes before any use of the window. Plain HTTP requests end at
 * the recording server, where the Via header tells whether they passed squid. HTTPS requests end
 * at the TLS server, which is known by the text of its page.
 */
#include "gui/BrowserWaits.h"
#include "gui/MainWindowFixture.h"
#include "net/Squid.h"
#include "net/TlsServer.h"
#include "platform/CertificateAuthorities.h"
#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "support/LoopbackServer.h"
#include "ui/InternetSettings.h"
#include "ui/SettingsKeys.h"
#include "ui/WebBrowser.h"
#include "ui/WebBrowserPage.h"

#include <QCheckBox>
#include <cstdlib>
#include <optional>

namespace {

namespace K = SettingsKeys;

// List positions: the first goes to pickResultType, the other three to cbbComponent. If the items
// of those lists move, these numbers must move with them, as the compiler will not notice.
constexpr int kLivePage = 3;
constexpr int kServerXmlHttp = 0;
constexpr int kXmlHttp = 1;
constexpr int kWinHttp = 2;
// Only squid resolves it (to 127.0.0.1); the browser would pass by its proxy for a loopback address.
constexpr char kSite[] = "nosuch.test";

// Blanks, "@", "/" and "%" would break if the credentials were pasted unescaped into a proxy URL.
// The colon may stand in the password but not in the name, as Basic authentication splits at the
// first one.
const SquidUser kUser = {"al@ce smith", "p@ss: /%"};

std::string Ok(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
        + body;
}

// The main window with a proxy descriptor that names a guarded squid, "使用代理" ticked; sites over HTTP (the
// recording server) and over HTTPS through CONNECT (a TLS server whose certificate the engines and the browser
// are made to trust).
class MainWindowProxyAuth : public MainWindowTest
{
protected:
    MainWindowProxyAuth()
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied at once, because setenv may invalidate the pointer getenv gave. An unset variable
        // is kept apart from an empty one, so that the destructor can restore either.
        m_oldConfigHome = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_CONFIG_HOME", m_dir.file("config").c_str(), 1);
    }
    ~MainWindowProxyAuth() override
    {
        // The window goes first, while the proxy setting, the authorities and the servers it may
        // still use are in place; the members are destroyed after this body.
        window.reset();
        SetProcessProxy(std::string());
        SetTestCertificateAuthorities(std::filesystem::path());
        if (m_oldConfigHome) {
            setenv("XDG_CONFIG_HOME", m_oldConfigHome->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the bodies may use tls and
        // squid without checking them.
        if (!Squid::installed() || !TlsServer::installed()) {
            GTEST_SKIP() << "squid, its basic_ncsa_auth helper or openssl is not installed";
        }
        tls = std::make_unique<TlsServer>(kSite);
        squid = std::make_unique<Squid>(std::vector<SquidUser>{kUser}, std::vector<std::string>{kSite});
        ASSERT_TRUE(tls->ready());
        ASSERT_TRUE(squid->ready());
        SetTestCertificateAuthorities(tls->certificate());
        origin.respondWith(Ok("<p>origin</p>"));
    }

    void startWithPassword(const std::string& password)
    {
        {
            // The window takes its settings from this file as it is built. The inner block ends
            // the IniFile before that happens.
            IniFile ini(m_dir.file("pollinator.ini"));
            WriteSetting(ini, K::ProxyServer, "127.0.0.1");
            WriteSetting(ini, K::ProxyPort, std::to_string(squid->port()));
            WriteSetting(ini, K::ProxyUser, kUser.name);
            WriteSetting(ini, K::ProxyPwd, ProtectText(password));
            WriteSetting(ini, K::UseProxy, "true");
        }
        window = std::make_unique<TFrmMain>();
        window->show();
        QApplication::processEvents();
        // Without this check a setting that was not read would surface later as a puzzling direct
        // connection.
        ASSERT_TRUE(mainWindow().chkUseProxy()->isChecked());
    }

    std::string siteUrl(const std::string& host, bool https, const std::string& path) const
    {
        const uint16_t port = https ? tls->port() : origin.port();
        return (https ? "https://" : "http://") + host + ":" + std::to_string(port) + path;
    }
    QString pageText() const { return InnerText(mainWindow().wb1()->page()); }

    LoopbackServer origin;
    // Pointers, because both are started in SetUp, after the check that their programs are
    // installed.
    std::unique_ptr<TlsServer> tls;
    std::unique_ptr<Squid> squid;
    std::optional<std::string> m_oldConfigHome;
};

// ServerXMLHTTP hands squid the credentials, WinHTTP takes the proxy alone and is refused, XMLHTTP goes direct.
TEST_F(MainWindowProxyAuth, EachEngineTakesItsShareOfTheProxyDescriptor)
{
    startWithPassword(kUser.password);
    struct Case
    {
        const char* name;
        int component;
        // The two flags are independent: WinHTTP does reach squid, and is refused there.
        bool refused;
        bool viaSquid;
    };
    const Case cases[] = {
        {"ServerXMLHTTP", kServerXmlHttp, false, true},
        {"WinHTTP", kWinHttp, true, true},
        {"XMLHTTP", kXmlHttp, false, false},
    };
    for (const Case& c : cases) {
        for (const bool https : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (https ? " over HTTPS" : " over HTTP"));
            messages.errors.clear();
            // The server's record grows over all rounds, so each round compares with the count
            // before it.
            const size_t before = origin.requests().size();
            mainWindow().cbbComponent()->setCurrentIndex(c.component);
            // The engine itself never looks a name up: through squid the site is named, directly its address.
            setUrl(siteUrl(c.viaSquid ? kSite : "127.0.0.1", https, "/send"));
            send();

            if (c.refused) {
                ASSERT_EQ(messages.errors.size(), 1);
                EXPECT_TRUE(messages.errors.front().contains(QStringLiteral("代理服务器要求身份验证")))
                    << messages.errors.front().toStdString();
                EXPECT_EQ(shownHtml(), "");
                EXPECT_EQ(origin.requests().size(), before);
                continue;
            }
            EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
            // The code alone is compared; the two servers need not send the same reason phrase.
            EXPECT_EQ(panel(kStatusPanel).left(3), QStringLiteral("200"));
            if (https) {
                EXPECT_NE(shownHtml().find("supported in s_server binary"), std::string::npos);
                continue;
            }
            EXPECT_EQ(shownHtml(), "<p>origin</p>");
            ASSERT_EQ(origin.requests().size(), before + 1);
            // A proxy adds Via to a request it forwards in the clear. Inside a CONNECT tunnel it
            // cannot, which is why the HTTPS rounds stop above.
            const bool passedSquid
                = origin.requests().back().header("Via").find("pollinator-test-squid") != std::string::npos;
            EXPECT_EQ(passedSquid, c.viaSquid);
        }
    }
}

TEST_F(MainWindowProxyAuth, AWrongPasswordIsTheProxysRefusalNotTheSitesPage)
{
    startWithPassword("wrong");
    mainWindow().cbbComponent()->setCurrentIndex(kServerXmlHttp);
    for (const bool https : {false, true}) {
        SCOPED_TRACE(https ? "over HTTPS" : "over HTTP");
        messages.errors.clear();
        setUrl(siteUrl(kSite, https, "/send"));
        send();
        ASSERT_EQ(messages.errors.size(), 1);
        EXPECT_TRUE(messages.errors.front().contains(QStringLiteral("代理服务器要求身份验证")));
        EXPECT_EQ(shownHtml(), "");
        EXPECT_EQ(panel(kStatusPanel), QString());
    }
    // Over HTTP squid refuses the request itself, over HTTPS the CONNECT before it. The count
    // covers both rounds.
    EXPECT_EQ(origin.connectionCount(), 0u);
}

// The browser control answers squid's challenge with the stored credentials, by HTTP and through CONNECT.
TEST_F(MainWindowProxyAuth, TheLivePageGoesThroughSquidWithTheStoredCredentials)
{
    startWithPassword(kUser.password);
    setUrl(siteUrl(kSite, false, "/live"));
    mainWindow().pickResultType(kLivePage);
    ASSERT_FALSE(origin.requests().empty());
    const RecordedRequest request = origin.requests().back();
    // The browser asks a proxy for the full URL; squid passes on the path alone.
    EXPECT_EQ(request.target, "/live");
    EXPECT_NE(request.header("Via").find("pollinator-test-squid"), std::string::npos);
    EXPECT_EQ(pageText(), QStringLiteral("origin"));

    setUrl(siteUrl(kSite, true, "/"));
    mainWindow().pickResultType(kLivePage);
    // Polled, since the text of the page before, "origin", may still stand there.
    EXPECT_TRUE(WaitFor([&] { return pageText().contains(QStringLiteral("supported in s_server binary")); }))
        << pageText().toStdString();
}

// Only the certificate the test names is taken: another one made the same way stays refused.
TEST_F(MainWindowProxyAuth, ALivePageWithAnotherUntrustedCertificateIsNotShown)
{
    // Same host name as the trusted server, so the certificate is the one thing that differs.
    TlsServer other(kSite);
    ASSERT_TRUE(other.ready());
    startWithPassword(kUser.password);
    setUrl("https://" + std::string(kSite) + ":" + std::to_string(other.port()) + "/");
    mainWindow().pickResultType(kLivePage);
    // The load must have ended first, or the missing text would prove nothing.
    ASSERT_TRUE(WaitFor([&] { return mainWindow().wb1()->readyState() == WebBrowser::Complete; }));
    EXPECT_FALSE(pageText().contains(QStringLiteral("s_server"))) << pageText().toStdString();
}

// Refused credentials show squid's own refusal in the browser, as a browser shows it; the site is never reached.
TEST_F(MainWindowProxyAuth, AWrongPasswordShowsSquidsRefusalInTheLivePage)
{
    startWithPassword("wrong");
    setUrl(siteUrl(kSite, false, "/live"));
    mainWindow().pickResultType(kLivePage);
    EXPECT_TRUE(WaitFor([&] { return pageText().contains(QStringLiteral("Cache Access Denied")); }))
        << pageText().toStdString();
    EXPECT_EQ(origin.connectionCount(), 0u);
}

} // namespace
