#include "BenchSupport.h"

#include "util/AnsiCodePage.h"
#include "util/HtmlInnerText.h"

#include <gumbo.h>

#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// HtmlToPlainText on a news portal page (GBK, as such sites serve it: navigation lists, a quote
// table, articles, inline scripts and styles), once as one page and repeated to 64 MiB, and with two
// comments per item repeated to 4 MiB, beside a memcpy of the same bytes; and on the nesting shapes that once cost
// quadratic time and memory, and flat dense markup. The peak memory of one conversion is measured in a child process
// and shown as a multiple of the input.

namespace {

// The page pieces take their texts from these tables by an index modulo the table's length, so
// entries can be added or removed without touching the loops.
const char* const kHeadlines[] = {
    "国务院常务会议部署进一步扩大内需促进消费的政策措施",
    "全国多地迎来降雨天气 气象部门发布预警",
    "新能源汽车销量同比增长超过三成",
    "教育部：做好高校毕业生就业创业工作",
    "央行公布最新货币政策执行报告",
    "科技企业加大研发投入 创新成果不断涌现",
    "文化和旅游部发布假期旅游出行提示",
    "铁路部门增开临时旅客列车满足出行需求",
};

const char* const kSentences[] = {
    "记者从有关部门了解到，今年以来各地区各部门认真贯彻落实党中央决策部署，经济运行总体平稳。",
    "专家表示，随着一系列政策措施落地见效，市场信心持续增强，消费需求稳步释放。",
    "据统计，上半年全国规模以上工业增加值同比增长百分之五点六，服务业生产指数增长明显。",
    "该负责人介绍，下一步将继续优化营商环境，支持民营经济发展壮大，激发市场主体活力。",
    "The report also noted that exports of high-tech products rose steadily in the second quarter.",
    "与此同时，城乡居民收入保持增长，就业形势总体稳定，物价水平温和上涨。",
};

const char* const kStocks[] = {"浦发银行", "中国石化", "贵州茅台", "招商银行", "中国平安", "万科Ａ", "格力电器"};

std::string headOfPage()
{
    // The pieces are joined as UTF-8 and converted together in newsPage(), so the charset named
    // here describes the finished page and not this string.
    std::string html = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n"
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n"
                       "<title>新闻中心_首页</title>\n"
                       "<link rel=\"stylesheet\" type=\"text/css\" href=\"//static.example.cn/css/index.css\">\n"
                       "<style type=\"text/css\">\n";
    for (int i = 0; i < 40; ++i) {
        html += ".mod-" + std::to_string(i) + " .list li a{color:#333;font:12px/1.8 \"宋体\";text-decoration:none}\n";
    }
    html += "</style>\n<script type=\"text/javascript\">\nvar pageConfig = {channel: 'news', ads: [";
    for (int i = 0; i < 30; ++i) {
        html += "{id: " + std::to_string(i) + ", size: '300x250', url: '//ad.example.cn/s?i=" + std::to_string(i)
            + "'},";
    }
    // The script holds "<", "&&" and quoted div tags. Inside a script element these are script
    // text and not markup, so the page also tests that a parser keeps the two apart.
    html += "]};\nfunction loadAd(n) { if (n < pageConfig.ads.length && n >= 0) { document.write('<div class=\"ad\">'"
            " + pageConfig.ads[n].url + '</div>'); } }\n</script>\n</head>\n";
    return html;
}

std::string navigation()
{
    std::string html = "<div class=\"top-nav\">\n<ul class=\"nav clearfix\">\n";
    const char* channels[] = {"首页", "国内", "国际", "社会", "财经", "科技", "体育", "娱乐", "军事", "教育"};
    // Thirty links over ten channel names: each name appears three times, with a different address
    // each time.
    for (int i = 0; i < 30; ++i) {
        html += "  <li class=\"nav-item\"><a href=\"https://news.example.cn/channel/" + std::to_string(i)
            + "/index.shtml\" target=\"_blank\">" + channels[i % 10] + "</a></li>\n";
    }
    return html + "</ul>\n</div>\n";
}

// Templates that mark every item leave two comments around it.
std::string headlineList(int section, bool commented)
{
    std::string html
        = "<div class=\"mod-" + std::to_string(section) + "\">\n<h2 class=\"title\">要闻</h2>\n<ul class=\"list\">\n";
    for (int i = 0; i < 25; ++i) {
        const char* headline = kHeadlines[(section + i) % std::size(kHeadlines)];
        if (commented) {
            html += "  <!-- item " + std::to_string(i) + " begin -->\n";
        }
        html += "  <li><a href=\"https://news.example.cn/2024-05-" + std::to_string(10 + i % 20) + "/doc-"
            + std::to_string(section * 100 + i) + ".shtml\" title=\"" + headline + "\" target=\"_blank\">" + headline
            + "</a>&nbsp;<span class=\"time\">05-" + std::to_string(10 + i % 20) + " 1" + std::to_string(i % 10) + ":3"
            + std::to_string(i % 6) + "</span></li>\n";
        if (commented) {
            html += "  <!-- item " + std::to_string(i) + " end -->\n";
        }
    }
    return html + "</ul>\n</div>\n";
}

std::string quoteTable()
{
    std::string html
        = "<table class=\"quotes\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\">\n"
          "<thead><tr><th>代码</th><th>名称</th><th>最新价</th><th>涨跌幅</th><th>成交量(手)</th></tr></thead>\n"
          "<tbody>\n";
    for (int i = 0; i < 60; ++i) {
        // Row 7, for example, is "odd" with code 601007, price 17.7, change +7.0% and volume
        // 12604. Every third row, beginning with row 0, is a falling one. The std::string around
        // the first choice is needed because two character pointers cannot be joined with "+".
        html += "<tr class=\"" + std::string(i % 2 ? "odd" : "even") + "\"><td><a href=\"/stock/sh60"
            + std::to_string(1000 + i) + "\">60" + std::to_string(1000 + i) + "</a></td><td>"
            + kStocks[i % std::size(kStocks)] + "</td><td class=\"price\">" + std::to_string(10 + i) + "."
            + std::to_string(i % 100) + "</td><td class=\"" + (i % 3 ? "up" : "down") + "\">" + (i % 3 ? "+" : "-")
            + std::to_string(i % 10) + "." + std::to_string(i % 7) + "%</td><td>" + std::to_string(12345 + i * 37)
            + "</td></tr>\n";
    }
    return html + "</tbody>\n</table>\n";
}

std::string article(int number, bool commented)
{
    std::string html = "<div class=\"article\" id=\"article" + std::to_string(number) + "\">\n<h1>"
        + kHeadlines[number % std::size(kHeadlines)] + "</h1>\n<p class=\"source\">来源：新华网&nbsp;&nbsp;"
        + "2024年05月1" + std::to_string(number % 10) + "日</p>\n";
    for (int i = 0; i < 8; ++i) {
        if (commented) {
            html += "<!-- paragraph " + std::to_string(i) + " --><!--[if IE]><span class=\"ie\"></span><![endif]-->";
        }
        html += "<p>&emsp;&emsp;";
        for (int s = 0; s < 3; ++s) {
            html += kSentences[(number + i + s) % std::size(kSentences)];
        }
        html += "<a href=\"/zt/" + std::to_string(i)
            + "\">相关专题</a>&ldquo;<strong>重点</strong>&rdquo;\n"
              "（记者 张三）</p>\n";
    }
    html += "<!-- ad start -->\n<script type=\"text/javascript\">loadAd(" + std::to_string(number % 30)
        + ");</script>\n<!-- ad end -->\n";
    return html + "</div>\n";
}

std::string footerAndForm()
{
    return "<form action=\"/search\" method=\"get\"><input type=\"text\" name=\"q\" value=\"\">"
           "<select name=\"range\"><option value=\"all\">全部</option><option value=\"news\">新闻</option></select>"
           "<input type=\"submit\" value=\"搜索\"></form>\n"
           "<div class=\"footer\"><p><a href=\"/about\">关于我们</a> | <a href=\"/contact\">联系方式</a> | "
           "<a href=\"/jobs\">招聘信息</a></p>\n<p>Copyright &copy; 1996-2024 Example Corporation, All Rights "
           "Reserved</p>\n<p>京ICP证000000号</p></div>\n";
}

// One page of about 55 KB in GBK.
std::string newsPage(bool commented)
{
    std::string html = headOfPage() + "<body class=\"index\">\n" + navigation();
    for (int section = 0; section < 4; ++section) {
        html += headlineList(section, commented);
    }
    html += quoteTable();
    for (int number = 0; number < 6; ++number) {
        html += article(number, commented);
    }
    html += footerAndForm() + "</body>\n</html>\n";
    return Utf8ToAnsi(html);
}

const std::string& onePage()
{
    static const std::string page = newsPage(false);
    return page;
}

// Two comments per item and paragraph: each comment's end was once searched to the end of the text.
const std::string& commentedPages4MiB()
{
    static const std::string pages = [] {
        const std::string page = newsPage(true);
        std::string text;
        while (text.size() < (size_t(4) << 20)) {
            text += page;
        }
        return text;
    }();
    return pages;
}

const std::string& pages64MiB()
{
    static const std::string pages = [] {
        std::string text;
        // Whole pages are appended until the size is reached, so the text passes it by less than
        // one page. The extra page in the reservation covers that, and the buffer is never moved
        // while it grows.
        text.reserve(bench::kTextSize + onePage().size());
        while (text.size() < bench::kTextSize) {
            text += onePage();
        }
        return text;
    }();
    return pages;
}

// Returns the number in kB, or -1 if the file cannot be opened or has no such line. The field is
// given with its colon, as in "VmRSS:"; strtol skips the blanks after it and stops before the
// unit.
long statusKilobytes(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) {
        return -1;
    }
    char line[256];
    long value = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0) {
            value = std::strtol(line + length, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return value;
}

// Code and tables that any conversion loads once per process are paged in by a small one first;
// heap pages that earlier benchmarks freed go back (reused, they would hide the conversion's own
// memory); then the high-water mark is reset to the resident size.
void warmUpAndResetPeak()
{
    // The sample has Chinese characters around a line break, an entity and a table, so the warm-up
    // goes through more than plain ASCII text.
    benchmark::DoNotOptimize(HtmlToPlainText(Utf8ToAnsi("<p>\xE4\xB8\xAD\n\xE6\x96\x87 a&amp;b</p>"
                                                        "<table><tr><td>x</td><td>y</td></tr></table>")));
    // This must come before the reset: pages given back afterwards would still be in the new
    // high-water mark but no longer in the resident size read next, and would be counted as the
    // conversion's memory.
    malloc_trim(0);
    if (FILE* clearRefs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clearRefs);
        std::fclose(clearRefs);
    }
}

// Peak resident memory that one conversion adds to a process that already holds the input, in a
// forked child so that nothing the benchmark did before counts: the child's high-water mark after
// the conversion less its resident size before it.
double conversionPeakBytes(const std::string& input)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return -1;
    }
    const pid_t child = fork();
    // The child inherits the input through fork() and needs no copy passed to it. It sends back
    // one double and leaves with _exit(), which skips the exit handlers, static destructors and
    // output buffers copied from the parent.
    if (child == 0) {
        close(pipeEnds[0]);
        warmUpAndResetPeak();
        const long before = statusKilobytes("VmRSS:");
        const std::string text = HtmlToPlainText(input);
        benchmark::DoNotOptimize(text.data());
        const long peak = statusKilobytes("VmHWM:");
        // Both values are in kB: 70000 before and 200000 at the peak make 130000 * 1024 =
        // 133120000 bytes. If either could not be read, -1 is sent.
        const double added = (before < 0 || peak < 0) ? -1.0 : (peak - before) * 1024.0;
        const ssize_t written = write(pipeEnds[1], &added, sizeof added);
        _exit(written == sizeof added ? 0 : 1);
    }
    // The parent has to close its copy of the write end; otherwise read() would wait forever for a
    // child that died without writing. With it closed, read() returns 0 and the result is -1.
    close(pipeEnds[1]);
    double added = -1;
    if (child < 0 || read(pipeEnds[0], &added, sizeof added) != sizeof added) {
        added = -1;
    }
    close(pipeEnds[0]);
    // Reaps the child so that no zombie is left. A failed fork() must not get here, since
    // waitpid(-1) means any child of the process.
    if (child > 0) {
        waitpid(child, nullptr, 0);
    }
    return added;
}

// Shapes that nest without end or repeat formatting elements and attributes, 1 MiB and 4 MiB each.
template <size_t Size>
std::string nestingShape(std::string (*piece)(size_t), const char* head)
{
    // The size is tested before a piece is added, so the text ends less than one piece beyond
    // Size, unless the head alone is longer. No closing tags are added.
    std::string html = head;
    for (size_t i = 0; html.size() < Size; ++i) {
        html += piece(i);
    }
    return html;
}

// Defines a function template, so each Size has its own static text. The piece is an expression
// that may use the index i; the lambda around it captures nothing and therefore converts to the
// plain function pointer nestingShape() takes. Pieces that do not need i name it in a void cast,
// which avoids a warning about an unused parameter.
#define NESTING_SHAPE(name, head, piece)                                                                               \
    template <size_t Size>                                                                                             \
    const std::string& name()                                                                                          \
    {                                                                                                                  \
        static const std::string html = nestingShape<Size>([](size_t i) -> std::string { return piece; }, head);       \
        return html;                                                                                                   \
    }

// The number makes each b element different. HTML parsing keeps at most three identical entries in
// its list of active formatting elements, so identical tags would stop adding to it while these go
// on. In manyAttributes the single tag is never closed and reads "<p a0 a1 a2" up to the end. In
// flatParagraphs each new p closes the one before, so the depth does not grow.
NESTING_SHAPE(formattingReopenedByBlocks, "", "<b c=" + std::to_string(i) + "><p>x")
NESTING_SHAPE(nestedDivs, "", (void(i), "<div>"))
NESTING_SHAPE(nestedLists, "", (void(i), "<ul><li>"))
NESTING_SHAPE(manyAttributes, "<p", " a" + std::to_string(i))
NESTING_SHAPE(nestedPre, "", (void(i), "<pre>"))
NESTING_SHAPE(nestedDetails, "", (void(i), "<details open>"))
NESTING_SHAPE(flatParagraphs, "", (void(i), "<p>x"))
#undef NESTING_SHAPE

double g_gumboBytesPerSecond = 0; // of the run of gumbo alone on the commented pages, when it ran

// gumbo's parse alone, without the pre-scanner, the text walk or the code page: the yardstick of
// the commented pages' goal.
void gumboAloneBench(benchmark::State& state, const std::string& (*input)())
{
    const std::string utf8 = AnsiToUtf8(input());
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        GumboOutput* output = gumbo_parse_with_options(&options, utf8.data(), utf8.size());
        benchmark::DoNotOptimize(output);
        gumbo_destroy_output(&options, output);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bench::countBytes(state, input().size());
    g_gumboBytesPerSecond
        = seconds > 0 ? static_cast<double>(input().size()) * static_cast<double>(state.iterations()) / seconds : 0;
}

double htmlToPlainTextBench(benchmark::State& state, const std::string& (*input)())
{
    const std::string& html = input();
    const double peak = conversionPeakBytes(html);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::string text = HtmlToPlainText(html);
        benchmark::DoNotOptimize(text.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bench::countBytes(state, html.size());
    const double size = static_cast<double>(html.size());
    state.counters["peak_x_input"] = peak / size;
    state.counters["with_input_x"] = (peak + size) / size;
    return seconds > 0 ? size * static_cast<double>(state.iterations()) / seconds : 0;
}

// Goal: the pre-scanner reads each comment once, so the whole conversion of the commented pages
// runs at least at half the speed of gumbo's parse alone (it was 2.4 s for 1 MiB against gumbo's
// 0.2 s when each comment's end was searched to the end of the text).
void commentedPagesBench(benchmark::State& state, const std::string& (*input)())
{
    const double bytesPerSecond = htmlToPlainTextBench(state, input);
    if (g_gumboBytesPerSecond > 0) {
        const double ratio = bytesPerSecond / g_gumboBytesPerSecond;
        state.counters["x_gumbo_alone"] = ratio;
        state.counters["goal_met"] = ratio >= 0.5 ? 1 : 0;
    }
}

void shapeBench(benchmark::State& state, const std::string& (*input)())
{
    htmlToPlainTextBench(state, input);
}

void memcpyBench(benchmark::State& state, const std::string& (*input)())
{
    bench::runMemcpy(state, input());
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("memcpy/news_page", memcpyBench, &onePage)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("HtmlToPlainText/news_page", shapeBench, &onePage)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("memcpy/news_pages_64MiB", memcpyBench, &pages64MiB)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HtmlToPlainText/news_pages_64MiB", shapeBench, &pages64MiB)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("memcpy/commented_news_pages_4MiB", memcpyBench, &commentedPages4MiB)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("gumbo_parse/commented_news_pages_4MiB", gumboAloneBench, &commentedPages4MiB)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HtmlToPlainText/commented_news_pages_4MiB", commentedPagesBench, &commentedPages4MiB)
        ->Unit(benchmark::kMillisecond);
    const struct
    {
        const char* name;
        const std::string& (*oneMiB)();
        const std::string& (*fourMiB)();
    } shapes[] = {
        {"b_c_N_p_x", &formattingReopenedByBlocks<1 << 20>, &formattingReopenedByBlocks<4 << 20>},
        {"nested_div", &nestedDivs<1 << 20>, &nestedDivs<4 << 20>},
        {"nested_ul_li", &nestedLists<1 << 20>, &nestedLists<4 << 20>},
        {"one_tag_many_attributes", &manyAttributes<1 << 20>, &manyAttributes<4 << 20>},
        {"nested_pre", &nestedPre<1 << 20>, &nestedPre<4 << 20>},
        {"nested_details", &nestedDetails<1 << 20>, &nestedDetails<4 << 20>},
        // Not nested, parsed as it stands: gumbo's tree costs about 270 bytes per "<p>x".
        {"flat_p_x", &flatParagraphs<1 << 20>, &flatParagraphs<4 << 20>},
    };
    for (const auto& shape : shapes) {
        benchmark::RegisterBenchmark((std::string("HtmlToPlainText/") + shape.name + "_1MiB").c_str(), shapeBench,
                                     shape.oneMiB)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("HtmlToPlainText/") + shape.name + "_4MiB").c_str(), shapeBench,
                                     shape.fourMiB)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
