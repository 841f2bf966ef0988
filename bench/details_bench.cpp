// What the exchange details and content decoding cost: the engine's recorder on a plain libcurl handle
// against the same handle without it, and the engine decoding a 100 MB gzip body against
// `curl --compressed -o /dev/null` of the same URL.
#include "details_bench.h"
#include "http_bench.h"

#include "platform/CurlExchangeRecorder.h"
#include "platform/CurlHandle.h"
#include "platform/HttpEngine.h"
#include "platform/HttpEngineKinds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kMiB = 1024 * 1024;

double secondsOf(const std::function<void()>& job)
{
    const Clock::time_point start = Clock::now();
    job();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

size_t countBytes(char*, size_t size, size_t count, void* total)
{
    *static_cast<int64_t*>(total) += static_cast<int64_t>(size * count);
    return size * count;
}

// One exchange on a fresh handle with the engine's receive buffer, with or without the recorder.
int64_t handleExchange(const std::string& url, bool recorded)
{
    CurlHandle curl;
    CurlExchangeRecorder recorder;
    int64_t received = 0;
    curl.set(CURLOPT_URL, url.c_str());
    curl.set(CURLOPT_BUFFERSIZE, 512L * 1024L);
    curl.set(CURLOPT_WRITEFUNCTION, &countBytes);
    curl.set(CURLOPT_WRITEDATA, &received);
    if (recorded) {
        recorder.attach(curl);
    }
    if (curl.perform(1000) != CURLE_OK) {
        throw std::runtime_error("exchange failed: " + url);
    }
    if (recorded) {
        recorder.finish(curl, received);
    }
    return received;
}

void verdict(const char* goal, bool met)
{
    std::printf("    goal %s: %s\n", goal, met ? "met" : "MISSED");
}

// Exchanges of both kinds in turn, one at a time and each pair in the other order, so that a busy phase of a
// shared machine falls on both alike: in blocks of a thousand, such phases made the ratio of two equal jobs swing
// by ten percent. The time of each kind summed over `count` pairs.
std::pair<double, double> interleaved(int count, const std::function<void()>& first,
                                      const std::function<void()>& second)
{
    double a = 0;
    double b = 0;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            a += secondsOf(first);
            b += secondsOf(second);
        } else {
            b += secondsOf(second);
            a += secondsOf(first);
        }
    }
    return {a, b};
}

void recordingCost(const BenchSender& sender)
{
    const int count = 2000;
    const int rounds = 5;
    const std::string small = sender.url(100);
    interleaved(
        200, [&] { handleExchange(small, true); }, [&] { handleExchange(small, false); });
    std::printf("(a) %d exchanges of 100 bytes each way, a new handle each, in %d rounds\n", count, rounds);
    std::vector<double> ratios;
    double withSmall = 0;
    double withoutSmall = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto [with, without] = interleaved(
            count, [&] { handleExchange(small, true); }, [&] { handleExchange(small, false); });
        std::printf("    round %d: recorded %.3f ms, not recorded %.3f ms per exchange, ratio %.3f\n", round + 1,
                    with * 1e3 / count, without * 1e3 / count, with / without);
        ratios.push_back(with / without);
        withSmall += with / rounds;
        withoutSmall += without / rounds;
    }
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[ratios.size() / 2];
    std::printf("    median time ratio %.3f\n", ratio);
    verdict("ratio <= 1.05", ratio <= 1.05);
    // The same cost against what a whole exchange of the engine takes, which records always.
    const double engine = secondsOf([&] {
        for (int i = 0; i < count; ++i) {
            auto exchange = FindHttpEngineKind("ServerXMLHTTP")->create();
            exchange->open("get", small);
            exchange->send("");
        }
    });
    std::printf("    engine exchange %.3f ms; without the recorder it would take %.3f ms: ratio %.3f\n",
                engine * 1e3 / count, (engine - (withSmall - withoutSmall)) * 1e3 / count,
                engine / (engine - (withSmall - withoutSmall)));

    const std::string large = sender.url(256 * kMiB);
    const int largeCount = 8;
    const auto [withLarge, withoutLarge] = interleaved(
        largeCount, [&] { handleExchange(large, true); }, [&] { handleExchange(large, false); });
    std::printf("(b) %d exchanges of 256 MiB each way\n", largeCount);
    std::printf("    recorded     %.3f s\n    not recorded %.3f s\n    time ratio %.3f\n", withLarge / largeCount,
                withoutLarge / largeCount, withLarge / withoutLarge);
    verdict("ratio <= 1.05", withLarge / withoutLarge <= 1.05);
}

int64_t engineDecode(const std::string& url)
{
    auto engine = FindHttpEngineKind("ServerXMLHTTP")->create();
    engine->open("get", url);
    engine->setRequestHeader("Accept-Encoding", "gzip");
    engine->send("");
    return engine->responseSize();
}

void curlCompressed(const std::string& url)
{
    char* argv[] = {const_cast<char*>("curl"),
                    const_cast<char*>("-s"),
                    const_cast<char*>("--compressed"),
                    const_cast<char*>("-o"),
                    const_cast<char*>("/dev/null"),
                    const_cast<char*>(url.c_str()),
                    nullptr};
    char* environment[] = {nullptr};
    pid_t pid;
    int status = 0;
    if (posix_spawn(&pid, "/usr/bin/curl", nullptr, nullptr, argv, environment) != 0 || waitpid(pid, &status, 0) != pid
        || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("curl --compressed failed");
    }
}

void gzipDecoding()
{
    const int64_t plain = 100 * kMiB;
    const GzipSender sender(plain);
    const std::string url = sender.url();
    if (engineDecode(url) != plain) {
        throw std::runtime_error("the engine did not decode the whole body");
    }
    curlCompressed(url);
    const int count = 8;
    auto [engine, curl] = interleaved(
        count, [&] { engineDecode(url); }, [&] { curlCompressed(url); });
    engine /= count;
    curl /= count;
    std::printf("(c) a 100 MiB body sent as %.1f MB of gzip, decoded, %d times each way\n",
                sender.compressedSize() / 1e6, count);
    std::printf("    engine               %.3f s  %.0f MB/s decoded\n", engine, plain / engine / 1e6);
    std::printf("    curl --compressed -o /dev/null %.3f s\n", curl);
    std::printf("    time ratio engine/curl %.3f\n", engine / curl);
    verdict("ratio <= 1.3", engine / curl <= 1.3);
}

} // namespace

int main()
{
    try {
        InitHttpEngines();
        BenchSender sender;
        recordingCost(sender);
        gzipDecoding();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "details_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
