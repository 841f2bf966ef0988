#include "ChildProcess.h"
#include "EngineFixture.h"

#include "support/TempDir.h"
#include "util/AnsiCodePage.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kOpenssl[] = "/usr/bin/openssl";

// A certificate for 127.0.0.1 that no authority signed, made fresh for the test.
bool makeSelfSignedCertificate(const TempDir& folder)
{
    const std::string command = std::string(kOpenssl)
        + " req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
          " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '"
        + folder.file("key.pem").string() + "' -out '" + folder.file("cert.pem").string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// openssl's TLS server over that certificate (HTTP/1.1 only, no ALPN).
class SelfSignedServer
{
public:
    SelfSignedServer()
        : m_port(FreeLoopbackPort())
    {
        if (!makeSelfSignedCertificate(m_folder)) {
            return;
        }
        const std::string key = m_folder.file("key.pem").string();
        const std::string cert = m_folder.file("cert.pem").string();
        m_process = std::make_unique<ChildProcess>(std::vector<std::string>{kOpenssl, "s_server", "-accept",
                                                                            "127.0.0.1:" + std::to_string(m_port),
                                                                            "-cert", cert, "-key", key, "-www"},
                                                   "ACCEPT");
    }

    static bool installed() { return access(kOpenssl, X_OK) == 0; }
    bool ready() const { return m_process && m_process->ready(); }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    TempDir m_folder;
    uint16_t m_port;
    std::unique_ptr<ChildProcess> m_process;
};

using CertificateTest = EngineTest;

TEST_P(CertificateTest, UntrustedIsRefusedWithTheReasonAndAcceptedOnlyWhileErrorsAreIgnored)
{
    if (!SelfSignedServer::installed()) {
        GTEST_SKIP() << "openssl is not installed";
    }
    SelfSignedServer tlsServer;
    ASSERT_TRUE(tlsServer.ready());

    engine->open("get", tlsServer.url("/"));
    const std::string refused = ErrorOf([&] { engine->send(std::string()); });
    EXPECT_EQ(refused.substr(0, refused.find('\n')), Utf8ToAnsi(u8"服务器证书无效(自签名证书, 不受信任): 127.0.0.1"))
        << AnsiToUtf8(refused);

    engine->setIgnoreCertificateErrors(true);
    engine->open("get", tlsServer.url("/"));
    engine->send(std::string());
    EXPECT_EQ(engine->status(), 200);
    const ExchangeDetails& details = engine->details();
    // A server without ALPN gets HTTP/1.1 from every engine (openssl's answers as HTTP/1.0).
    ASSERT_EQ(details.hops.size(), 1u);
    EXPECT_EQ(details.hops[0].sentHead.substr(0, 16), "GET / HTTP/1.1\r\n");
    EXPECT_EQ(details.httpVersion, "HTTP/1.0");
    ASSERT_EQ(details.certificates.size(), 1u);
    const ServerCertificate& certificate = details.certificates[0];
    EXPECT_NE(certificate.subject.find("CN"), std::string::npos) << certificate.subject;
    EXPECT_NE(certificate.subject.find("127.0.0.1"), std::string::npos) << certificate.subject;
    EXPECT_EQ(certificate.issuer, certificate.subject);
    EXPECT_NE(certificate.subjectAltNames.find("127.0.0.1"), std::string::npos) << certificate.subjectAltNames;
    EXPECT_FALSE(certificate.notBefore.empty());
    EXPECT_FALSE(certificate.notAfter.empty());
    EXPECT_GT(details.times.appConnectUs, 0);

    engine->setIgnoreCertificateErrors(false);
    engine->open("get", tlsServer.url("/"));
    EXPECT_EQ(ErrorOf([&] { engine->send(std::string()); }), refused);
}

INSTANTIATE_TEST_SUITE_P(Engines, CertificateTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

} // namespace
