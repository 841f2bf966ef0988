#include "ProcessMemory.h"
#include "platform/AnsiQString.h"
#include "platform/CharsetDecoder.h"
#include "platform/LargeBlockMemory.h"
#include "ui/ResponseView.h"
#include "util/ResponseCharset.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// From the engine's body to the painted box, as the send handler does it - the one charset decision (the history
// entry records it, the view reads the body in it), the response view taking the received bytes in that charset and
// painting its first screen - against a bare QPlainTextEdit given the same text, already in UTF-16, and painting: Qt's
// own floor for that text (up to 100 MB; at 1 GiB it takes gigabytes and minutes). Both at the text box's size in the
// main window, in turns in one run; the median of each, their ratio, the time until the view has counted every row (its
// scroll bar then spans the body; the window paints meanwhile), and the peak memory the path adds against the body.
// Bodies of 10 MB on one line (a minified page) and of 10 MB, 100 MB and 1 GiB of ordinary lines: ASCII, Chinese in
// UTF-8 and Chinese in GB18030.

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kMB = 1000 * 1000;

enum class Shape {
    OneLine,
    Lines,
};

enum class Words {
    Ascii,
    Utf8Chinese,
    Gb18030Chinese,
};

// The first screen once the body has arrived.
constexpr double kFirstScreenGoal = 0.1;
constexpr double kPeakGoal = 1.3;

struct Case
{
    const char* name;
    size_t size;
    Shape shape;
    Words words;
    bool peakGoal; // held to kPeakGoal times the body
};

std::string MakeBody(size_t size, Shape shape, Words kind)
{
    const std::string tag = R"(<div class="item"><a href="/item/12345">)";
    const std::string words = kind == Words::Ascii ? "ordinary words"
        : kind == Words::Utf8Chinese
        ? "中文网页内容测试"
        : "\xD6\xD0\xCE\xC4\xCD\xF8\xD2\xB3\xC4\xDA\xC8\xDD\xB2\xE2\xCA\xD4"; // the same in GB18030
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
    // Cut where a character starts (an ASCII byte), so that the body stays valid in its charset.
    size_t end = size;
    while (end > 0 && static_cast<unsigned char>(body[end]) >= 0x80) {
        --end;
    }
    body.resize(end);
    return body;
}

template <typename Box>
Box& Shown()
{
    static Box* box = [] {
        auto* shown = new Box;
        shown->resize(618, 460);
        // The main window's scroll bars: the vertical one always there, so that a long text does not narrow the box
        // and have every block laid out anew.
        shown->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        shown->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        shown->show();
        QApplication::processEvents();
        return shown;
    }();
    return *box;
}

void Paint(QAbstractScrollArea& box)
{
    box.viewport()->repaint();
    QApplication::processEvents();
}

double SecondsOf(const std::function<void()>& job)
{
    const Clock::time_point start = Clock::now();
    job();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The handler's path; `body` is what the engine hands over, moved as the handler moves it.
void ShowAsTheHandlerDoes(std::string body, std::shared_ptr<const std::string>& held)
{
    held = std::make_shared<const std::string>(std::move(body));
    const std::string_view contentType = "text/html";
    const Charset charset = ChooseResponseCharset(contentType, *held, true, {}).charset;
    ResponseView& box = Shown<ResponseView>();
    box.setBody(held, charset);
    Paint(box);
}

// Until the view has counted every row, as the window's event loop lets it.
void IndexFully()
{
    ResponseView& box = Shown<ResponseView>();
    while (!box.indexComplete()) {
        QApplication::processEvents();
    }
}

void Clear()
{
    Shown<ResponseView>().clear();
    Shown<QPlainTextEdit>().clear();
    QApplication::processEvents();
}

const char* g_program = nullptr;

// Memory the earlier runs freed stays with the process and would hide the growth: a process of its own measures it.
int64_t PeakGrowthInFreshProcess(size_t index)
{
    const std::string command = std::string(g_program) + " --peak " + std::to_string(index);
    FILE* child = popen(command.c_str(), "r");
    long long growth = -1;
    if (!child || std::fscanf(child, "%lld", &growth) != 1) {
        growth = -1;
    }
    if (child) {
        pclose(child);
    }
    return growth;
}

// Peak resident growth of one show, the engine's body counted as added: it arrives with the exchange.
int64_t PeakGrowthOfOneShow(const Case& c)
{
    std::string body = MakeBody(c.size, c.shape, c.words);
    Shown<ResponseView>();
    const int64_t idle = CurrentMemory() - static_cast<int64_t>(body.size());
    ResetPeakMemory();
    std::shared_ptr<const std::string> held;
    ShowAsTheHandlerDoes(std::move(body), held);
    IndexFully();
    return PeakMemory() - idle;
}

QString Utf16Of(const std::string& body, Words words)
{
    return DecodeCharsetToQString(body, words == Words::Gb18030Chinese ? Charset::Gb18030 : Charset::Utf8);
}

void Run(const Case& c, size_t index, int rounds, bool bare)
{
    const std::string body = MakeBody(c.size, c.shape, c.words);
    const QString text = bare ? Utf16Of(body, c.words) : QString();
    std::vector<double> ours, indexed, plain;
    for (int i = 0; i < rounds; ++i) {
        std::string copy = body; // the engine's body, outside the timing
        std::shared_ptr<const std::string> held;
        const Clock::time_point start = Clock::now();
        ShowAsTheHandlerDoes(std::move(copy), held);
        ours.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        IndexFully();
        indexed.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        Clear();
        if (bare) {
            plain.push_back(SecondsOf([&] {
                QPlainTextEdit& box = Shown<QPlainTextEdit>();
                box.setPlainText(text);
                Paint(box);
            }));
            Clear();
        }
    }
    const int64_t growth = PeakGrowthInFreshProcess(index);
    const double ourMedian = Median(ours);
    const double peak = static_cast<double>(growth) / static_cast<double>(body.size());
    std::printf("%-24s first screen %7.3f s (goal <= %.1f s: %s)  all rows %7.3f s", c.name, ourMedian,
                kFirstScreenGoal, ourMedian <= kFirstScreenGoal ? "met" : "MISSED", Median(indexed));
    if (bare) {
        const double bareMedian = Median(plain);
        std::printf("  bare QPlainTextEdit %7.3f s  ratio %.3f", bareMedian, ourMedian / bareMedian);
    }
    std::printf("  peak added %7.1f MB (%.2f x body", growth / 1e6, peak);
    if (c.peakGoal) {
        std::printf(", goal <= %.1f: %s", kPeakGoal, peak <= kPeakGoal ? "met" : "MISSED");
    }
    std::printf(")\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    KeepLargeBlocksMapped(); // as the program does
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    constexpr size_t kGiB = size_t(1) << 30;
    const Case cases[] = {
        {"one_line_10MB_ascii", 10 * kMB, Shape::OneLine, Words::Ascii, false},
        {"one_line_10MB_utf8", 10 * kMB, Shape::OneLine, Words::Utf8Chinese, false},
        {"lines_10MB_ascii", 10 * kMB, Shape::Lines, Words::Ascii, false},
        {"lines_10MB_utf8", 10 * kMB, Shape::Lines, Words::Utf8Chinese, false},
        {"lines_100MB_ascii", 100 * kMB, Shape::Lines, Words::Ascii, true},
        {"lines_100MB_utf8", 100 * kMB, Shape::Lines, Words::Utf8Chinese, true},
        {"lines_100MB_gb18030", 100 * kMB, Shape::Lines, Words::Gb18030Chinese, true},
        {"lines_1GiB_ascii", kGiB, Shape::Lines, Words::Ascii, true},
        {"lines_1GiB_utf8", kGiB, Shape::Lines, Words::Utf8Chinese, true},
        {"lines_1GiB_gb18030", kGiB, Shape::Lines, Words::Gb18030Chinese, true},
    };
    if (argc == 3 && std::string(argv[1]) == "--peak") {
        std::printf("%lld\n", static_cast<long long>(PeakGrowthOfOneShow(cases[std::stoul(argv[2])])));
        return 0;
    }
    g_program = argv[0];
    // An argument runs the cases whose name holds it ("100MB", "1GiB", "utf8").
    const std::string only = argc == 2 ? argv[1] : "";
    std::printf("peak added: resident memory above what the process held before, the engine's body included\n");
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (std::string(cases[i].name).find(only) == std::string::npos) {
            continue;
        }
        Run(cases[i], i, cases[i].size > 50 * kMB ? 3 : 5, cases[i].size <= 100 * kMB);
    }
    return 0;
}
