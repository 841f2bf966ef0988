#include "ProcessMemory.h"
#include "platform/AnsiQString.h"
#include "platform/LargeBlockMemory.h"
#include "ui/ResponseView.h"
#include "util/UTF8Unit.h"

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

// From the engine's body to the painted box, as the send handler does it - the UTF-8 test and decoding to the code
// page, the response view taking the byte text and painting its first screen - against a bare
// QPlainTextEdit given the same text, already in UTF-16, and painting: Qt's own floor for that text. Both at the
// text box's size in the main window, in turns in one run; the median of each, their ratio, and the peak memory the
// path adds. Bodies of 10 MB on one line (a minified page) and of 10 MB and 100 MB of ordinary lines, ASCII and
// UTF-8 Chinese.

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kMB = 1000 * 1000;

enum class Shape {
    OneLine,
    Lines,
};

struct Case
{
    const char* name;
    size_t size;
    Shape shape;
    bool chinese;
    double goalSeconds; // 0: none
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
void ShowAsTheHandlerDoes(std::string body, std::shared_ptr<const std::string>& html)
{
    if (IsUTF8String(body)) {
        body = DecodeUTF8String(body);
    }
    html = std::make_shared<const std::string>(std::move(body));
    ResponseView& box = Shown<ResponseView>();
    box.setBody(html, Charset::Gb18030);
    Paint(box);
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
    std::string body = MakeBody(c.size, c.shape, c.chinese);
    Shown<ResponseView>();
    const int64_t idle = CurrentMemory() - static_cast<int64_t>(body.size());
    ResetPeakMemory();
    std::shared_ptr<const std::string> html;
    ShowAsTheHandlerDoes(std::move(body), html);
    return PeakMemory() - idle;
}

void Run(const Case& c, size_t index, int rounds)
{
    const std::string body = MakeBody(c.size, c.shape, c.chinese);
    const QString text = QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
    std::vector<double> ours, bare;
    for (int i = 0; i < rounds; ++i) {
        std::string copy = body; // the engine's body, outside the timing
        std::shared_ptr<const std::string> html;
        ours.push_back(SecondsOf([&] { ShowAsTheHandlerDoes(std::move(copy), html); }));
        Clear();
        bare.push_back(SecondsOf([&] {
            QPlainTextEdit& plain = Shown<QPlainTextEdit>();
            plain.setPlainText(text);
            Paint(plain);
        }));
        Clear();
    }
    const int64_t growth = PeakGrowthInFreshProcess(index);
    const double ourMedian = Median(ours);
    const double bareMedian = Median(bare);
    std::printf("%-22s ours %7.3f s  bare QPlainTextEdit %7.3f s  ratio %.2f  peak added %6.1f MB (%.2f x body)",
                c.name, ourMedian, bareMedian, ourMedian / bareMedian, growth / 1e6,
                static_cast<double>(growth) / static_cast<double>(body.size()));
    if (c.goalSeconds > 0) {
        std::printf("  goal <= %.1f s: %s", c.goalSeconds, ourMedian <= c.goalSeconds ? "met" : "MISSED");
    }
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    KeepLargeBlocksMapped(); // as the program does
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const Case cases[] = {
        {"one_line_10MB_ascii", 10 * kMB, Shape::OneLine, false, 0.3},
        {"one_line_10MB_chinese", 10 * kMB, Shape::OneLine, true, 0.3},
        {"lines_10MB_ascii", 10 * kMB, Shape::Lines, false, 0},
        {"lines_10MB_chinese", 10 * kMB, Shape::Lines, true, 0},
        {"lines_100MB_ascii", 100 * kMB, Shape::Lines, false, 2.0},
        {"lines_100MB_chinese", 100 * kMB, Shape::Lines, true, 2.0},
    };
    if (argc == 3 && std::string(argv[1]) == "--peak") {
        std::printf("%lld\n", static_cast<long long>(PeakGrowthOfOneShow(cases[std::stoul(argv[2])])));
        return 0;
    }
    g_program = argv[0];
    std::printf("peak added: resident memory above what the process held before, the engine's body included\n");
    for (size_t i = 0; i < std::size(cases); ++i) {
        Run(cases[i], i, cases[i].size > 50 * kMB ? 3 : 5);
    }
    return 0;
}
