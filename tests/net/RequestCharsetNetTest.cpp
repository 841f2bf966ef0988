#include "EngineFixture.h"

#include "util/AnsiCodePage.h"
#include "util/RequestCharset.h"

namespace {

using RequestCharsetNetTest = EngineTest;

// A squid with a UTF-8 password file, the Linux norm, takes what the browser control sends: UTF-8.
TEST_P(RequestCharsetNetTest, ChineseProxyCredentialsGoOutAsUtf8)
{
    server.respondWith([](const RecordedRequest& request) -> std::string {
        if (request.header("Proxy-Authorization").empty()) {
            return "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
                   "Content-Length: 0\r\n\r\n";
        }
        return "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    });
    engine->open("get", "http://origin.invalid/");
    engine->setProxy(ProxySetting::Named, "127.0.0.1:" + std::to_string(server.port()));
    engine->setProxyCredentials(Utf8ToAnsi(u8"代理用户"), Utf8ToAnsi(u8"密码 口令"));
    engine->send("");

    EXPECT_EQ(engine->status(), 200);
    // base64 of the UTF-8 bytes of "代理用户:密码 口令"
    EXPECT_EQ(server.requests().back().header("Proxy-Authorization"), "Basic 5Luj55CG55So5oi3OuWvhueggSDlj6Pku6Q=");
}

// The bytes of the post data in the chosen charset go out, and the Content-Length counts exactly them.
TEST_P(RequestCharsetNetTest, EncodedPostDataGoesOutWithItsOwnLength)
{
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    const std::string typed = Utf8ToAnsi(u8"name=你好&x=1");
    for (const RequestBytes bytes : {RequestBytes::Gb18030, RequestBytes::Utf8}) {
        const std::string body = EncodeRequestText(typed, bytes);
        engine->open("post", server.url("/post"));
        engine->setRequestHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
        engine->setRequestHeader("X-Name", EncodeRequestText(Utf8ToAnsi(u8"张三"), bytes));
        engine->setRequestHeader("Content-Length", std::to_string(body.size()));
        engine->send(body);
    }
    ASSERT_TRUE(server.waitForRequests(2, 5000));
    const auto requests = server.requests();
    EXPECT_EQ(requests[0].body, "name=\xC4\xE3\xBA\xC3&x=1");
    EXPECT_EQ(requests[0].header("Content-Length"), "13");
    EXPECT_EQ(requests[0].header("X-Name"), "\xD5\xC5\xC8\xFD");
    EXPECT_EQ(requests[1].body, u8"name=你好&x=1");
    EXPECT_EQ(requests[1].header("Content-Length"), "15");
    EXPECT_EQ(requests[1].header("X-Name"), u8"张三");
}

INSTANTIATE_TEST_SUITE_P(Engines, RequestCharsetNetTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

} // namespace
