// Speed-tuned: the UTF-8 test runs over the whole body before its first screen is shown, and one thread reads a
// gigabyte in a fifth of a second; pieces on several threads bring that under the first-screen goal
// (bench/window_display_bench: lines_1GiB_ascii, lines_1GiB_utf8). Held to the one-thread forms by
// tests/unit/Utf8ValidatorTest.

#include "util/fast/Utf8Validator.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace utf8 {

namespace {

// The most continuation bytes a well-shaped sequence has; a longer run makes the text no UTF-8.
constexpr size_t kLongestContinuation = 5;

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Looks block by block, so that a piece with a high byte early (a Chinese page) is told apart at once.
bool isAscii(std::string_view text)
{
    constexpr size_t kBlock = 4096;
    for (size_t start = 0; start < text.size(); start += kBlock) {
        const size_t end = std::min(text.size(), start + kBlock);
        uint64_t bits = 0;
        size_t at = start;
        for (; at + 8 <= end; at += 8) {
            uint64_t word = 0;
            std::memcpy(&word, text.data() + at, 8);
            bits |= word;
        }
        for (; at < end; ++at) {
            bits |= static_cast<unsigned char>(text[at]);
        }
        if ((bits & 0x8080808080808080ULL) != 0) {
            return false;
        }
    }
    return true;
}

enum class Verdict : unsigned char {
    Ascii,
    Utf8,
    Broken,
};

} // namespace

bool IsUtf8OnThreads(std::string_view text, Validator validator, unsigned pieces)
{
    if (pieces <= 1 || text.size() < pieces) {
        return validator(text);
    }
    // Each piece starts where a character starts, so that each piece's answer holds for its stretch of the whole.
    std::vector<size_t> starts{0};
    for (unsigned i = 1; i < pieces; ++i) {
        size_t at = std::max(starts.back(), text.size() / pieces * i);
        const size_t limit = std::min(text.size(), at + kLongestContinuation + 1);
        while (at < limit && isContinuation(text[at])) {
            ++at;
        }
        if (at < text.size() && isContinuation(text[at])) {
            return false;
        }
        starts.push_back(at);
    }
    starts.push_back(text.size());

    std::vector<Verdict> verdicts(pieces, Verdict::Ascii);
    std::atomic<bool> broken{false};
    const auto check = [&](unsigned piece) {
        if (broken.load(std::memory_order_relaxed)) {
            return;
        }
        const std::string_view part = text.substr(starts[piece], starts[piece + 1] - starts[piece]);
        // An ASCII piece is read once; the validator would read it whole only to answer no.
        verdicts[piece] = isAscii(part) ? Verdict::Ascii : validator(part) ? Verdict::Utf8 : Verdict::Broken;
        if (verdicts[piece] == Verdict::Broken) {
            broken.store(true, std::memory_order_relaxed);
        }
    };
    std::vector<std::thread> helpers;
    unsigned piece = 1;
    try {
        for (; piece < pieces; ++piece) {
            helpers.emplace_back(check, piece);
        }
    } catch (...) {
        // No thread to be had: the pieces left are checked here.
    }
    for (unsigned left = piece; left < pieces; ++left) {
        check(left);
    }
    check(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (broken.load()) {
        return false;
    }
    return std::any_of(verdicts.begin(), verdicts.end(), [](Verdict v) { return v == Verdict::Utf8; });
}

} // namespace utf8
