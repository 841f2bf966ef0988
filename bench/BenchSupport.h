/*
 * Makes reproducible text inputs, measures throughput over them and prints each rate beside that
 * of a plain memcpy. A benchmark fetches its input from textOf, loops over it and calls
 * countBytes, which sets the byte counter that YardstickReporter later reads. The reporter
 * collects one rate per operation and input while runs are reported, and prints the table at the
 * end, when the yardsticks are known whatever order they ran in. runBenchmarks ties this together.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

// Shared by the text benchmarks: 64 MiB inputs made once, the memcpy yardstick, and a console
// reporter that ends the run with MB/s and the ratio to memcpy. Name a benchmark
// "<operation>/<input>" and its yardstick "memcpy/<input>" to have it compared. A program's main
// calls runBenchmarks (text_bench.cpp does, for the text_bench program and its parts).

namespace bench {

// 67,108,864 bytes.
constexpr size_t kTextSize = size_t(64) << 20;

// The numeric values feed the random seeds in textOf (PureAscii 1, Mixed 2, ChineseHeavy 3), so
// reordering the entries changes the texts and makes results hard to compare with earlier ones.
enum class TextKind {
    PureAscii,
    Mixed, // Chinese with English words, about 30% ASCII bytes
    ChineseHeavy, // Chinese prose, line breaks and little else in ASCII
};

struct BenchText
{
    std::string bytes;
    // A fraction from 0 to 1, not a percentage.
    double asciiShare;
};

// Generates text from a seeded generator, so the same seed gives the same text in every run with
// the same standard library. Another library may differ, as the standard does not fix the
// algorithm of uniform_int_distribution.
class TextMaker
{
public:
    explicit TextMaker(uint32_t seed)
        : m_random(seed)
    { }

    std::string make(TextKind kind)
    {
        std::string text;
        text.reserve(kTextSize);
        // Stops 256 bytes early so that the last token still fits. The longest is a Chinese
        // sentence of 15 characters, a punctuation mark and a line break: 15 x 3 + 3 + 1 = 49
        // bytes.
        while (text.size() < kTextSize - 256) {
            switch (kind) {
            case TextKind::PureAscii:
                appendWord(text);
                break;
            case TextKind::Mixed:
                appendMixedToken(text);
                break;
            case TextKind::ChineseHeavy:
                appendChineseSentence(text);
                break;
            }
        }
        // Only ever lengthens the text, by at most 256 line breaks, so no UTF-8 sequence is cut in
        // the middle.
        text.resize(kTextSize, '\n');
        return text;
    }

private:
    // Uniform in 0 to bound - 1. The bound must be at least 1, since 0 would wrap around to the
    // largest unsigned value.
    unsigned below(unsigned bound) { return std::uniform_int_distribution<unsigned>(0, bound - 1)(m_random); }

    // Encodes one code point in one to four bytes; 0x4E00, for example, becomes E4 B8 80.
    // Surrogates and values above 0x10FFFF are not checked, so callers must pass valid code
    // points.
    static void appendUtf8(std::string& text, char32_t c)
    {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    void appendWord(std::string& text)
    {
        const unsigned length = 1 + below(9);
        for (unsigned i = 0; i < length; ++i) {
            text += static_cast<char>('a' + below(26));
        }
        // Of 40 outcomes, one ends the line, two give a comma and 37 a space.
        const unsigned end = below(40);
        text += end == 0 ? ".\n" : end < 3 ? ", " : " ";
    }

    void appendChinese(std::string& text, unsigned characters)
    {
        for (unsigned i = 0; i < characters; ++i) {
            // Covers 0x4E00 to 0x9FA5 inclusive, where each character takes three bytes.
            appendUtf8(text, 0x4E00 + below(0x9FA6 - 0x4E00));
        }
    }

    void appendChineseSentence(std::string& text)
    {
        appendChinese(text, 4 + below(12));
        appendUtf8(text, below(3) == 0 ? 0x3002 : 0xFF0C); // 。 or ，
        if (below(8) == 0) {
            text += '\n';
        }
    }

    void appendMixedToken(std::string& text)
    {
        // The shares count tokens, not bytes. A word averages about 6.1 bytes and a Chinese run
        // 2.5 x 3 = 7.5, so 33% words against 66% runs gives roughly 2.0 of 7.0 bytes, or 29%
        // ASCII. Changing a threshold or a length shifts that share. The rare last two cases add
        // two-byte and four-byte sequences.
        const unsigned kind = below(1000);
        if (kind < 330) {
            appendWord(text);
        } else if (kind < 990) {
            appendChinese(text, 1 + below(4));
        } else if (kind < 998) {
            appendUtf8(text, 0xE0 + below(0x20)); // Latin-1 letters
            appendUtf8(text, 0x430 + below(0x20)); // Cyrillic
        } else {
            appendUtf8(text, 0x1F600 + below(0x40)); // emoji
        }
    }

    std::mt19937 m_random;
};

inline double asciiShareOf(const std::string& text)
{
    size_t ascii = 0;
    for (const char c : text) {
        // Without the cast, a signed char would make bytes from 0x80 up negative and count them as
        // ASCII.
        ascii += static_cast<unsigned char>(c) < 0x80;
    }
    return text.empty() ? 0.0 : static_cast<double>(ascii) / static_cast<double>(text.size());
}

// Made on first use and kept, so every later benchmark reads memory that is already touched.
inline const BenchText& textOf(TextKind kind)
{
    // Map nodes do not move, so references handed out earlier stay valid when another kind is
    // added. The lookup takes no lock; call it from one thread at a time.
    static std::map<TextKind, BenchText> texts;
    auto it = texts.find(kind);
    if (it == texts.end()) {
        std::string bytes = TextMaker(static_cast<uint32_t>(kind) + 1).make(kind);
        // Must come before the move below, which gives the string away.
        const double share = asciiShareOf(bytes);
        it = texts.emplace(kind, BenchText{std::move(bytes), share}).first;
    }
    return it->second;
}

// Call after the timing loop, when the iteration count is final. A benchmark that skips it has no
// bytes_per_second counter and is left out of the summary.
inline void countBytes(benchmark::State& state, size_t bytesPerIteration)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytesPerIteration));
}

// The yardstick: a copy of the same input into a buffer that is touched before timing starts.
inline void runMemcpy(benchmark::State& state, const std::string& input)
{
    static std::string target;
    if (target.size() < input.size()) {
        target.assign(input.size(), '\0');
    }
    for (auto _ : state) {
        std::memcpy(target.data(), input.data(), input.size());
        // These two calls keep the compiler from dropping a copy whose result is never read.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    countBytes(state, input.size());
}

class YardstickReporter : public benchmark::ConsoleReporter
{
public:
    // Colour codes are used only when standard output is a terminal, so redirected output stays
    // plain text.
    YardstickReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            record(run);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        printSummary();
        ConsoleReporter::Finalize();
    }

private:
    struct Rate
    {
        std::string operation;
        std::string input;
        double bytesPerSecond;
    };

    // Keeps one rate per operation and input, the latest winning. With repetitions of 900, 950 and
    // 1000 the entry ends at 1000, and the median aggregate, reported after them, replaces it with
    // 950. Other aggregates, such as mean or standard deviation, are skipped, as they would
    // overwrite the rate.
    void record(const Run& run)
    {
        const auto counter = run.counters.find("bytes_per_second");
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred || counter == run.counters.end() || (run.run_type == Run::RT_Aggregate && !median)) {
            return;
        }
        const std::string& name = run.run_name.function_name;
        // Splits at the last slash, so "a/b/Mixed" is operation "a/b" with input "Mixed". A name
        // without a slash gets an empty input.
        const size_t slash = name.rfind('/');
        const std::string operation = slash == std::string::npos ? name : name.substr(0, slash);
        const std::string input = slash == std::string::npos ? std::string() : name.substr(slash + 1);
        for (Rate& rate : m_rates) {
            if (rate.operation == operation && rate.input == input) {
                rate.bytesPerSecond = counter->second.value;
                return;
            }
        }
        m_rates.push_back({operation, input, counter->second.value});
    }

    // The pointer leads into m_rates and would dangle after a push_back; printSummary adds nothing
    // while it holds one.
    const Rate* yardstickFor(const std::string& input) const
    {
        for (const Rate& rate : m_rates) {
            if (rate.operation == "memcpy" && rate.input == input) {
                return &rate;
            }
        }
        return nullptr;
    }

    void printSummary()
    {
        std::ostream& out = GetOutputStream();
        out << '\n' << line("throughput (MB = 10^6 bytes)", "MB/s", "x memcpy");
        for (const Rate& rate : m_rates) {
            const Rate* yardstick = yardstickFor(rate.input);
            char speed[32];
            // The dash stays when the input has no memcpy run. Otherwise 1.2e9 against 9.6e9 bytes
            // per second prints as 1200 and 0.125.
            char ratio[32] = "-";
            std::snprintf(speed, sizeof speed, "%.0f", rate.bytesPerSecond / 1e6);
            if (yardstick != nullptr && yardstick->bytesPerSecond > 0) {
                std::snprintf(ratio, sizeof ratio, "%.3g", rate.bytesPerSecond / yardstick->bytesPerSecond);
            }
            out << line((rate.operation + "/" + rate.input).c_str(), speed, ratio);
        }
        out.flush();
    }

    static std::string line(const char* name, const char* speed, const char* ratio)
    {
        char text[160];
        std::snprintf(text, sizeof text, "%-40s %10s %10s\n", name, speed, ratio);
        return text;
    }

    std::vector<Rate> m_rates;
};

// The body of a benchmark program's main: the usual flags, then the run with the summary.
inline int runBenchmarks(int argc, char** argv)
{
    // Removes the flags the library knows from argv, so whatever is left for the next check is an
    // unknown argument and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    YardstickReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
