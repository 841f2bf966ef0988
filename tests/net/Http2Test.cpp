#include "ChildProcess.h"
#include "EngineFixture.h"
#include "Nghttpd.h"
#include "TestAuthority.h"
#include "TlsServer.h"

#include "platform/CertificateAuthorities.h"
#include "util/AnsiCodePage.h"

#include <sstream>

namespace {

constexpr const char* kHttp2Engine = "HTTP/2 (libcurl)";

using PseudoHeaderTest = EngineTest;

// Rows as devtools copies them from an HTTP/2 request; over HTTP/1.1 only ":authority" has a place (Host).
TEST_P(PseudoHeaderTest, DevtoolsRowsOfAnHttp2RequestAreMappedWithANote)
{
    engine->open("get", server.url("/x"));
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{{":method", "GET"},
                                                                                      {":authority", "example.test"},
                                                                                      {":scheme", "https"},
                                                                                      {":path", "/other"},
                                                                                      {"Accept", "text/html"}}) {
        engine->setRequestHeader(name, value);
    }
    engine->send(std::string());

    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.target, "/x");
    EXPECT_EQ(request.headerCount("Host"), 1u);
    EXPECT_EQ(request.header("Host"), "example.test");
    EXPECT_EQ(request.raw.find(":method"), std::string::npos);
    EXPECT_EQ(request.raw.find(":path"), std::string::npos);
    EXPECT_EQ(request.header("Accept"), "text/html");
    const std::vector<std::string>& notes = engine->details().notes;
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[1], Utf8ToAnsi(u8":authority 作为 Host 发送: example.test"));
    EXPECT_EQ(notes[0], Utf8ToAnsi(u8"未发送 HTTP/2 伪头部 :method(请求本身已给出该信息)"));
}

TEST_P(PseudoHeaderTest, AHostRowWinsOverAuthority)
{
    engine->open("get", server.url("/"));
    engine->setRequestHeader(":authority", "from-authority.test");
    engine->setRequestHeader("Host", "from-row.test");
    engine->send(std::string());

    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.headerCount("Host"), 1u);
    EXPECT_EQ(request.header("Host"), "from-row.test");
    EXPECT_EQ(engine->details().notes.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Engines, PseudoHeaderTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

TEST(Http2EngineTest, PlainHttpGoesAsHttp11WithoutPriorKnowledge)
{
    LoopbackServer server;
    const std::unique_ptr<HttpEngine> engine = CreateEngine(kHttp2Engine);
    engine->open("get", server.url("/"));
    engine->send(std::string());
    EXPECT_EQ(engine->details().httpVersion, "HTTP/1.1");
    EXPECT_EQ(server.requests().at(0).raw.substr(0, 16), "GET / HTTP/1.1\r\n");
}

TEST(Http2EngineTest, PriorKnowledgeSpeaksHttp2OverPlainHttp)
{
    if (!Nghttpd::installed()) {
        GTEST_SKIP() << "nghttpd is not installed";
    }
    Nghttpd nghttpd;
    ASSERT_TRUE(nghttpd.ready());
    const std::unique_ptr<HttpEngine> engine = CreateEngine(kHttp2Engine);
    engine->setTimeouts(5000, 5000);
    engine->setHttp2PriorKnowledge(true);
    engine->open("get", nghttpd.url("/page.html"));
    engine->setRequestHeader(":authority", "ignored.test");
    engine->setRequestHeader("X-Probe", "v1");
    engine->send(std::string());

    EXPECT_EQ(engine->status(), 200);
    EXPECT_EQ(engine->responseBody(), "<p>h2 page</p>");
    const ExchangeDetails& details = engine->details();
    EXPECT_EQ(details.httpVersion, "HTTP/2");
    ASSERT_EQ(details.hops.size(), 1u);
    // As libcurl reports it, with the blank before the missing reason phrase.
    EXPECT_EQ(details.hops[0].statusLine, "HTTP/2 200 ");
    EXPECT_NE(details.hops[0].headerLines.find("content-length: 14\r\n"), std::string::npos)
        << details.hops[0].headerLines;
    EXPECT_NE(details.hops[0].sentHead.find("x-probe: v1"), std::string::npos) << details.hops[0].sentHead;
    EXPECT_EQ(details.hops[0].sentHead.find("ignored.test"), std::string::npos);
    EXPECT_EQ(engine->getAllResponseHeaders(), details.hops[0].headerLines);
    ASSERT_EQ(details.notes.size(), 1u);
}

// Engines made while it lives trust the certificates of `bundle` only; the system's store again afterwards.
class TrustedAuthorities
{
public:
    explicit TrustedAuthorities(const std::filesystem::path& bundle) { SetTestCertificateAuthorities(bundle); }
    ~TrustedAuthorities() { SetTestCertificateAuthorities(std::filesystem::path()); }
    TrustedAuthorities(const TrustedAuthorities&) = delete;
    TrustedAuthorities& operator=(const TrustedAuthorities&) = delete;
};

// nghttpd over TLS with a certificate that an authority made for this test signed; the certificate switch stays
// off throughout.
class Http2TlsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!Nghttpd::installed() || !TlsServer::installed()) {
            GTEST_SKIP() << "nghttpd or openssl is not installed";
        }
        ASSERT_TRUE(authority.made());
        nghttpd = std::make_unique<Nghttpd>(authority.serverKey(), authority.serverCertificate());
        ASSERT_TRUE(nghttpd->ready());
    }

    static std::unique_ptr<HttpEngine> http2Engine()
    {
        std::unique_ptr<HttpEngine> engine = CreateEngine(kHttp2Engine);
        engine->setTimeouts(5000, 5000);
        return engine;
    }

    TestAuthority authority;
    std::unique_ptr<Nghttpd> nghttpd;
};

TEST_F(Http2TlsTest, Http2IsNegotiatedByAlpnWithTheCertificateVerified)
{
    const TrustedAuthorities trusted(authority.authority());
    const std::unique_ptr<HttpEngine> engine = http2Engine();
    engine->open("get", nghttpd->url("/page.html"));
    engine->send(std::string());

    EXPECT_EQ(engine->status(), 200);
    EXPECT_EQ(engine->responseBody(), "<p>h2 page</p>");
    const ExchangeDetails& details = engine->details();
    EXPECT_EQ(details.httpVersion, "HTTP/2");
    ASSERT_EQ(details.hops.size(), 1u);
    EXPECT_EQ(details.hops[0].sentHead.substr(0, 23), "GET /page.html HTTP/2\r\n");
    EXPECT_EQ(details.hops[0].statusLine, "HTTP/2 200 ");
    ASSERT_EQ(details.certificates.size(), 1u);
    EXPECT_NE(details.certificates[0].subjectAltNames.find("127.0.0.1"), std::string::npos);
    EXPECT_NE(details.certificates[0].issuer.find("Pollinator Test Authority"), std::string::npos)
        << details.certificates[0].issuer;
}

TEST_F(Http2TlsTest, TheCertificateIsRefusedUntilItsAuthorityIsTrusted)
{
    const std::unique_ptr<HttpEngine> untrusting = http2Engine();
    untrusting->open("get", nghttpd->url("/page.html"));
    const std::string refused = ErrorOf([&] { untrusting->send(std::string()); });
    EXPECT_EQ(refused.substr(0, refused.find('\n')), Utf8ToAnsi(u8"服务器证书无效(签发机构不受信任): 127.0.0.1"))
        << AnsiToUtf8(refused);

    const TrustedAuthorities trusted(authority.authority());
    const std::unique_ptr<HttpEngine> trusting = http2Engine();
    trusting->open("get", nghttpd->url("/page.html"));
    trusting->send(std::string());
    EXPECT_EQ(trusting->status(), 200);
}

TEST_F(Http2TlsTest, AServerWithoutHttp2GetsHttp11)
{
    TlsServer http11("127.0.0.1");
    ASSERT_TRUE(http11.ready());
    const TrustedAuthorities trusted(http11.certificate());
    const std::unique_ptr<HttpEngine> engine = http2Engine();
    engine->open("get", "https://127.0.0.1:" + std::to_string(http11.port()) + "/");
    engine->send(std::string());

    EXPECT_EQ(engine->status(), 200);
    const ExchangeDetails& details = engine->details();
    ASSERT_EQ(details.hops.size(), 1u);
    EXPECT_EQ(details.hops[0].sentHead.substr(0, 16), "GET / HTTP/1.1\r\n");
    // openssl's status page answers as HTTP/1.0.
    EXPECT_EQ(details.httpVersion, "HTTP/1.0");
}

// The header fields that a request head as libcurl reports it for HTTP/2 ("GET /path HTTP/2", then Host and the
// other lines) goes out as: the pseudo-header fields first, Host as :authority.
Nghttpd::HeaderFields http2FieldsOf(const std::string& sentHead)
{
    std::istringstream lines(sentHead);
    std::string line;
    std::getline(lines, line);
    const size_t firstBlank = line.find(' ');
    const size_t lastBlank = line.rfind(' ');
    if (line.empty() || line.back() != '\r' || firstBlank == lastBlank || line.substr(lastBlank) != " HTTP/2\r") {
        ADD_FAILURE() << "no HTTP/2 request line: " << line;
        return {};
    }
    Nghttpd::HeaderFields fields = {{":method", line.substr(0, firstBlank)},
                                    {":path", line.substr(firstBlank + 1, lastBlank - firstBlank - 1)},
                                    {":scheme", "https"}};
    Nghttpd::HeaderFields others;
    while (std::getline(lines, line) && line != "\r") {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || line.back() != '\r') {
            ADD_FAILURE() << "no header line: " << line;
            return {};
        }
        std::pair<std::string, std::string> field(line.substr(0, colon),
                                                  line.substr(colon + 2, line.size() - colon - 3));
        if (field.first == "Host") {
            fields.emplace_back(":authority", field.second);
        } else {
            others.push_back(field);
        }
    }
    fields.insert(fields.end(), others.begin(), others.end());
    return fields;
}

struct Http2RowSet
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;
    // Fields that must come out of the rows, as nghttpd decodes them.
    Nghttpd::HeaderFields arriving;
    std::string method = "get";
    std::string body = std::string();
};

std::vector<Http2RowSet> http2RowSets(const std::string& authority)
{
    Http2RowSet many{"many_rows", {}, {}};
    for (int i = 0; i < 100; ++i) {
        many.rows.emplace_back("X-Row-" + std::to_string(i), "value " + std::to_string(i) + std::string(i, 'v'));
        many.arriving.emplace_back("x-row-" + std::to_string(i), many.rows.back().second);
    }
    const std::string gb18030 = "\xC4\xE3\xBA\xC3\x81\x30\x89\x38"; // 你好 and a four-byte sequence
    const std::string utf8 = "\xE4\xBD\xA0\xE5\xA5\xBD";
    return {
        {"no_rows", {}, {{":method", "GET"}, {":path", "/page.html?q=1"}, {":authority", authority}}},
        {"browser_rows",
         {{"Accept", "text/html"}, {"User-Agent", "Mozilla/5.0"}, {"Accept-Language", "zh-CN,zh;q=0.9"}},
         {{"accept", "text/html"}, {"user-agent", "Mozilla/5.0"}, {"accept-language", "zh-CN,zh;q=0.9"}}},
        {"chinese_values", {{"X-Gb18030", gb18030}, {"X-Utf8", utf8}}, {{"x-gb18030", gb18030}, {"x-utf8", utf8}}},
        {"cookie_rows", {{"Cookie", "a=1; b=2"}, {"Cookie", "c=3"}}, {{"cookie", "a=1; b=2"}, {"cookie", "c=3"}}},
        {"devtools_pseudo_rows",
         {{":method", "GET"}, {":authority", "other.test"}, {":scheme", "http"}, {":path", "/x"}, {"Accept", "*/*"}},
         {{":method", "GET"}, {":path", "/page.html?q=1"}, {":scheme", "https"}, {":authority", authority}}},
        {"host_row", {{"Host", "named.test"}}, {{":authority", "named.test"}}},
        many,
        {"post_form",
         {{"Content-Type", "application/x-www-form-urlencoded"}, {"Content-Length", "7"}},
         {{":method", "POST"}, {"content-type", "application/x-www-form-urlencoded"}, {"content-length", "7"}},
         "post",
         "a=1&b=2"},
    };
}

TEST_F(Http2TlsTest, SentHeadIsWhatTheServerDecoded)
{
    const TrustedAuthorities trusted(authority.authority());
    const std::string url = nghttpd->url("/page.html?q=1");
    const std::vector<Http2RowSet> cases = http2RowSets(url.substr(8, url.find('/', 8) - 8));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Http2RowSet& rowSet = cases[i];
        SCOPED_TRACE(rowSet.name);
        const std::unique_ptr<HttpEngine> engine = http2Engine();
        engine->open(rowSet.method, url);
        for (const auto& [name, value] : rowSet.rows) {
            engine->setRequestHeader(name, value);
        }
        engine->send(rowSet.body);

        // Each exchange has a connection of its own: nghttpd's session i + 1.
        const Nghttpd::HeaderFields decoded = nghttpd->receivedFields(static_cast<int>(i) + 1, 5000);
        ASSERT_EQ(engine->details().hops.size(), 1u);
        EXPECT_EQ(http2FieldsOf(engine->details().hops[0].sentHead), decoded) << engine->details().hops[0].sentHead;
        for (const auto& field : rowSet.arriving) {
            EXPECT_TRUE(std::find(decoded.begin(), decoded.end(), field) != decoded.end())
                << field.first << ": " << field.second << " not in\n"
                << engine->details().hops[0].sentHead;
        }
        EXPECT_EQ(engine->details().hops[0].sentBodySize, static_cast<int64_t>(rowSet.body.size()));
    }
}

} // namespace
