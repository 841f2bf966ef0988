// CurlHttpEngine's tests, by area, are tests/net/CurlHttpEngine*Test.cpp; this one: HTTPS.
#include "EngineFixture.h"
#include "TlsServer.h"

#include "platform/CertificateAuthorities.h"
#include "util/AnsiCodePage.h"

namespace {

using TlsTest = EngineTest;

TEST_P(TlsTest, CertificateThatNoTrustedAuthoritySignedIsRefused)
{
    if (!TlsServer::installed()) {
        GTEST_SKIP() << "openssl is not installed";
    }
    TlsServer tlsServer;
    ASSERT_TRUE(tlsServer.ready());
    // The certificate is not registered with SetTestCertificateAuthorities here, so the engine has
    // no reason to accept it.
    engine->open("get", "https://127.0.0.1:" + std::to_string(tlsServer.port()) + "/");

    const std::string message = ErrorOf([&] { engine->send(""); });
    EXPECT_NE(message.find(Utf8ToAnsi(u8"服务器证书无效")), std::string::npos) << message;
    EXPECT_NE(message.find("127.0.0.1"), std::string::npos) << message;
}

// The tests' authority file stands in for the system's store while it is set, and only for engines made meanwhile.
TEST_P(TlsTest, TestAuthoritiesReplaceTheSystemStoreUntilCleared)
{
    if (!TlsServer::installed()) {
        GTEST_SKIP() << "openssl is not installed";
    }
    TlsServer tlsServer;
    ASSERT_TRUE(tlsServer.ready());
    const std::string url = "https://127.0.0.1:" + std::to_string(tlsServer.port()) + "/";

    // The order matters: the file is set, the engine made and the setting cleared before anything
    // is sent. That send succeeds shows that an engine keeps the authorities it was made with.
    // Clearing at once also keeps the setting from reaching later tests.
    SetTestCertificateAuthorities(tlsServer.certificate());
    // The fixture's engine was made in SetUp, before the file was set, so it has to be replaced.
    engine = CreateEngine(GetParam());
    SetTestCertificateAuthorities(std::filesystem::path());
    engine->open("get", url);
    engine->send("");
    EXPECT_EQ(engine->status(), 200);
    EXPECT_NE(engine->responseBody().find("s_server"), std::string::npos);

    // The same server and URL with an engine made after clearing: the refusal proves that the
    // earlier success came from the test file and not from a missing check.
    engine = CreateEngine(GetParam());
    engine->open("get", url);
    EXPECT_NE(ErrorOf([&] { engine->send(""); }).find(Utf8ToAnsi(u8"服务器证书无效")), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, TlsTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

} // namespace
