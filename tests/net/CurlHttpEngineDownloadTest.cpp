// CurlHttpEngine's tests, by area, are tests/net/CurlHttpEngine*Test.cpp; this one: downloads to a file.
#include "EngineFixture.h"

#include "support/TempDir.h"
#include "util/AnsiCodePage.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <sys/stat.h>

namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string randomBytes(size_t size)
{
    std::mt19937 generator(42);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

std::string okResponse(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class DownloadTest : public EngineTest
{
protected:
    void download(const std::string& path = "/file")
    {
        engine->setResponseFile(target);
        exchange("get", path);
    }

    TempDir folder;
    std::filesystem::path target = folder.file("saved.bin");
};

TEST_P(DownloadTest, FileHoldsExactlyTheBodyBytes)
{
    const std::string body = randomBytes(3 * 1024 * 1024 + 17);
    server.respondWith(okResponse(body));
    download();

    EXPECT_EQ(engine->responseSize(), static_cast<int64_t>(body.size()));
    EXPECT_EQ(engine->responseBody().size(), 0u) << "a download keeps no body in memory";
    const std::string saved = readFile(target);
    EXPECT_EQ(saved.size(), body.size());
    EXPECT_TRUE(saved == body);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"saved.bin"});
}

TEST_P(DownloadTest, BodyWithoutLengthAndEmptyBodyAreSavedToo)
{
    server.respondWith("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the server closes");
    download();
    EXPECT_EQ(readFile(target), "until the server closes");

    server.respondWith(okResponse(""));
    download();
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
    EXPECT_EQ(engine->responseSize(), 0);
}

TEST_P(DownloadTest, ErrorStatusBodyIsSavedLikeAnyOther)
{
    server.respondWith("HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\n\r\nmissing");
    download();
    EXPECT_EQ(engine->status(), 404);
    EXPECT_EQ(readFile(target), "missing");
}

TEST_P(DownloadTest, ReplacingAFileKeepsItsPermissions)
{
    writeFile(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    server.respondWith(okResponse("new"));
    download();

    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                  | std::filesystem::perms::group_read);
}

struct FailedDownload
{
    const char* name;
    std::function<void(LoopbackServer&)> behave;
};

class FailedDownloadTest : public testing::TestWithParam<FailedDownload>
{ };

TEST_P(FailedDownloadTest, LeavesTheOldFileAsItWasAndNoTemporaryFile)
{
    TempDir folder;
    const std::filesystem::path target = folder.file("page.html");
    const std::string old = "the old content";
    writeFile(target, old);
    LoopbackServer server;
    GetParam().behave(server);
    auto engine = CreateEngine("ServerXMLHTTP");
    engine->setTimeouts(5000, 300);
    engine->setResponseFile(target);
    engine->open("get", server.url("/"));

    EXPECT_FALSE(ErrorOf([&] { engine->send(""); }).empty());
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"page.html"});
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedDownloadTest,
    testing::Values(FailedDownload{"body_cut_short",
                                   [](LoopbackServer& s) {
                                       s.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n"
                                                     + std::string(4000, 'p'));
                                   }},
                    FailedDownload{"stalls",
                                   [](LoopbackServer& s) {
                                       ScriptedReply stall;
                                       stall.chunks = {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npart", 0}};
                                       stall.holdOpen = true;
                                       s.respondWithScript(stall);
                                   }},
                    FailedDownload{"bad_chunk",
                                   [](LoopbackServer& s) {
                                       s.respondWith(
                                           "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\npart\r\nzz\r\n");
                                   }},
                    FailedDownload{"unreachable", [](LoopbackServer& s) { s.stop(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(DownloadTest, TargetThatCannotBeWrittenIsNamedInTheError)
{
    target = folder.file("no such folder") / "saved.bin";
    server.respondWith(okResponse("body"));
    engine->setResponseFile(target);
    engine->open("get", server.url("/"));

    const std::string message = ErrorOf([&] { engine->send(""); });
    EXPECT_NE(message.find(Utf8ToAnsi(target.string())), std::string::npos) << message;
    EXPECT_NE(message.find(Utf8ToAnsi(u8"文件夹不存在")), std::string::npos) << message;
    EXPECT_EQ(server.connectionCount(), 0u) << "nothing is requested that cannot be saved";
}

TEST_P(DownloadTest, TargetThatIsAFolderFailsAfterTheTransferWithoutLeftovers)
{
    target = folder.file("a folder");
    std::filesystem::create_directory(target);
    server.respondWith(okResponse("body"));

    const std::string message = ErrorOf([&] { download(); });
    EXPECT_NE(message.find(Utf8ToAnsi(target.string())), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"a folder"});
}

INSTANTIATE_TEST_SUITE_P(Engines, DownloadTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

} // namespace
