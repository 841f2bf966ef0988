/*
 * Times a ResponseView on generated bodies and prints one line per run. main lists the cases, puts
 * each through RunCase twice on one view that lives as long as the process, and ends with a bare
 * QPlainTextEdit on the first case. The order inside RunCase carries the memory figures: the view
 * is emptied, resident memory is noted, the body is made, and only then is the peak reset. Results
 * are printed, not judged.
 */
#include "ProcessMemory.h"
#include "platform/AnsiQString.h"
#include "ui/ResponseView.h"
#include "util/LineIndex.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The response view from the held bytes to the first screen painted, against the floor of touching those bytes
// once (memchr counting their line feeds) and, at 100 MB, against a bare QPlainTextEdit given the decoded text and
// painting. Then the index finished in slices, the scroll bar dragged from top to bottom in 200 steps (the slowest
// repaint), select all and copy, and the peak memory beside the body. ASCII lines, Chinese lines (UTF-8, and
// GB18030 at 100 MB) and one
// long line without breaks, at 100 MB and 1 GiB; each run's body differs from the last in its first line.

namespace {

using Clock = std::chrono::steady_clock;
// Decimal, unlike kGiB: 100 * kMB is 100,000,000 bytes, while kGiB is 1,073,741,824.
constexpr size_t kMB = 1000 * 1000;
constexpr size_t kGiB = size_t(1) << 30;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Selects the repeated text and, for Gb18030Lines, also the charset given to the view.
enum class Shape {
    AsciiLines,
    ChineseLines,
    Gb18030Lines,
    OneLine,
};

struct Case
{
    const char* name;
    size_t size;
    Shape shape;
};

// Gives exactly c.size bytes: the run's own start, whole pieces, then 'x' up to the size, so that
// no multi-byte character is cut. For ascii-100MB, run 1, that is 7 bytes, 1,515,151 pieces of 66
// and 27 times 'x'. c.size must not be below the length of the first part, as the difference is
// unsigned.
std::shared_ptr<const std::string> MakeBody(const Case& c, int run)
{
    auto body = std::make_shared<std::string>();
    body->reserve(c.size + 256);
    *body += "run " + std::to_string(run) + (c.shape == Shape::OneLine ? " " : "\r\n");
    const std::string piece = c.shape == Shape::Gb18030Lines
        ? "<div class=\"item\">\xD6\xD0\xCE\xC4\xCD\xF8\xD2\xB3\xC4\xDA\xC8\xDD\xB2\xE2\xCA\xD4</div>\r\n"
        : c.shape == Shape::ChineseLines ? "<div class=\"item\">中文网页内容测试，第二段文字也在这里</div>\r\n"
        : c.shape == Shape::AsciiLines ? "<div class=\"item\"><a href=\"/item/12345\">ordinary words</a></div>\r\n"
                                       : "<div class=\"item\"><a href=\"/item/12345\">ordinary words</a></div> ";
    while (body->size() + piece.size() <= c.size) {
        *body += piece;
    }
    body->append(c.size - body->size(), 'x');
    return body;
}

size_t CountLineFeeds(const std::string& body)
{
    size_t count = 0;
    const char* at = body.data();
    const char* const end = at + body.size();
    // After a line feed in the last byte the remaining length is 0, and memchr returns null.
    while (const void* found = std::memchr(at, '\n', static_cast<size_t>(end - at))) {
        ++count;
        at = static_cast<const char*>(found) + 1;
    }
    return count;
}

ResponseView& Shown()
{
    // Made on the first call, which must come after the QApplication exists, and not deleted, so
    // no widget is destroyed after the application. The scroll bar is always on to keep the
    // viewport's width the same for all bodies.
    static ResponseView* view = [] {
        auto* shown = new ResponseView;
        shown->resize(618, 460);
        shown->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        shown->show();
        QApplication::processEvents();
        return shown;
    }();
    return *view;
}

void RunCase(const Case& c, int run)
{
    ResponseView& view = Shown();
    view.clear();
    QApplication::processEvents();
    // Read before the body exists, so the body counts in both peaks: 1.00x would mean that nothing
    // was added beyond the body itself.
    const int64_t before = CurrentMemory();
    std::shared_ptr<const std::string> body = MakeBody(c, run);
    ResetPeakMemory();

    Clock::time_point start = Clock::now();
    const size_t feeds = CountLineFeeds(*body);
    const double memchrSeconds = Since(start);

    start = Clock::now();
    view.setBody(body, c.shape == Shape::Gb18030Lines ? Charset::Gb18030 : Charset::Utf8);
    // repaint() paints before it returns, whereas update() would only queue the work and leave it
    // out of the timing.
    view.viewport()->repaint();
    const double firstScreen = Since(start);

    start = Clock::now();
    // The index advances while events are processed. The time starts after the first screen, hence
    // the "+" in the output.
    while (!view.indexComplete()) {
        QApplication::processEvents();
    }
    const double indexSeconds = Since(start);

    QScrollBar* const bar = view.verticalScrollBar();
    double slowestStep = 0;
    const int steps = 200;
    for (int i = 0; i <= steps; ++i) {
        start = Clock::now();
        // The product is taken in 64 bits, since a maximum above about 10.7 million times 200
        // overflows int. Step 0 is the top and step 200 exactly the maximum, so there are 201
        // repaints.
        bar->setValue(static_cast<int>(static_cast<int64_t>(bar->maximum()) * i / steps));
        view.viewport()->repaint();
        slowestStep = std::max(slowestStep, Since(start));
    }
    // Must be read before the copy below resets the peak; it covers the first screen, the index
    // and the drag.
    const int64_t peakShown = ProcessStatusValue("VmHWM:");

    double copySeconds = 0;
    int64_t peakCopy = 0;
    // The 1 GiB cases skip the copy; peakCopy then stays 0 and its part of the line is not
    // printed.
    if (c.size <= 100 * kMB) {
        ResetPeakMemory();
        start = Clock::now();
        view.selectAll();
        view.copy();
        copySeconds = Since(start);
        peakCopy = ProcessStatusValue("VmHWM:") - before;
    }
    const double bodyBytes = static_cast<double>(body->size());
    std::printf("%-14s run %d  memchr %.3f s (%zu LF)  first screen %.4f s (%.2fx memchr)  index done +%.3f s  "
                "slowest drag step %.1f ms  peak %.2fx body",
                c.name, run, memchrSeconds, feeds, firstScreen, firstScreen / memchrSeconds, indexSeconds,
                slowestStep * 1000, static_cast<double>(peakShown - before) / bodyBytes);
    if (peakCopy > 0) {
        std::printf("  select all+copy %.3f s, peak %.2fx body", copySeconds,
                    static_cast<double>(peakCopy) / bodyBytes);
    }
    std::printf("\n");
    std::fflush(stdout);
    // Keeps the copied text out of the next run's memory baseline.
    QGuiApplication::clipboard()->clear();
}

// A bare QPlainTextEdit (what the response box was built on) given the same 100 MB, for the ratio.
void RunOldBox(const Case& c)
{
    auto* box = new QPlainTextEdit;
    box->resize(618, 460);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->show();
    QApplication::processEvents();
    // Made before the clock starts, so only decoding, setPlainText and painting are timed.
    const std::shared_ptr<const std::string> body = MakeBody(c, 0);
    const Clock::time_point start = Clock::now();
    box->setPlainText(AnsiToQString(*body));
    box->viewport()->repaint();
    std::printf("%-14s bare QPlainTextEdit decode + setPlainText + paint %.3f s\n", c.name, Since(start));
    delete box;
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin when constructed. A value
    // already in the environment wins over "offscreen".
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Only "--small" as the first argument drops the 1 GiB cases.
    const bool big = argc < 2 || std::strcmp(argv[1], "--small") != 0;
    std::vector<Case> cases = {{"ascii-100MB", 100 * kMB, Shape::AsciiLines},
                               {"chinese-100MB", 100 * kMB, Shape::ChineseLines},
                               {"gb18030-100MB", 100 * kMB, Shape::Gb18030Lines},
                               {"oneline-100MB", 100 * kMB, Shape::OneLine},
                               {"oneline-10MB", 10 * kMB, Shape::OneLine}};
    if (big) {
        cases.push_back({"ascii-1GiB", kGiB, Shape::AsciiLines});
        cases.push_back({"chinese-1GiB", kGiB, Shape::ChineseLines});
        cases.push_back({"oneline-1GiB", kGiB, Shape::OneLine});
    }
    for (const Case& c : cases) {
        for (int run = 1; run <= 2; ++run) {
            RunCase(c, run);
        }
    }
    // The big cases are appended, so the first is ascii-100MB with or without them.
    RunOldBox(cases[0]);
    return 0;
}
