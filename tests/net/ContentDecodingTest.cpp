#include "EngineFixture.h"

#include "support/TempDir.h"
#include "util/AnsiCodePage.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr const char* kAcceptEncoding = "gzip, deflate, br, zstd";

// `plain` compressed by Python's own codec modules ("gzip", "deflate" as zlib's stream, "br", "zstd").
std::string compressed(const std::string& coding, const std::string& plain)
{
    TempDir folder;
    std::ofstream(folder.file("in"), std::ios::binary) << plain;
    const std::string script = "import sys, gzip, zlib, brotli, zstandard\n"
                               "data = open(sys.argv[2], 'rb').read()\n"
                               "out = {'gzip': gzip.compress, 'deflate': zlib.compress, 'br': brotli.compress,\n"
                               "       'zstd': zstandard.ZstdCompressor().compress}[sys.argv[1]](data)\n"
                               "open(sys.argv[3], 'wb').write(out)\n";
    std::ofstream(folder.file("pack.py")) << script;
    const std::string command = "/usr/bin/python3 '" + folder.file("pack.py").string() + "' " + coding + " '"
        + folder.file("in").string() + "' '" + folder.file("out").string() + "'";
    if (std::system(command.c_str()) != 0) {
        return std::string();
    }
    std::ifstream in(folder.file("out"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string replyWith(const std::string& coding, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Encoding: " + coding + "\r\nContent-Length: " + std::to_string(body.size())
        + "\r\n\r\n" + body;
}

std::string samplePage()
{
    std::string page = "<html><body>";
    for (int i = 0; i < 2000; ++i) {
        page += "<p>\xC4\xE3\xBA\xC3 line " + std::to_string(i) + "</p>";
    }
    return page + "</body></html>";
}

using DecodingTest = EngineTest;

TEST_P(DecodingTest, EachCodingIsDecodedWhileTheRowGoesOutAsTyped)
{
    const std::string plain = samplePage();
    for (const char* coding : {"gzip", "deflate", "br", "zstd"}) {
        SCOPED_TRACE(coding);
        const std::string packed = compressed(coding, plain);
        ASSERT_FALSE(packed.empty());
        LoopbackServer fresh;
        fresh.respondWith(replyWith(coding, packed));
        engine->open("get", fresh.url("/"));
        engine->setRequestHeader("Accept-Encoding", kAcceptEncoding);
        engine->send(std::string());

        EXPECT_TRUE(engine->responseBody() == plain);
        EXPECT_EQ(engine->responseSize(), static_cast<int64_t>(plain.size()));
        EXPECT_EQ(engine->details().transferSize, static_cast<int64_t>(packed.size()));
        EXPECT_EQ(engine->details().decodedSize, static_cast<int64_t>(plain.size()));
        const RecordedRequest request = fresh.requests().at(0);
        EXPECT_EQ(request.headerCount("Accept-Encoding"), 1u);
        EXPECT_EQ(request.header("Accept-Encoding"), kAcceptEncoding);
    }
}

TEST_P(DecodingTest, WithoutTheRowNothingIsAskedForOrDecoded)
{
    const std::string packed = compressed("gzip", "plain text");
    server.respondWith(replyWith("gzip", packed));
    exchange("get", "/");
    EXPECT_TRUE(engine->responseBody() == packed);
    EXPECT_EQ(onlyRequest().headerCount("Accept-Encoding"), 0u);
}

TEST_P(DecodingTest, UndecodableBodiesEndInAClearError)
{
    const std::string gzipped = compressed("gzip", samplePage());
    std::string corrupt = gzipped;
    for (size_t i = 20; i < corrupt.size(); i += 7) {
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    }
    const struct
    {
        const char* name;
        std::string coding;
        std::string body;
        std::string named; // UTF-8 part of the message
    } cases[] = {
        {"compress_unsupported", "compress", "\x1f\x9d\x90rest", u8"无法解码的编码 compress"},
        {"unknown_coding", "xyz", "whatever", u8"无法解码的编码 xyz"},
        {"corrupt_gzip", "gzip", corrupt, u8"无法按 Content-Encoding: gzip 解码"},
        {"lying_coding", "gzip", "<html>plain, not gzip</html>", u8"无法按 Content-Encoding: gzip 解码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer fresh;
        fresh.respondWith(replyWith(c.coding, c.body));
        engine->open("get", fresh.url("/"));
        engine->setRequestHeader("Accept-Encoding", kAcceptEncoding);
        const std::string message = ErrorOf([&] { engine->send(std::string()); });
        EXPECT_NE(message.find(Utf8ToAnsi(c.named)), std::string::npos) << AnsiToUtf8(message);
        EXPECT_NE(message.find(fresh.url("/")), std::string::npos) << AnsiToUtf8(message);
        EXPECT_TRUE(engine->responseBody().empty());
    }
}

// Without a length the body grows block by block, well past the size where it asks for huge pages.
TEST_P(DecodingTest, ALargeBodyWithoutALengthArrivesWhole)
{
    static const std::string plain = [] {
        std::string text;
        for (int64_t i = 0; text.size() < 24u * 1024u * 1024u; ++i) {
            text += "<tr><td>" + std::to_string(i * 7919 % 100003) + "</td></tr>\n";
        }
        return text;
    }();
    static const std::string packed = compressed("gzip", plain);
    ASSERT_FALSE(packed.empty());
    std::ostringstream size;
    size << std::hex << packed.size();
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + size.str()
                       + "\r\n" + packed + "\r\n0\r\n\r\n");
    engine->open("get", server.url("/"));
    engine->setRequestHeader("Accept-Encoding", "gzip");
    engine->send(std::string());
    EXPECT_EQ(engine->responseSize(), static_cast<int64_t>(plain.size()));
    EXPECT_TRUE(engine->responseBody() == plain);
}

// A small body that decodes to far more than the display may hold stops at the display's limit.
TEST_P(DecodingTest, DecompressionBombStopsAtTheDisplayLimit)
{
    static const std::string bomb = compressed("gzip", std::string(256 * 1024 * 1024, '\0'));
    ASSERT_LT(bomb.size(), 1024u * 1024u);
    server.respondWith(replyWith("gzip", bomb));
    engine->setBodyLimit(16 * 1024 * 1024);
    engine->open("get", server.url("/"));
    engine->setRequestHeader("Accept-Encoding", "gzip");
    const std::string message = ErrorOf([&] { engine->send(std::string()); });
    EXPECT_NE(message.find(Utf8ToAnsi(u8"显示上限 16 MB")), std::string::npos) << AnsiToUtf8(message);
    EXPECT_TRUE(engine->responseBody().empty());
}

TEST_P(DecodingTest, DownloadKeepsTheBytesAsSent)
{
    const std::string packed = compressed("br", samplePage());
    server.respondWith(replyWith("br", packed));
    TempDir folder;
    engine->setResponseFile(folder.file("page.br"));
    engine->open("get", server.url("/"));
    engine->setRequestHeader("Accept-Encoding", kAcceptEncoding);
    engine->send(std::string());

    std::ifstream in(folder.file("page.br"), std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == packed);
    EXPECT_EQ(onlyRequest().header("Accept-Encoding"), kAcceptEncoding);
}

INSTANTIATE_TEST_SUITE_P(Engines, DecodingTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

} // namespace
