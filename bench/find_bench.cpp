/*
 * Times searches over generated bodies and prints one line per case. The bodies come from fixed
 * seeds, so runs compare the same bytes. report sets a finder's count and its search back from the
 * end beside memmem, reportRegex times a regular expression alone, and both take the best of five
 * rounds from bestSeconds. Match counts are printed with the times, because memmem compares raw
 * bytes and can count differently once case, whole words or trail bytes matter.
 */
#include "platform/FindText.h"
#include "util/AnsiCodePage.h"
#include "util/ByteFinder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

// The find bar's plain search over a 100 MB body: counting every match and finding the next one, beside
// glibc's memmem counting the same bytes (the yardstick). The goal: 100 MB scanned in 0.2 s or less.

namespace {

constexpr size_t kBodySize = size_t(100) * 1000 * 1000;

// HTML-like ASCII: words, tags and line breaks; "needle" every `needleEvery` words.
std::string asciiBody(int needleEvery)
{
    std::mt19937 random(22);
    static const char* words[] = {"<div class=\"item\">",
                                  "the",
                                  "quick",
                                  "brown",
                                  "fox",
                                  "jumps",
                                  "over",
                                  "lazy",
                                  "dog",
                                  "</div>\n",
                                  "Lorem",
                                  "ipsum",
                                  "dolor",
                                  "sit",
                                  "amet,"};
    std::string body;
    // The last word may run past kBodySize; the 64 spare bytes hold it without another allocation.
    body.reserve(kBodySize + 64);
    for (long n = 0; body.size() < kBodySize; ++n) {
        // With needleEvery 0 the first test fails, which also keeps the modulo from dividing by
        // zero. With 10, words 0, 10, 20 and so on are needles.
        body += needleEvery > 0 && n % needleEvery == 0 ? "needle" : words[random() % 15];
        body += ' ';
    }
    body.resize(kBodySize);
    return body;
}

// Chinese prose in GB18030: two-byte codes, some with an ASCII letter as trail byte, a line break now and then.
std::string chineseBody(bool lineBreaks)
{
    std::mt19937 random(22);
    std::string body;
    body.reserve(kBodySize + 64);
    while (body.size() < kBodySize) {
        // Without line breaks this draws no random number, so the two kinds of body differ in more
        // than their breaks.
        if (lineBreaks && random() % 60 == 0) {
            body += "\r\n";
        } else if (random() % 5000 == 0) {
            body += "\xD6\xD0\xB9\xFA"; // 中国
        } else {
            // Lead bytes run from 0xB0 to 0xEF. A third of the trail bytes are the letters A to Z,
            // the rest 0xA1 to 0xFE.
            body += static_cast<char>(0xB0 + random() % 0x40);
            body += static_cast<char>(random() % 3 == 0 ? 0x41 + random() % 26 : 0xA1 + random() % 0x5E);
        }
    }
    // Every piece is 2 or 4 bytes long and kBodySize is even, so this cut falls between two codes.
    body.resize(kBodySize);
    return body;
}

size_t memmemCount(const std::string& body, const std::string& pattern)
{
    size_t count = 0;
    const char* at = body.data();
    const char* end = body.data() + body.size();
    while (const void* found = memmem(at, static_cast<size_t>(end - at), pattern.data(), pattern.size())) {
        ++count;
        // Stepping over the whole match leaves overlapping ones uncounted. The pattern must not be
        // empty, or the position would stay put and the loop would not end.
        at = static_cast<const char*>(found) + pattern.size();
    }
    return count;
}

// The shortest round counts, since other load on the machine only adds time. result keeps the
// value of the last round.
double bestSeconds(const std::function<size_t()>& run, size_t& result)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        result = run();
        benchmark::DoNotOptimize(result);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void report(const char* name, const std::string& body, const std::string& pattern, Charset charset, FindOptions options)
{
    size_t yardstickCount = 0;
    const double yardstick = bestSeconds([&] { return memmemCount(body, pattern); }, yardstickCount);
    const ByteFinder finder(pattern, charset, options);
    size_t count = 0;
    const double counted = bestSeconds([&] { return *finder.count(body); }, count);
    size_t lastOffset = 0;
    const double lastNext = bestSeconds(
        [&] {
            const auto match = finder.previous(body, body.size());
            // The offset only gives bestSeconds a result to keep; it is not printed, so 0 for no
            // match does no harm.
            return match ? match->offset : 0;
        },
        lastOffset);
    std::printf(
        "%-44s memmem %7.1f ms (%8zu)  count %7.1f ms (%8zu) = %5.2fx memmem, %6.0f MB/s  last match %6.2f ms\n", name,
        yardstick * 1000, yardstickCount, counted * 1000, count, counted / yardstick, body.size() / counted / 1e6,
        lastNext * 1000);
}

void reportRegex(const char* name, const std::string& body, const char* pattern, Charset charset)
{
    const RegexFinder finder(QString::fromUtf8(pattern), charset, {false, false});
    size_t count = 0;
    const double seconds = bestSeconds([&] { return *finder.count(body); }, count);
    std::printf("%-44s regular expression, any case: count %7.1f ms (%8zu), %6.0f MB/s\n", name, seconds * 1000, count,
                body.size() / seconds / 1e6);
}

} // namespace

int main()
{
    std::printf("100 MB bodies, best of 5; goal: a count of 100 MB in 200 ms or less\n");
    const std::string rare = asciiBody(0);
    report("ASCII, \"needle\" absent, match case", rare, "needle", Charset::Utf8, {true, false});
    report("ASCII, \"needle\" absent, any case", rare, "needle", Charset::Utf8, {false, false});
    report("ASCII, \"fox\", match case", rare, "fox", Charset::Utf8, {true, false});
    // The body holds only "fox" in small letters, so memmem finds no "Fox" and its count is 0
    // beside the finder's.
    report("ASCII, \"fox\", any case", rare, "Fox", Charset::Utf8, {false, false});
    report("ASCII, \"fox\", whole word", rare, "fox", Charset::Utf8, {true, true});
    const std::string dense = asciiBody(10);
    // Words average about 6.4 bytes with their space, so 100 MB holds some 15.6 million, a tenth
    // of them needles.
    report("ASCII, 1.6e6 \"needle\", match case", dense, "needle", Charset::Windows1252, {true, false});
    const std::string chinese = chineseBody(true);
    report("GB18030, \"中国\"", chinese, "\xD6\xD0\xB9\xFA", Charset::Gb18030, {true, false});
    report("GB18030, \"A\" (trail bytes rejected)", chinese, "A", Charset::Gb18030, {true, false});
    report("GB18030, \"a\" any case (trail bytes rejected)", chinese, "a", Charset::Gb18030, {false, false});
    report("UTF-8 of the same, \"中国\"", AnsiToUtf8(chinese), u8"中国", Charset::Utf8, {true, false});
    reportRegex("ASCII, \"fox\"", rare, "fox", Charset::Utf8);
    reportRegex("GB18030, \"中国\"", chinese, u8"中国", Charset::Gb18030);
    const std::string oneLine = chineseBody(false);
    // A line feed cannot be a trail byte, so it marks a sure boundary between codes. This body has
    // none, which makes telling a letter from a trail byte hardest.
    report("GB18030 one line, no break, \"A\"", oneLine, "A", Charset::Gb18030, {true, false});
    return 0;
}
