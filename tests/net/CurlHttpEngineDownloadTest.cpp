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

// A file that cannot be opened also reads as an empty string, so a test that expects an empty file
// has to check separately that it exists.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller goes on. An existing file is emptied first.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is iterated in no particular order, so the names are sorted to be comparable
    // with a fixed list. The tests use that list to catch temporary files left beside the target.
    std::sort(names.begin(), names.end());
    return names;
}

std::string randomBytes(size_t size)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. Bytes of all
    // values may occur, so text conversion or a stop at NUL would show.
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
        // The target is read at each call, so a test can point it elsewhere before downloading. It
        // has to be set before the request goes out.
        engine->setResponseFile(target);
        exchange("get", path);
    }

    // The folder must stay declared before the target: members are initialized in order of
    // declaration, and the target's initializer calls folder.file.
    TempDir folder;
    std::filesystem::path target = folder.file("saved.bin");
};

TEST_P(DownloadTest, FileHoldsExactlyTheBodyBytes)
{
    // 3 MiB and 17 bytes is an odd size, so it is no multiple of an even buffer size and the last,
    // partly filled piece has to be written as well.
    const std::string body = randomBytes(3 * 1024 * 1024 + 17);
    server.respondWith(okResponse(body));
    download();

    EXPECT_EQ(engine->responseSize(), static_cast<int64_t>(body.size()));
    EXPECT_EQ(engine->responseBody().size(), 0u) << "a download keeps no body in memory";
    const std::string saved = readFile(target);
    EXPECT_EQ(saved.size(), body.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data; the
    // size check before it already tells a short file from a wrong one.
    EXPECT_TRUE(saved == body);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"saved.bin"});
}

TEST_P(DownloadTest, BodyWithoutLengthAndEmptyBodyAreSavedToo)
{
    // With no Content-Length, the closing of the connection marks the end of the body, so here a
    // close is success and not a cut.
    server.respondWith("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the server closes");
    download();
    EXPECT_EQ(readFile(target), "until the server closes");

    // The second download replaces the 23 bytes saved by the first, so the size check also shows
    // that nothing of the old content stays behind.
    server.respondWith(okResponse(""));
    download();
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
    EXPECT_EQ(engine->responseSize(), 0);
}

TEST_P(DownloadTest, ErrorStatusBodyIsSavedLikeAnyOther)
{
    // An HTTP error status is still a complete exchange: send does not fail, and the body replaces
    // the target as it would for a 200.
    server.respondWith("HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\n\r\nmissing");
    download();
    EXPECT_EQ(engine->status(), 404);
    EXPECT_EQ(readFile(target), "missing");
}

TEST_P(DownloadTest, ReplacingAFileKeepsItsPermissions)
{
    writeFile(target, "old");
    // 0640 is neither the 0644 a new file gets under the common umask 022 nor the 0600 of a
    // typical temporary file, so finding it afterwards means it was carried over.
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
    // Runs before the engine asks for the address, so in the unreachable case server.url is called
    // on a server that has already been stopped.
    std::function<void(LoopbackServer&)> behave;
};

// The parameter is the way of failing, not an engine caption as in EngineTest, so the test makes
// its own server and uses one kind of engine.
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
    // The second limit, 300 ms, is what ends the stalls case, where the server keeps the
    // connection open and sends nothing more.
    engine->setTimeouts(5000, 300);
    engine->setResponseFile(target);
    engine->open("get", server.url("/"));

    EXPECT_FALSE(ErrorOf([&] { engine->send(""); }).empty());
    EXPECT_EQ(readFile(target), old);
    // The engine still exists at this point, so the temporary file has to be gone when send fails
    // and not only when the engine is destroyed.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"page.html"});
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedDownloadTest,
    testing::Values(FailedDownload{"body_cut_short",
                                   [](LoopbackServer& s) {
                                       // The header block is whole and 4000 of the 1000000
                                       // promised bytes follow, so the failure comes after part of
                                       // the body has been received.
                                       s.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n"
                                                     + std::string(4000, 'p'));
                                   }},
                    FailedDownload{"stalls",
                                   [](LoopbackServer& s) {
                                       ScriptedReply stall;
                                       // Only 4 of the 100 announced bytes are sent, and holdOpen
                                       // keeps the missing rest from showing up as a closed
                                       // connection.
                                       stall.chunks = {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npart", 0}};
                                       stall.holdOpen = true;
                                       s.respondWithScript(stall);
                                   }},
                    FailedDownload{"bad_chunk",
                                   [](LoopbackServer& s) {
                                       // The first chunk is valid and delivers "part"; the next
                                       // size, "zz", is not hexadecimal. The error thus comes
                                       // after some data was accepted.
                                       s.respondWith(
                                           "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\npart\r\nzz\r\n");
                                   }},
                    FailedDownload{"unreachable", [](LoopbackServer& s) { s.stop(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A response whose Content-Length says where its 3-byte body ends, or cannot say it: in display mode and in a
// download, with every engine, it is taken whole (error empty) or ends in the framing error, showing nothing
// and keeping the old file byte for byte.
struct LengthFraming
{
    const char* name;
    std::string response;
    std::string error; // UTF-8
};

// GoogleTest finds this by its name and signature and uses it to print the parameter, so the
// output shows the case's name and not the raw bytes of the struct.
void PrintTo(const LengthFraming& c, std::ostream* out)
{
    *out << c.name;
}

class LengthFramingTest : public testing::TestWithParam<LengthFraming>
{ };

std::string withLength(const std::string& lengthLines)
{
    // The argument may hold several header lines joined by CRLF. The body is "abc" whatever they
    // say, and Connection: close lets a length that is too large end in a closed connection and
    // not in a wait.
    return "HTTP/1.1 200 OK\r\n" + lengthLines + "\r\nConnection: close\r\n\r\nabc";
}

// The part of the message that the rejected values share. Cases that expect just this leave open
// how the value itself is shown.
const char kInvalidLength[] = u8"Content-Length 的值无效";

TEST_P(LengthFramingTest, ShortBodyIsNeverTakenAsWhole)
{
    const LengthFraming& c = GetParam();
    LoopbackServer server;
    // The redirect cases lead to /final, which gives a well-formed answer. A redirect with a bad
    // length that was followed all the same would therefore succeed, and the test would notice the
    // missing error.
    server.respondWith([&c](const RecordedRequest& request) {
        return request.target == "/final" ? withLength("Content-Length: 3") : c.response;
    });
    // The length is given because the text holds a NUL, at which the plain constructor would stop:
    // 8 bytes, NUL, FF and 5 more make 15.
    const std::string old("old file\0\xFF kept", 15);
    for (const char* caption : kEngineCaptions) {
        for (const bool download : {false, true}) {
            SCOPED_TRACE(std::string(caption) + (download ? " download" : " display"));
            // Folder, file and engine are new on each turn, so nothing left by one mode or engine
            // can make the next one pass.
            TempDir folder;
            const std::filesystem::path target = folder.file("kept.bin");
            writeFile(target, old);
            auto engine = CreateEngine(caption);
            engine->setTimeouts(5000, 5000);
            if (download) {
                engine->setResponseFile(target);
            }
            engine->open("get", server.url("/"));
            if (c.error.empty()) {
                engine->send("");
                EXPECT_EQ(engine->responseSize(), 3);
                EXPECT_EQ(download ? readFile(target) : engine->responseBody(), "abc");
                continue;
            }
            const std::string message = ErrorOf([&] { engine->send(""); });
            EXPECT_NE(message.find(Utf8ToAnsi(c.error)), std::string::npos) << AnsiToUtf8(message);
            if (c.error.find("Content-Length") != std::string::npos) {
                // A framing error has to begin with this sentence and the URL first asked for,
                // which holds for the redirect cases too. The body that merely ends early has
                // another text and skips this check.
                EXPECT_EQ(message.find(Utf8ToAnsi(u8"服务器的响应无效: ") + server.url("/")), 0u)
                    << AnsiToUtf8(message);
            }
            // After a failure the engine must look as if no response had come: no size, body,
            // headers or status, even though a valid status line was received.
            EXPECT_EQ(engine->responseSize(), 0);
            EXPECT_EQ(engine->responseBody(), "");
            EXPECT_EQ(engine->getAllResponseHeaders(), "");
            EXPECT_EQ(engine->status(), 0);
            // In display mode the engine is never told of the target, so this check and the next
            // can fail only for a download.
            EXPECT_TRUE(readFile(target) == old);
            EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"kept.bin"});
        }
    }
}

// The numbers aim at parsers that wrap or stop early. 9223372036854775808 is one more than a
// signed 64-bit integer holds; 18446744073709551616 wraps to 0 in 64 bits, and
// 18446744073709551619 wraps to 3, which would agree with the line before it and with the body.
// 1e3 and 0e1 would read as 1 and 0 if parsing stopped at the letter. Forty zeros before a 3 are
// accepted, so length alone does not make a number too large; 200 nines are refused and quoted as
// 40 digits and "...".
INSTANTIATE_TEST_SUITE_P(
    ContentLength, LengthFramingTest,
    testing::Values(
        LengthFraming{"plain", withLength("Content-Length: 3"), ""},
        LengthFraming{"leading_zeros", withLength("Content-Length: 0003"), ""},
        LengthFraming{"many_leading_zeros", withLength("Content-Length: " + std::string(40, '0') + "3"), ""},
        LengthFraming{"blanks_and_tabs_around", withLength("Content-Length: \t3 \t"), ""},
        LengthFraming{"equal_list_with_empty_elements", withLength("Content-Length: 3, ,03,"), ""},
        LengthFraming{"length_beyond_the_body", withLength("Content-Length: 1000"), u8"不完整"},
        LengthFraming{"2_to_the_63", withLength("Content-Length: 9223372036854775808"),
                      u8"Content-Length 的值无效: 9223372036854775808"},
        LengthFraming{"2_to_the_64", withLength("Content-Length: 18446744073709551616"),
                      u8"Content-Length 的值无效: 18446744073709551616"},
        LengthFraming{"very_long_number", withLength("Content-Length: " + std::string(200, '9')),
                      u8"Content-Length 的值无效: " + std::string(40, '9') + "..."},
        LengthFraming{"exponent", withLength("Content-Length: 1e3"), u8"Content-Length 的值无效: 1e3"},
        LengthFraming{"hexadecimal", withLength("Content-Length: 0x10"), u8"Content-Length 的值无效: 0x10"},
        LengthFraming{"plus_sign", withLength("Content-Length: +3"), u8"Content-Length 的值无效: +3"},
        LengthFraming{"digits_apart", withLength("Content-Length:  3 3"), u8"Content-Length 的值无效: 3 3"},
        LengthFraming{"decimal_point", withLength("Content-Length: 3.0"), u8"Content-Length 的值无效: 3.0"},
        LengthFraming{"negative", withLength("Content-Length: -1"), kInvalidLength},
        LengthFraming{"letters", withLength("Content-Length: abc"), kInvalidLength},
        LengthFraming{"empty", withLength("Content-Length:"), kInvalidLength},
        LengthFraming{"only_blanks", withLength("Content-Length:   "), kInvalidLength},
        LengthFraming{"only_commas", withLength("Content-Length: ,"), kInvalidLength},
        LengthFraming{"list_of_different_values", withLength("Content-Length: 3,5"),
                      u8"Content-Length 有两个不同的值: 3, 5"},
        LengthFraming{"list_with_an_invalid_value", withLength("Content-Length: 3, 3x"),
                      u8"Content-Length 的值无效: 3x"},
        LengthFraming{"second_line_unrepresentable",
                      withLength("Content-Length: 3\r\nContent-Length: 18446744073709551619"),
                      u8"Content-Length 的值无效: 18446744073709551619"},
        LengthFraming{
            "chunked_with_invalid_length",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 1e3\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
            u8"Content-Length 的值无效: 1e3"},
        // The redirect's body is never the answer, but a server that frames one response so is not trusted
        // with the next: the exchange ends as it does for two lengths that differ.
        LengthFraming{"redirect_with_unrepresentable_length",
                      "HTTP/1.1 302 Found\r\nLocation: /final\r\nContent-Length: 18446744073709551616\r\n\r\n",
                      u8"Content-Length 的值无效: 18446744073709551616"},
        LengthFraming{"redirect_with_exponent", "HTTP/1.1 302 Found\r\nLocation: /final\r\nContent-Length: 0e1\r\n\r\n",
                      u8"Content-Length 的值无效: 0e1"},
        LengthFraming{"redirect_with_negative_length",
                      "HTTP/1.1 302 Found\r\nLocation: /final\r\nContent-Length: -1\r\n\r\n", kInvalidLength},
        LengthFraming{"redirect_then_whole_answer",
                      "HTTP/1.1 302 Found\r\nLocation: /final\r\nContent-Length: 00\r\n\r\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(DownloadTest, TargetThatCannotBeWrittenIsNamedInTheError)
{
    // The parent folder is never created, so no file can be opened at this path.
    target = folder.file("no such folder") / "saved.bin";
    server.respondWith(okResponse("body"));
    engine->setResponseFile(target);
    engine->open("get", server.url("/"));

    const std::string message = ErrorOf([&] { engine->send(""); });
    EXPECT_NE(message.find(Utf8ToAnsi(target.string())), std::string::npos) << message;
    EXPECT_NE(message.find(Utf8ToAnsi(u8"文件夹不存在")), std::string::npos) << message;
    // A count of zero means that the file problem is found before the engine connects, so a
    // request with side effects is not sent in vain.
    EXPECT_EQ(server.connectionCount(), 0u) << "nothing is requested that cannot be saved";
}

TEST_P(DownloadTest, TargetThatIsAFolderFailsAfterTheTransferWithoutLeftovers)
{
    target = folder.file("a folder");
    // Unlike the missing folder above, the parent can be written to, so a temporary file may exist
    // when the failure comes. The listing at the end catches one left behind, and the folder
    // itself must not be replaced.
    std::filesystem::create_directory(target);
    server.respondWith(okResponse("body"));

    const std::string message = ErrorOf([&] { download(); });
    EXPECT_NE(message.find(Utf8ToAnsi(target.string())), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"a folder"});
}

// Runs each DownloadTest once for each engine caption, including the two defined after the framing
// cases.
INSTANTIATE_TEST_SUITE_P(Engines, DownloadTest, testing::ValuesIn(kEngineCaptions), EngineTestName);

} // namespace
