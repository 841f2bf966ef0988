/*
 * Measures ResponseView's accessible text interface near the end of very large bodies. For each
 * case RunCase builds the body, indexes it twice with a LineIndex of its own, counts its
 * characters in one pass, and then gives the same bytes to the view. The questions start once the
 * view's index is complete. One view, made in main, serves all the cases in turn and is cleared
 * after each.
 */
#include "platform/CharsetUnitCount.h"
#include "ui/ResponseView.h"
#include "ui/ResponseViewAccessible.h"
#include "util/LineIndex.h"

#include <QAccessible>
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The screen reader's questions at the end of a 1 GiB body, each against the cost it avoids (counting the whole
// body's characters once), and the line index built with and without the character counts at its marks: seconds
// in slices as the view builds it, and the marks' memory. ASCII lines, Chinese lines in UTF-8 and GB18030, and one
// line of Chinese without breaks.

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kGiB = size_t(1) << 30;
// 1 GiB divides into 128 of these.
constexpr uint64_t kSliceBytes = uint64_t(8) << 20;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The piece is measured with strlen, so it must not contain a zero byte.
struct Case
{
    const char* name;
    const char* piece;
    Charset charset;
};

// Repeats whole pieces and fills the rest with 'x', so no multi-byte character is cut. The 66-byte
// ASCII piece fits 16,268,815 times into 1 GiB and leaves 34 bytes to fill.
std::shared_ptr<const std::string> MakeBody(const Case& c, size_t size)
{
    auto body = std::make_shared<std::string>();
    body->reserve(size);
    const size_t length = std::strlen(c.piece);
    while (body->size() + length <= size) {
        body->append(c.piece, length);
    }
    body->append(size - body->size(), 'x');
    return body;
}

// Has the counter's signature but returns the length without reading the bytes, so an index built
// with it shows the cost without character counting.
uint64_t BytesAsUnits(std::string_view bytes, Charset, bool)
{
    return bytes.size();
}

// Seconds to index the whole body in the view's slices, and the marks' bytes.
std::pair<double, size_t> IndexBody(const std::shared_ptr<const std::string>& body, Charset charset,
                                    LineIndex::UnitCounter counter)
{
    const Clock::time_point start = Clock::now();
    LineIndex index(body, charset, counter);
    // extend() does the work and returns true once the index is complete, so the body is empty.
    while (!index.extend(kSliceBytes)) { }
    return {Since(start), index.memoryBytes()};
}

// Microseconds per call, the fastest of a few rounds.
template <typename Ask>
double MicrosPerCall(int calls, Ask ask)
{
    // Higher than any real round, so the first one replaces it. Interruptions only add time, which
    // is why the fastest round counts: 0.02 s for 200 calls gives 100 microseconds.
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < calls; ++i) {
            ask(i);
        }
        best = std::min(best, Since(start) * 1e6 / calls);
    }
    return best;
}

void RunCase(const Case& c, ResponseView& view)
{
    std::shared_ptr<const std::string> body = MakeBody(c, kGiB);
    const auto [plainSeconds, plainMarks] = IndexBody(body, c.charset, &BytesAsUnits);
    const auto [countedSeconds, countedMarks] = IndexBody(body, c.charset, &CountCharsetUnits);
    Clock::time_point start = Clock::now();
    // Serves twice: as the cost that the questions are compared with, and as the reference for
    // characterCount() in the output.
    const uint64_t whole = CountCharsetUnits(*body, c.charset, true);
    const double wholeSeconds = Since(start);

    view.setBody(body, c.charset);
    while (!view.indexComplete()) {
        QApplication::processEvents();
    }
    // Qt keeps ownership of the interface, so it is not deleted here.
    QAccessibleTextInterface* const reader = QAccessible::queryAccessibleInterface(&view)->textInterface();
    // The interface counts in int. 1 GiB of ASCII gives 1,073,741,824, about half of what int can
    // hold.
    const int count = reader->characterCount();
    // Volatile, so the compiler has to keep the calls whose results go into it.
    volatile int sink = 0;
    const double countMicros = MicrosPerCall(10000, [&](int) { sink = sink + reader->characterCount(); });
    // The start moves back with i, from 200 units before the end to 399, so no two calls of a
    // round ask for the same range.
    const double textMicros
        = MicrosPerCall(200, [&](int i) { sink = sink + reader->text(count - 200 - i, count).size(); });
    const double pageMicros = MicrosPerCall(20, [&](int i) {
        sink = sink + reader->text(count - ResponseViewAccessible::kMaxTextUnits - i, count).size();
    });
    // Each call puts the caret one position further back, so it really moves, and then reads it
    // back.
    const double caretMicros = MicrosPerCall(200, [&](int i) {
        reader->setCursorPosition(count - 1 - i);
        sink = sink + reader->cursorPosition();
    });
    const double lineMicros = MicrosPerCall(200, [&](int i) {
        // The call reports the line's bounds through these; only the text's length is used.
        int from = 0;
        int to = 0;
        sink = sink + reader->textAtOffset(count - 1 - i, QAccessible::LineBoundary, &from, &to).size();
    });
    // A count that differs from the full one shows only in this line; the exit code stays 0.
    std::printf("%-14s index %.3f s -> %.3f s with counts (%.2fx), marks %.2f -> %.2f MB | characterCount %d (%s "
                "the whole count, %.3f s) %.2f us, text(end-200, end) %.1f us, text(64Ki units at end) %.0f us, "
                "setCursorPosition+cursorPosition %.1f us, line at end %.1f us\n",
                c.name, plainSeconds, countedSeconds, countedSeconds / plainSeconds, plainMarks / 1e6,
                countedMarks / 1e6, count, uint64_t(count) == whole ? "equals" : "DIFFERS FROM", wholeSeconds,
                countMicros, textMicros, pageMicros, caretMicros, lineMicros);
    std::fflush(stdout);
    // Done before the next case builds its body, so the view need not hold this one beside it.
    view.clear();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which reads the variable when constructed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Declared after the application, so it is destroyed before it.
    ResponseView view;
    view.resize(618, 460);
    view.show();
    QApplication::processEvents();
    // The GB18030 text is spelled in escaped bytes, as the other literals are UTF-8. The last
    // piece has no line feed, which makes its whole body one line.
    const Case cases[] = {
        {"ascii-1GiB", "<div class=\"item\"><a href=\"/item/12345\">ordinary words</a></div>\r\n", Charset::Utf8},
        {"chinese-1GiB", "<div class=\"item\">中文网页内容测试，第二段文字也在这里</div>\r\n", Charset::Utf8},
        {"gb18030-1GiB",
         "<div class=\"item\">\xD6\xD0\xCE\xC4\xCD\xF8\xD2\xB3\xC4\xDA\xC8\xDD\xB2\xE2\xCA\xD4</div>\r\n",
         Charset::Gb18030},
        {"oneline-1GiB", "中文网页内容测试，第二段文字也在这里 words ", Charset::Utf8},
    };
    for (const Case& c : cases) {
        RunCase(c, view);
    }
    return 0;
}
