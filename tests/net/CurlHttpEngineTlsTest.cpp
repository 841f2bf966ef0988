// CurlHttpEngine's tests, by area, are tests/net/CurlHttpEngine*Test.cpp; this one: HTTPS.
#include "ChildProcess.h"
#include "EngineFixture.h"

#include "support/TempDir.h"
#include "util/AnsiCodePage.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kOpenssl[] = "/usr/bin/openssl";

bool makeSelfSignedCertificate(const TempDir& folder)
{
    const std::string command = std::string(kOpenssl)
        + " req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
          " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '"
        + folder.file("key.pem").string() + "' -out '" + folder.file("cert.pem").string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using TlsTest = EngineTest;

TEST_P(TlsTest, CertificateThatNoTrustedAuthoritySignedIsRefused)
{
    if (access(kOpenssl, X_OK) != 0) {
        GTEST_SKIP() << "openssl is not installed";
    }
    TempDir folder;
    ASSERT_TRUE(makeSelfSignedCertificate(folder));
    const uint16_t port = FreeLoopbackPort();
    ChildProcess tlsServer({kOpenssl, "s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                            folder.file("cert.pem").string(), "-key", folder.file("key.pem").string(), "-www"},
                           "ACCEPT");
    ASSERT_TRUE(tlsServer.ready());
    engine->open("get", "https://127.0.0.1:" + std::to_string(port) + "/");

    const std::string message = ErrorOf([&] { engine->send(""); });
    EXPECT_NE(message.find(Utf8ToAnsi(u8"服务器证书无效")), std::string::npos) << message;
    EXPECT_NE(message.find("127.0.0.1"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Engines, TlsTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

} // namespace
