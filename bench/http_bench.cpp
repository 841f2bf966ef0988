// End-to-end comparison of the engine with plain libcurl and the curl program, in one run against a
// loopback sender: display-mode receive, download to a file, and many small exchanges.
#include "http_bench.h"
#include "ProcessMemory.h"

#include "platform/HttpEngine.h"
#include "platform/HttpEngineKinds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kMiB = 1024 * 1024;
constexpr char kCurlProgram[] = "/usr/bin/curl";

// The steady clock does not jump when the system time is set, so a difference cannot come out
// negative.
double secondsOf(const std::function<void()>& job)
{
    const Clock::time_point start = Clock::now();
    job();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Sorts its own copy, so the caller's order stays. values must not be empty; for an even number it
// gives the upper of the two middle values, but the callers here use 3 or 5 rounds.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the jobs in turns, so that a slow phase of the machine hits both alike; the median of each.
std::pair<double, double> alternate(int rounds, const std::function<void()>& first, const std::function<void()>& second)
{
    std::vector<double> a, b;
    for (int i = 0; i < rounds; ++i) {
        a.push_back(secondsOf(first));
        b.push_back(secondsOf(second));
    }
    return {median(a), median(b)};
}

// A transfer that stops early would pass for a fast one, so sizes are checked before the timed
// rounds. The exception ends the program through main with status 1.
void expectSize(int64_t got, int64_t wanted, const char* what)
{
    if (got != wanted) {
        throw std::runtime_error(std::string(what) + ": got " + std::to_string(got) + " bytes, wanted "
                                 + std::to_string(wanted));
    }
}

int64_t engineReceive(const std::string& url)
{
    auto engine = FindHttpEngineKind("ServerXMLHTTP")->create();
    engine->open("get", url);
    engine->send("");
    return static_cast<int64_t>(engine->responseBody().size());
}

// Unlike engineReceive, this names a target file before open and asks for responseSize, so the
// body is not fetched back as a string.
int64_t engineDownload(const std::string& url, const std::filesystem::path& target)
{
    auto engine = FindHttpEngineKind("ServerXMLHTTP")->create();
    engine->setResponseFile(target);
    engine->open("get", url);
    engine->send("");
    return engine->responseSize();
}

void curlProgramDownload(const std::string& url, const std::filesystem::path& target)
{
    // argv points into this string, so it has to live until the program has been started.
    const std::string path = target.string();
    char* argv[] = {const_cast<char*>("curl"),       const_cast<char*>("-s"),        const_cast<char*>("-o"),
                    const_cast<char*>(path.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid;
    int status = 0;
    // The order of the tests matters: pid is set only once posix_spawn has succeeded, and status
    // only once waitpid has returned that child. A curl that ends by a signal or with a non-zero
    // status counts as failed.
    if (posix_spawn(&pid, kCurlProgram, nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid
        || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("curl -o failed");
    }
}

// Peak growth of resident memory above what the process held before the job.
int64_t peakGrowthOf(const std::function<void()>& job)
{
    // The reset comes first, so that an earlier, higher peak is not charged to this job.
    ResetPeakMemory();
    const int64_t idle = CurrentMemory();
    job();
    return PeakMemory() - idle;
}

// Only prints: a missed goal leaves the exit status at 0.
void verdict(const char* goal, bool met)
{
    std::printf("    goal %s: %s\n", goal, met ? "met" : "MISSED");
}

void displayMode(const BenchSender& sender, bool chunked)
{
    const int64_t body = 256 * kMiB;
    const std::string url = sender.url(body, chunked);
    // These two calls check the sizes and also serve as an untimed first run for both receivers.
    expectSize(engineReceive(url), body, "engine");
    expectSize(MinimalReceiveToString(url), body, "minimal");
    const auto [engine, minimal] = alternate(
        5, [&] { engineReceive(url); }, [&] { MinimalReceiveToString(url); });
    // Memory is measured in a run of its own, apart from the timed ones.
    const int64_t growth = peakGrowthOf([&] { engineReceive(url); });
    // 256 MiB is 268.4 MB, so the limit comes to 281.9 + 20 = 301.9 MB.
    const double limit = body * 1.05 + 20e6;
    std::printf("(%s) display mode, 256 MiB body into memory, %s\n", chunked ? "a2" : "a",
                chunked ? "chunked, no Content-Length" : "with Content-Length");
    std::printf("    engine  %.3f s  %.0f MB/s\n", engine, body / engine / 1e6);
    std::printf("    minimal %.3f s  %.0f MB/s (libcurl into a string%s, the engine's 512 KiB receive buffer)\n",
                minimal, body / minimal / 1e6, chunked ? " that grows" : " reserved by Content-Length");
    std::printf("    time ratio engine/minimal %.3f\n", engine / minimal);
    std::printf("    peak memory growth %.1f MB (limit %.1f MB)\n", growth / 1e6, limit / 1e6);
    verdict("ratio <= 1.1", engine / minimal <= 1.1);
    // Without an announced size no receiver can reserve: the string grows as the body comes.
    if (!chunked) {
        verdict("peak <= body x 1.05 + 20 MB", growth <= limit);
    }
}

void downloadMode(const BenchSender& sender, const std::filesystem::path& folder)
{
    const int64_t body = 1024 * kMiB;
    const std::string url = sender.url(body);
    const std::filesystem::path engineFile = folder / "engine.bin";
    const std::filesystem::path otherFile = folder / "other.bin";
    // Without an executable curl program, libcurl in this process is the reference, and the
    // printed label changes with it.
    const bool haveCurl = access(kCurlProgram, X_OK) == 0;
    const auto other = [&] {
        // Both jobs start by deleting their old file, so each round writes a new one and both
        // times include the deletion. On the first call there is nothing to delete, which remove
        // does not treat as an error.
        std::filesystem::remove(otherFile);
        if (haveCurl) {
            curlProgramDownload(url, otherFile);
        } else {
            MinimalReceiveToFile(url, otherFile.string());
        }
    };
    const auto ours = [&] {
        std::filesystem::remove(engineFile);
        engineDownload(url, engineFile);
    };
    // One untimed run of each leaves both files in place for the size checks.
    ours();
    other();
    expectSize(static_cast<int64_t>(std::filesystem::file_size(engineFile)), body, "engine file");
    expectSize(static_cast<int64_t>(std::filesystem::file_size(otherFile)), body, "reference file");
    const auto [engine, reference] = alternate(3, ours, other);
    std::filesystem::remove(engineFile);
    const int64_t growth = peakGrowthOf(ours);
    std::printf("(b) download mode, 1 GiB body to a file\n");
    std::printf("    engine  %.3f s  %.0f MB/s\n", engine, body / engine / 1e6);
    std::printf("    %s %.3f s  %.0f MB/s\n", haveCurl ? "curl -o" : "minimal libcurl to file", reference,
                body / reference / 1e6);
    // Throughput is size over time, so the ratio of throughputs is the inverse ratio of times:
    // 1.25 s for the engine against 1.0 s gives 80%, just enough for the goal.
    std::printf("    throughput engine/reference %.0f%%\n", 100.0 * reference / engine);
    std::printf("    peak memory growth %.1f MB\n", growth / 1e6);
    verdict(">= 80% of the reference's throughput", reference / engine >= 0.8);
    verdict("peak < 64 MiB above idle", growth < 64 * kMiB);
    std::filesystem::remove(engineFile);
    std::filesystem::remove(otherFile);
}

// With bodies of only 100 bytes, nearly all the time goes into setting up and ending an exchange.
void smallExchanges(const BenchSender& sender)
{
    const int count = 2000;
    const std::string url = sender.url(100);
    const auto engineRun = [&] {
        for (int i = 0; i < count; ++i) {
            engineReceive(url);
        }
    };
    const auto minimalRun = [&] {
        for (int i = 0; i < count; ++i) {
            MinimalReceiveToString(url);
        }
    };
    engineRun();
    minimalRun();
    const auto [engine, minimal] = alternate(3, engineRun, minimalRun);
    std::printf("(c) %d exchanges of 100 bytes, a new handle each\n", count);
    // The median covers a whole run of 2000 exchanges, so 0.5 s would print as 0.250 ms.
    std::printf("    engine  %.3f ms per request\n", engine * 1e3 / count);
    std::printf("    minimal %.3f ms per request\n", minimal * 1e3 / count);
    std::printf("    time ratio engine/minimal %.3f\n", engine / minimal);
    verdict("ratio <= 1.2", engine / minimal <= 1.2);
}

} // namespace

int main()
{
    try {
        // Comes before the first lookup of an engine kind in the functions below.
        InitHttpEngines();
        BenchSender sender;
        // mkdtemp replaces the six X's in place, so this must be a writable array; afterwards it
        // holds the folder's real name.
        char pattern[] = "/tmp/pollinator-http-bench-XXXXXX";
        if (!mkdtemp(pattern)) {
            throw std::runtime_error("no temporary folder");
        }
        const std::filesystem::path folder = pattern;
        displayMode(sender, false);
        displayMode(sender, true);
        downloadMode(sender, folder);
        smallExchanges(sender);
        std::filesystem::remove_all(folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "http_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
