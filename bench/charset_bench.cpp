#include "BenchSupport.h"

#include "platform/AnsiQString.h"
#include "platform/CharsetDecoder.h"
#include "util/AnsiCodePage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

// A response body of 100 MB shown in each charset: the decode to the text the widgets take (QString), beside
// a memcpy and beside the GB18030 body of the same text, which the display path already decodes as fast as
// it can. The goal: a Big5 body within 2x the time of the GB18030 one.

namespace {

constexpr size_t kBodySize = size_t(100) * 1000 * 1000;

// Random two-byte codes that name a character in `charset`, with an ASCII line break now and then, until
// the body is `kBodySize` bytes: Chinese, Japanese or Korean prose as the server sent it.
std::string twoByteBody(Charset charset, unsigned leadLow, unsigned leadHigh, unsigned trailLow, unsigned trailHigh)
{
    std::mt19937 random(18);
    std::vector<std::string> codes;
    for (unsigned lead = leadLow; lead <= leadHigh; ++lead) {
        for (unsigned trail = trailLow; trail <= trailHigh; ++trail) {
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string text = DecodeCharsetToUtf16(code, charset);
            if (text.size() == 1 && text[0] != u'\xFFFD') {
                codes.push_back(code);
            }
        }
    }
    std::string body;
    body.reserve(kBodySize + 2);
    while (body.size() < kBodySize) {
        body += random() % 40 == 0 ? std::string("\r\n") : codes[random() % codes.size()];
    }
    body.resize(kBodySize);
    return body;
}

std::string singleByteBody(Charset charset)
{
    std::mt19937 random(18);
    std::string body(kBodySize, ' ');
    for (char& c : body) {
        const unsigned b = random() % 6 == 0 ? ' ' : 0xC0 + random() % 64;
        c = static_cast<char>(b);
    }
    (void)charset;
    return body;
}

struct Body
{
    const char* name;
    Charset charset;
    std::string bytes;
};

std::vector<Body>& bodies()
{
    static std::vector<Body> made = [] {
        std::vector<Body> list;
        list.push_back({"Big5", Charset::Big5, twoByteBody(Charset::Big5, 0xA4, 0xC6, 0xA1, 0xFE)});
        // The same text in GB18030, as today's rule shows a GBK page.
        const std::u16string text = DecodeCharsetToUtf16(list[0].bytes, Charset::Big5);
        list.push_back({"GB18030", Charset::Gb18030, Utf16ToAnsi(text)});
        list.push_back({"Shift_JIS", Charset::ShiftJis, twoByteBody(Charset::ShiftJis, 0x88, 0x9F, 0x40, 0xFC)});
        list.push_back({"EUC-JP", Charset::EucJp, twoByteBody(Charset::EucJp, 0xB0, 0xF4, 0xA1, 0xFE)});
        list.push_back({"EUC-KR", Charset::EucKr, twoByteBody(Charset::EucKr, 0xB0, 0xC8, 0xA1, 0xFE)});
        list.push_back({"UTF-8", Charset::Utf8, AnsiToUtf8(list[1].bytes)});
        list.push_back({"windows-1251", Charset::Windows1251, singleByteBody(Charset::Windows1251)});
        return list;
    }();
    return made;
}

const Body& bodyNamed(const std::string& name)
{
    for (const Body& body : bodies()) {
        if (name == body.name) {
            return body;
        }
    }
    return bodies().front();
}

void memcpyBench(benchmark::State& state)
{
    bench::runMemcpy(state, bodyNamed("Big5").bytes);
}

void toQStringBench(benchmark::State& state, const char* name)
{
    const Body& body = bodyNamed(name);
    for (auto _ : state) {
        const QString text = DecodeCharsetToQString(body.bytes, body.charset);
        benchmark::DoNotOptimize(text.constData());
    }
    bench::countBytes(state, body.bytes.size());
}

// Today's display path for a GBK page: the held GB18030 text to the widget's text.
void ansiToQStringBench(benchmark::State& state)
{
    const Body& body = bodyNamed("GB18030");
    for (auto _ : state) {
        const QString text = AnsiToQString(body.bytes);
        benchmark::DoNotOptimize(text.constData());
    }
    bench::countBytes(state, body.bytes.size());
}

void toAnsiBench(benchmark::State& state, const char* name)
{
    const Body& body = bodyNamed(name);
    for (auto _ : state) {
        const std::string text = DecodeCharsetToAnsi(body.bytes, body.charset);
        benchmark::DoNotOptimize(text.data());
    }
    bench::countBytes(state, body.bytes.size());
}

double bestSeconds(const Body& body)
{
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const QString text = DecodeCharsetToQString(body.bytes, body.charset);
        benchmark::DoNotOptimize(text.constData());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // The tables are made once per process; keep that out of the timings.
    for (const Body& body : bodies()) {
        DecodeCharsetToAnsi(body.bytes.substr(0, 64), body.charset);
    }
    // One input for all: the reporter's "x memcpy" column compares each with a copy of 100 MB.
    benchmark::RegisterBenchmark("memcpy/100MB", memcpyBench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("AnsiToQString(GB18030)/100MB", ansiToQStringBench)->Unit(benchmark::kMillisecond);
    for (const Body& body : bodies()) {
        benchmark::RegisterBenchmark((std::string("ToQString(") + body.name + ")/100MB").c_str(), toQStringBench,
                                     body.name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("ToAnsi(") + body.name + ")/100MB").c_str(), toAnsiBench, body.name)
            ->Unit(benchmark::kMillisecond);
    }
    const int result = bench::runBenchmarks(argc, argv);
    const double big5 = bestSeconds(bodyNamed("Big5"));
    const double gb18030 = bestSeconds(bodyNamed("GB18030"));
    std::printf(
        "\n100 MB to QString, best of 5: Big5 %.1f ms, GB18030 %.1f ms, Big5 / GB18030 = %.2f (goal: 2 or less)\n",
        big5 * 1000, gb18030 * 1000, big5 / gb18030);
    return result;
}
