// libcurl loaded on first use (platform/CurlLibrary.h): sends run through the loaded library, and a library that
// cannot be loaded is a failed exchange with one message, tried again at the next send. The window's side is in
// tests/gui/MainWindowCurlLibraryTest.cpp.
#include "platform/CurlLibrary.h"
#include "platform/Exchange.h"
#include "platform/HttpEngineKinds.h"
#include "platform/HttpUri.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/UnusableLibrary.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using Result = ExchangeOutcome::Result;

const std::string kLoadFailure = Utf8ToAnsi(u8"无法加载 HTTP 组件 libcurl, 无法发送请求 (程序的其他功能不受影响):\r\n");

std::string Ok(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The file the code at `address` was loaded from.
std::filesystem::path LoadedFrom(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_fname ? std::filesystem::path(info.dli_fname)
                                                         : std::filesystem::path();
}

class CurlLibraryTest : public testing::Test
{
protected:
    ~CurlLibraryTest() override { SetCurlLibraryFile(std::string()); }

    ExchangeOutcome get(const std::string& path) const
    {
        ExchangeRequest request;
        request.url = server.url(path);
        request.method = "get";
        request.engine = &kHttpEngineKinds[0];
        return PerformExchange(request);
    }

    LoopbackServer server;
};

TEST_F(CurlLibraryTest, SendsRunThroughTheSystemsLibcurlKeptOutOfTheProgramsNames)
{
    server.respondWith(Ok("through the loader"));
    const ExchangeOutcome outcome = get("/page");
    ASSERT_EQ(outcome.result, Result::Shown) << outcome.error;
    EXPECT_EQ(outcome.body, "through the loader");

    const std::filesystem::path origin = LoadedFrom(reinterpret_cast<const void*>(Curl().easy_init));
    EXPECT_EQ(std::filesystem::canonical(origin).filename().string().rfind(kCurlLibraryFile, 0), 0u) << origin;
    // Loaded for the engine alone: none of its names can take the place of another library's.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "curl_easy_init"), nullptr);
}

class CurlLibraryUnusable : public CurlLibraryTest, public testing::WithParamInterface<UnusableLibrary>
{
protected:
    CurlLibraryUnusable()
    {
        MakeUnusableLibrary(GetParam(), file);
        SetCurlLibraryFile(file.string());
    }

    void expectLoadFailure(const std::string& message) const
    {
        EXPECT_EQ(message.rfind(kLoadFailure + file.string() + "\r\n", 0), 0u) << message;
        const std::string reason
            = message.substr(std::min(message.size(), kLoadFailure.size() + file.string().size() + 2));
        EXPECT_FALSE(reason.empty()) << "the loader's reason follows";
        if (GetParam() == UnusableLibrary::AnotherLibrary) {
            EXPECT_NE(reason.find("curl_easy_init"), std::string::npos) << reason;
        }
    }

    TempDir folder;
    const std::filesystem::path file = folder.file(kCurlLibraryFile);
};

TEST_P(CurlLibraryUnusable, EachSendFailsWithTheMessageAndTheRightLibrarySendsAgain)
{
    server.respondWith(Ok("back"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ExchangeOutcome outcome = get("/refused");
        EXPECT_EQ(outcome.result, Result::Failed) << "attempt " << attempt;
        expectLoadFailure(outcome.error);
        EXPECT_TRUE(outcome.details.hops.empty());
    }
    // The cURL command's URL goes through libcurl's parser too.
    try {
        ToHttpUri("http://127.0.0.1/");
        ADD_FAILURE() << "no failure";
    } catch (const PollinatorError& error) {
        expectLoadFailure(error.what());
    }
    EXPECT_EQ(server.connectionCount(), 0u);

    SetCurlLibraryFile(std::string());
    const ExchangeOutcome outcome = get("/back");
    ASSERT_EQ(outcome.result, Result::Shown) << outcome.error;
    EXPECT_EQ(outcome.body, "back");
}

INSTANTIATE_TEST_SUITE_P(Files, CurlLibraryUnusable,
                         testing::Values(UnusableLibrary::Missing, UnusableLibrary::NotAnElfFile,
                                         UnusableLibrary::AnotherLibrary),
                         [](const testing::TestParamInfo<UnusableLibrary>& info) {
                             return UnusableLibraryName(info.param);
                         });

// A first send and a cURL command on another thread may ask for the library at the same moment: one load, one
// global set-up, the same functions for both.
TEST_F(CurlLibraryTest, ThreadsAskingAtOnceShareOneLoad)
{
    // The same library under a name not loaded yet, so that the threads meet its first load.
    const auto easyInit = Curl().easy_init;
    const std::filesystem::path real = std::filesystem::canonical(LoadedFrom(reinterpret_cast<const void*>(easyInit)));
    SetCurlLibraryFile(real.string());
    constexpr int kThreads = 8;
    std::vector<const CurlLibrary*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&seen, i] { seen[static_cast<size_t>(i)] = &Curl(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const CurlLibrary* functions : seen) {
        EXPECT_EQ(functions, seen.front());
    }
    EXPECT_EQ(seen.front()->easy_init, easyInit) << "the one library, under either name";

    server.respondWith(Ok("shared"));
    EXPECT_EQ(get("/shared").body, "shared");
}

} // namespace
