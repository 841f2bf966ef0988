// HtmlToPlainText on the shapes that make the tree builder do the most work per input byte
// (tests/support/HtmlWorkShapes.h), and on ordinary pages, at 40 KB, 1 MiB and 4 MiB: the time of
// one conversion and the peak memory it adds, as a multiple of the input. Each conversion runs in a
// child process of its own, so that its peak is its own, under a time limit and a cap on address
// space, so that a shape that costs gigabytes is reported instead of taking the machine down.
// Goals: at most 1 s per MiB and at most 64 times the input (plus a constant) for every shape.

#include "support/HtmlWorkShapes.h"
#include "util/HtmlInnerText.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned kTimeLimitSeconds = 30;
constexpr rlim_t kAddressSpaceLimit = rlim_t(6) << 30;
constexpr double kGoalSecondsPerMiB = 1.0;
constexpr double kGoalPeakPerInputByte = 64.0;
constexpr double kConstantAllowance = 16.0 * 1024 * 1024; // code, tables and the arena's first chunks

long statusKilobytes(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) {
        return -1;
    }
    char line[256];
    long value = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0) {
            value = std::strtol(line + length, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return value;
}

struct Outcome
{
    enum class Kind { Done, TimedOut, OutOfMemory, Failed } kind = Kind::Failed;
    double seconds = 0;
    double peakBytes = 0;
};

Outcome convertInChild(const std::string& input)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const rlimit limit{kAddressSpaceLimit, kAddressSpaceLimit};
        setrlimit(RLIMIT_AS, &limit);
        alarm(kTimeLimitSeconds);
        std::string warmUp = HtmlToPlainText("<p>a&amp;b</p><table><tr><td>x</td></tr></table>");
        warmUp.clear();
        malloc_trim(0);
        if (FILE* clearRefs = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clearRefs);
            std::fclose(clearRefs);
        }
        const long before = statusKilobytes("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        const std::string text = HtmlToPlainText(input);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double result[2] = {seconds, (statusKilobytes("VmHWM:") - before) * 1024.0};
        volatile size_t kept = text.size(); // the text is held while the peak is read
        (void)kept;
        const ssize_t written = write(pipeEnds[1], result, sizeof result);
        _exit(written == sizeof result ? 0 : 1);
    }
    close(pipeEnds[1]);
    double result[2] = {0, 0};
    const bool read_ = child > 0 && read(pipeEnds[0], result, sizeof result) == sizeof result;
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    Outcome outcome;
    if (read_) {
        outcome.kind = Outcome::Kind::Done;
        outcome.seconds = result[0];
        outcome.peakBytes = result[1];
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        outcome.kind = Outcome::Kind::TimedOut;
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) {
        outcome.kind = Outcome::Kind::OutOfMemory; // a failed allocation aborts the parse
    }
    return outcome;
}

} // namespace

int main(int argc, char** argv)
{
    const char* only = argc > 1 ? argv[1] : nullptr; // a part of a shape's name
    std::vector<HtmlWorkShapes::Shape> shapes = HtmlWorkShapes::all();
    const size_t sizes[] = {40 * 1024, size_t(1) << 20, size_t(4) << 20};
    const char* sizeNames[] = {"40KB", "1MiB", "4MiB"};
    double worstSecondsPerMiB[3] = {0, 0, 0};
    double worstPeak[3] = {0, 0, 0};
    const char* worstTimeShape[3] = {"-", "-", "-"};
    const char* worstPeakShape[3] = {"-", "-", "-"};
    bool met = true;
    std::printf("%-36s %6s %10s %10s %10s %12s\n", "shape", "size", "seconds", "s/MiB", "peak MB", "peak/input");
    auto run = [&](const char* name, const std::string& input, size_t sizeIndex) {
        const Outcome outcome = convertInChild(input);
        const double mib = static_cast<double>(input.size()) / (1 << 20);
        const double size = static_cast<double>(input.size());
        if (outcome.kind != Outcome::Kind::Done) {
            const char* what = outcome.kind == Outcome::Kind::TimedOut ? "over the time limit"
                : outcome.kind == Outcome::Kind::OutOfMemory           ? "out of memory (6 GiB cap)"
                                                                       : "failed";
            std::printf("%-36s %6s %s\n", name, sizeNames[sizeIndex], what);
            worstTimeShape[sizeIndex] = worstPeakShape[sizeIndex] = name;
            worstSecondsPerMiB[sizeIndex] = worstPeak[sizeIndex] = 1e9;
            met = false;
            return;
        }
        const double perMiB = outcome.seconds / mib;
        const double peak = outcome.peakBytes / size;
        std::printf("%-36s %6s %10.3f %10.3f %10.1f %12.1f\n", name, sizeNames[sizeIndex], outcome.seconds, perMiB,
                    outcome.peakBytes / 1e6, peak);
        std::fflush(stdout);
        if (perMiB > worstSecondsPerMiB[sizeIndex]) {
            worstSecondsPerMiB[sizeIndex] = perMiB;
            worstTimeShape[sizeIndex] = name;
        }
        if (peak > worstPeak[sizeIndex]) {
            worstPeak[sizeIndex] = peak;
            worstPeakShape[sizeIndex] = name;
        }
        // The constant matters only for the small input.
        met = met && (outcome.seconds <= kGoalSecondsPerMiB * std::max(mib, 0.05))
            && outcome.peakBytes <= kGoalPeakPerInputByte * size + kConstantAllowance;
    };
    for (size_t s = 0; s < std::size(sizes); ++s) {
        if (!only || std::strstr("ordinary_page_with_comments", only)) {
            run("ordinary_page_with_comments", HtmlWorkShapes::commentedListing(sizes[s]), s);
        }
        for (const HtmlWorkShapes::Shape& shape : shapes) {
            if (!only || std::strstr(shape.name, only)) {
                run(shape.name, HtmlWorkShapes::make(shape, sizes[s]), s);
            }
        }
    }
    std::printf("\nworst per size (goal: at most %.1f s/MiB, at most %.0fx the input + %.0f MiB)\n", kGoalSecondsPerMiB,
                kGoalPeakPerInputByte, kConstantAllowance / (1 << 20));
    for (size_t s = 0; s < std::size(sizes); ++s) {
        std::printf("  %s: %10.3f s/MiB (%s), %10.1fx input (%s)\n", sizeNames[s], worstSecondsPerMiB[s],
                    worstTimeShape[s], worstPeak[s], worstPeakShape[s]);
    }
    std::printf("goals %s\n", met ? "met" : "MISSED");
    return 0;
}
