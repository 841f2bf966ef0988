#include "app/ResponseTextBox.h"
#include "platform/AnsiCodePage.h"
#include "util/UTF8Unit.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <string>

// What the send handler does with a body once the exchange is over - the UTF-8 test and decoding,
// the conversion for the widget, the text box taking the text - until the box has painted, at the
// text box's place and size in the main window. Bodies of 10 MB without a line break (a minified
// page), of 10 MB and 100 MB of ordinary lines, ASCII and UTF-8 Chinese.

namespace {

enum class Shape {
    OneLine,
    Lines,
};

std::string MakeBody(size_t size, Shape shape, bool chinese)
{
    const std::string tag = R"(<div class="item"><a href="/item/12345">)";
    const std::string words = chinese ? "中文网页内容测试" : "ordinary words";
    std::string body;
    body.reserve(size + 128);
    while (body.size() < size) {
        body += tag;
        body += words;
        body += "</a></div>";
        if (shape == Shape::Lines) {
            body += "\r\n";
        }
    }
    // Cut at a character boundary so the UTF-8 body stays valid.
    size_t end = size;
    while (end > 0 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) {
        --end;
    }
    body.resize(end);
    return body;
}

ResponseTextBox& Box()
{
    static ResponseTextBox* box = [] {
        auto* shown = new ResponseTextBox;
        shown->resize(618, 460);
        shown->show();
        QApplication::processEvents();
        return shown;
    }();
    return *box;
}

void ShowBody(benchmark::State& state, size_t size, Shape shape, bool chinese)
{
    const std::string body = MakeBody(size, shape, chinese);
    ResponseTextBox& box = Box();
    for (auto _ : state) {
        std::string html = body;
        if (IsUTF8String(html)) {
            html = DecodeUTF8String(html);
        }
        box.setAnsiText(html);
        box.viewport()->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        box.clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}

constexpr size_t kMB = 1000 * 1000;

BENCHMARK_CAPTURE(ShowBody, one_line_10MB_ascii, 10 * kMB, Shape::OneLine, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowBody, one_line_10MB_chinese, 10 * kMB, Shape::OneLine, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowBody, lines_10MB_ascii, 10 * kMB, Shape::Lines, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowBody, lines_10MB_chinese, 10 * kMB, Shape::Lines, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShowBody, lines_100MB_ascii, 100 * kMB, Shape::Lines, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(ShowBody, one_line_100MB_ascii, 100 * kMB, Shape::OneLine, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
