// CurlHttpEngine's tests, by area, are tests/net/CurlHttpEngine*Test.cpp; this one: the request on the wire.
#include "EngineFixture.h"

#include "util/AnsiCodePage.h"

namespace {

using RequestTest = EngineTest;

TEST_P(RequestTest, GetSendsNoBodyEvenWhenDataIsGiven)
{
    engine->open("get", server.url("/page"));
    engine->send("ignored=data");

    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.headerCount("Content-Length"), 0u);
    EXPECT_EQ(request.headerCount("Transfer-Encoding"), 0u);
    EXPECT_EQ(request.raw.substr(request.raw.size() - 4), "\r\n\r\n");
}

struct PostBody
{
    const char* name;
    std::string bytes;
};

class PostTest : public EngineTest
{ };

TEST_P(PostTest, PostSendsOneContentLengthAndExactlyTheBodyBytes)
{
    const std::vector<PostBody> bodies = {
        {"empty", ""},
        {"form", "a=1&b=2"},
        {"gbk_and_nul", std::string("name=\xC4\xE3\xBA\xC3&z=\0\0end", 17)},
        // Beyond the size at which libcurl would wait for "100 Continue" before sending the body.
        {"two_mebibytes", std::string(2 * 1024 * 1024, 'x')},
    };
    for (const PostBody& body : bodies) {
        SCOPED_TRACE(body.name);
        LoopbackServer fresh;
        engine->open("post", fresh.url("/submit"));
        engine->setRequestHeader("Content-Length", std::to_string(body.bytes.size()));
        engine->send(body.bytes);

        ASSERT_TRUE(fresh.waitForRequests(1, 5000));
        const RecordedRequest request = fresh.requests().at(0);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.headerCount("Content-Length"), 1u);
        EXPECT_EQ(request.header("Content-Length"), std::to_string(body.bytes.size()));
        EXPECT_EQ(request.headerCount("Expect"), 0u);
        EXPECT_EQ(request.headerCount("Content-Type"), 0u) << "the engine must not invent a form type";
        EXPECT_EQ(request.body.size(), body.bytes.size());
        EXPECT_TRUE(request.body == body.bytes);
    }
}

TEST_P(RequestTest, MethodNamesGoOnTheWireInUpperCase)
{
    const std::pair<const char*, const char*> methods[] = {
        {"get", "GET"},         {"post", "POST"}, {"Put", "PUT"},           {"delete", "DELETE"},
        {"options", "OPTIONS"}, {"head", "HEAD"}, {"PROPFIND", "PROPFIND"}, {"mkcol", "mkcol"},
    };
    size_t count = 0;
    for (const auto& [given, wire] : methods) {
        SCOPED_TRACE(given);
        engine->open(given, server.url("/"));
        engine->send("");
        ASSERT_TRUE(server.waitForRequests(++count, 5000));
        EXPECT_EQ(server.requests().back().method, wire);
    }
}

TEST_P(RequestTest, HeaderNamesAndValuesAreSentAsGiven)
{
    engine->open("get", server.url("/"));
    engine->setRequestHeader("X-Plain", "value");
    engine->setRequestHeader("x-lower-CASE", "MiXeD  inner   blanks ");
    engine->setRequestHeader("X-Gbk", "\xC4\xE3\xBA\xC3");
    engine->setRequestHeader("Cookie", "a=1; b=2");
    engine->setRequestHeader("X-Twice", "first");
    engine->setRequestHeader("X-Twice", "second");
    engine->setRequestHeader("X-Blank-After ", "after the name");
    engine->setRequestHeader("!#$%&'*+-.^_`|~09azAZ", "every token character");
    engine->send("");

    const std::string raw = onlyRequest().raw;
    for (const char* line :
         {"\r\nX-Plain: value\r\n", "\r\nx-lower-CASE: MiXeD  inner   blanks \r\n", "\r\nX-Gbk: \xC4\xE3\xBA\xC3\r\n",
          "\r\nCookie: a=1; b=2\r\n", "\r\nX-Twice: first\r\nX-Twice: second\r\n",
          "\r\nX-Blank-After : after the name\r\n", "\r\n!#$%&'*+-.^_`|~09azAZ: every token character\r\n"}) {
        EXPECT_NE(raw.find(line), std::string::npos) << "missing: " << line;
    }
}

TEST_P(RequestTest, BlankValueDoesNotRemoveTheEnginesOwnHeader)
{
    engine->open("get", server.url("/"));
    engine->setRequestHeader("Accept", "   ");
    engine->send("");

    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.headerCount("Accept"), 1u);
    EXPECT_EQ(request.header("Accept"), "");
}

struct DefaultHeaderCase
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;
    std::string userAgent;
    std::string accept;
};

class DefaultHeaderTest : public testing::TestWithParam<DefaultHeaderCase>
{ };

TEST_P(DefaultHeaderTest, UserAgentAndAcceptHaveDefaultsThatRowsOverride)
{
    const DefaultHeaderCase& c = GetParam();
    for (const char* caption : kEngineCaptions) {
        SCOPED_TRACE(caption);
        LoopbackServer server;
        auto engine = CreateEngine(caption);
        engine->open("get", server.url("/"));
        for (const auto& [name, value] : c.rows) {
            engine->setRequestHeader(name, value);
        }
        engine->send("");
        ASSERT_TRUE(server.waitForRequests(1, 5000));
        const RecordedRequest request = server.requests().at(0);
        EXPECT_EQ(request.headerCount("User-Agent"), 1u);
        EXPECT_EQ(request.header("User-Agent"), c.userAgent);
        EXPECT_EQ(request.headerCount("Accept"), 1u);
        EXPECT_EQ(request.header("Accept"), c.accept);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DefaultHeaderTest,
    testing::Values(DefaultHeaderCase{"none", {}, "Pollinator/" POLLINATOR_VERSION, "*/*"},
                    DefaultHeaderCase{"user_agent", {{"User-Agent", "Mozilla/5.0 (X11)"}}, "Mozilla/5.0 (X11)", "*/*"},
                    DefaultHeaderCase{"lower_case_names",
                                      {{"user-agent", "tool/2"}, {"accept", "text/html"}},
                                      "tool/2",
                                      "text/html"}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnsafeHeader
{
    const char* name;
    std::string header;
    std::string value;
    std::string error; // UTF-8
};

class UnsafeHeaderTest : public testing::TestWithParam<UnsafeHeader>
{ };

TEST_P(UnsafeHeaderTest, IsRefusedAndNeverReachesTheServer)
{
    const UnsafeHeader& c = GetParam();
    LoopbackServer server;
    auto engine = CreateEngine("ServerXMLHTTP");
    engine->open("get", server.url("/"));

    const std::string message = ErrorOf([&] { engine->setRequestHeader(c.header, c.value); });
    EXPECT_NE(message.find(Utf8ToAnsi(c.error)), std::string::npos) << AnsiToUtf8(message);
    EXPECT_EQ(server.connectionCount(), 0u);

    // Even if the caller goes on, the refused row is not part of the request.
    engine->send("");
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    const std::string raw = server.requests().at(0).raw;
    EXPECT_EQ(raw.find("Injected"), std::string::npos);
    EXPECT_EQ(raw.find("X-Name"), std::string::npos);
}

const char kBadValue[] = u8"请求头的值含有不允许的字符";
const char kBadName[] = u8"请求头名称含有不允许的字符";

INSTANTIATE_TEST_SUITE_P(
    Rows, UnsafeHeaderTest,
    testing::Values(UnsafeHeader{"cr_lf_in_value", "X-Name", "a\r\nInjected: 1", kBadValue},
                    UnsafeHeader{"lf_in_value", "X-Name", "a\nInjected: 1", kBadValue},
                    UnsafeHeader{"cr_in_value", "X-Name", "a\rInjected: 1", kBadValue},
                    UnsafeHeader{"nul_in_value", "X-Name", std::string("a\0Injected", 10), kBadValue},
                    UnsafeHeader{"cr_lf_in_name", "X-Name\r\nInjected", "1", kBadName},
                    UnsafeHeader{"nul_in_name", std::string("X-Name\0Injected", 15), "1", kBadName},
                    UnsafeHeader{"tab_in_name", "X-Name\tInjected", "1", kBadName},
                    UnsafeHeader{"escape_in_name", "X-Name\x1BInjected", "1", kBadName},
                    UnsafeHeader{"del_in_name", "X-Name\x7FInjected", "1", kBadName},
                    UnsafeHeader{"colon_in_name", "X-Name: Injected", "1", kBadName},
                    // Either would go out as a continuation of the engine's previous header line.
                    UnsafeHeader{"blank_before_name", " X-Name", "Injected", u8"不能以空格或制表符开头"},
                    UnsafeHeader{"tab_before_name", "\tX-Name", "Injected", u8"不能以空格或制表符开头"},
                    UnsafeHeader{"empty_name", "", "Injected", u8"请求头名称不能为空"}),
    [](const auto& info) { return std::string(info.param.name); });

// A name is a token: each byte that is none of its characters is refused, by every engine, before anything is
// sent, with the rows set before it; a server that met it would stop reading the header block there.
TEST_P(RequestTest, HeaderNameThatIsNoTokenIsRefused)
{
    std::vector<std::string> names = {"\xD6\xD0\xCE\xC4\xC3\xFB", ":status", ":protocol", "X Inner", "X-Tab\tInner"};
    for (const char byte : std::string(" ()<>@,;:\\\"/[]?={}\x7F\x80\xA1\xFF", 22)) {
        names.push_back(std::string("X-") + byte + "Name");
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(AnsiToUtf8(name));
        engine->open("get", server.url("/"));
        engine->setRequestHeader("X-Before", "1");
        const std::string message = ErrorOf([&] { engine->setRequestHeader(name, "v"); });
        EXPECT_EQ(message, Utf8ToAnsi(u8"请求头名称含有不允许的字符(控制字符或冒号): ") + name);
    }
    EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_P(RequestTest, UrlWithANulIsRefusedInsteadOfCutShort)
{
    const std::string url = server.url("/kept") + std::string("\0/lost", 6);
    engine->open("get", server.url("/earlier"));
    const std::string message = ErrorOf([&] { engine->open("get", url); });
    EXPECT_NE(message.find(server.url("/kept") + "%00/lost"), std::string::npos) << AnsiToUtf8(message);
    EXPECT_FALSE(ErrorOf([&] { engine->send(""); }).empty()) << "neither the refused URL nor the earlier one is sent";
    EXPECT_EQ(server.connectionCount(), 0u);
}

// The three original engines keep their places; the HTTP/2 one comes after them.
TEST(HttpEngineKinds, KnowTheEnginesByCaptionAndMakeEach)
{
    ASSERT_EQ(kEngineCaptions.size(), 4u);
    EXPECT_STREQ(kEngineCaptions[0], "ServerXMLHTTP");
    EXPECT_STREQ(kEngineCaptions[1], "XMLHTTP");
    EXPECT_STREQ(kEngineCaptions[2], "WinHTTP");
    EXPECT_STREQ(kEngineCaptions[3], "HTTP/2 (libcurl)");
    const HttpEngineKind* const http2 = FindHttpEngineKind("http/2 (LIBCURL)");
    ASSERT_NE(http2, nullptr);
    EXPECT_TRUE(http2->usesProxy);
    EXPECT_TRUE(http2->usesProxyCredentials);
    for (const char* caption : {"ServerXMLHTTP", "XMLHTTP", "WinHTTP", "serverxmlhttp", "HTTP/2 (libcurl)"}) {
        const HttpEngineKind* const kind = FindHttpEngineKind(caption);
        ASSERT_NE(kind, nullptr) << caption;
        EXPECT_NE(kind->create(), nullptr) << caption;
    }
    for (const char* unknown : {"", "MSXML2.ServerXMLHTTP", "WinHttp.WinHttpRequest.5.1", "HTMLFILE", "XMLHTTP "}) {
        EXPECT_EQ(FindHttpEngineKind(unknown), nullptr) << unknown;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RequestTest, testing::ValuesIn(kEngineCaptions), EngineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, PostTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

} // namespace
