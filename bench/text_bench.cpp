#include "BenchSupport.h"

#include "util/AnsiCodePage.h"
#include "util/UTF8Unit.h"
#include "util/fast/Utf8Validator.h"

#include <cstdio>
#include <string>
#include <string_view>

// The UTF-8 test and the conversion to the ANSI code page on 64 MiB texts, beside a memcpy of the
// same text, the SSE2 form (where AVX2 is chosen), the plain byte walk and iconv's own UTF-8 to GB18030.

namespace {

using bench::TextKind;

void labelWithAsciiShare(benchmark::State& state, const bench::BenchText& text)
{
    char label[32];
    std::snprintf(label, sizeof label, "%.1f%% ASCII", text.asciiShare * 100);
    state.SetLabel(label);
}

void memcpyBench(benchmark::State& state, TextKind kind)
{
    bench::runMemcpy(state, bench::textOf(kind).bytes);
}

// One form of the UTF-8 test over the whole input.
void validatorBench(benchmark::State& state, utf8::Validator validate, TextKind kind)
{
    const bench::BenchText& text = bench::textOf(kind);
    for (auto _ : state) {
        benchmark::DoNotOptimize(validate(text.bytes));
    }
    bench::countBytes(state, text.bytes.size());
}

// One conversion of the whole input to the ANSI code page.
void conversionBench(benchmark::State& state, std::string (*convert)(std::string_view), TextKind kind)
{
    const bench::BenchText& text = bench::textOf(kind);
    for (auto _ : state) {
        const std::string ansi = convert(text.bytes);
        benchmark::DoNotOptimize(ansi.data());
    }
    bench::countBytes(state, text.bytes.size());
}

void isUtf8StringBench(benchmark::State& state, TextKind kind)
{
    validatorBench(state, IsUTF8String, kind);
    labelWithAsciiShare(state, bench::textOf(kind));
}

void decodeUtf8StringBench(benchmark::State& state, TextKind kind)
{
    conversionBench(state, DecodeUTF8String, kind);
    labelWithAsciiShare(state, bench::textOf(kind));
}

void registerTextBenchmarks()
{
    const std::pair<const char*, TextKind> inputs[]
        = {{"ascii", TextKind::PureAscii}, {"mixed", TextKind::Mixed}, {"chinese", TextKind::ChineseHeavy}};
    for (const auto& [name, kind] : inputs) {
        const std::string input = std::string("/") + name;
        benchmark::RegisterBenchmark(("memcpy" + input).c_str(), memcpyBench, kind)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("IsUTF8String" + input).c_str(), isUtf8StringBench, kind)
            ->Unit(benchmark::kMillisecond);
#ifdef POLLINATOR_UTF8_X86
        benchmark::RegisterBenchmark(("IsUtf8Sse2" + input).c_str(), validatorBench, utf8::IsUtf8Sse2, kind)
            ->Unit(benchmark::kMillisecond);
#endif
        benchmark::RegisterBenchmark(("ByteWalk" + input).c_str(), validatorBench, utf8::IsUtf8ByteWalk, kind)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("DecodeUTF8String" + input).c_str(), decodeUtf8StringBench, kind)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("IconvUtf8ToAnsi" + input).c_str(), conversionBench, Utf8ToAnsi, kind)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerTextBenchmarks();
    // The encoder's tables are made once per process; keep that out of the first timing.
    DecodeUTF8String("\xF0\x9F\x98\x80");
    return bench::runBenchmarks(argc, argv);
}
