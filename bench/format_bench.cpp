/*
 * Builds a JSON and an XML body of nearly 100 MB, then prints how long formatting takes beside
 * decoding the same body and counting its lines. Each job goes through bestSeconds, which runs it
 * five times and keeps the shortest. Jobs return a size drawn from their result, so that the work
 * counts as used. The XML check is also timed alone, to show its share of the formatting time.
 */
#include "platform/BodyFormat.h"
#include "platform/CharsetDecoder.h"
#include "util/JsonFormat.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

// The formatted view of 100 MB of minified JSON beside showing the same body plain (the line count by memchr
// and the decode to the widgets' text, as the line-indexed view does it) and beside a plain copy. The goal:
// formatting within 3 times the time of showing it plain.

namespace {

constexpr size_t kBodySize = size_t(100) * 1000 * 1000;

std::string minifiedJson()
{
    std::mt19937 random(22);
    std::string body = "[";
    body.reserve(kBodySize + 256);
    // An object takes well under 200 bytes, so the last one and the closing bracket still fit
    // below kBodySize.
    for (int n = 0; body.size() < kBodySize - 200; ++n) {
        if (n > 0) {
            body += ',';
        }
        body += "{\"id\":" + std::to_string(random()) + ",\"price\":" + std::to_string(random() % 100000) + "."
            + std::to_string(random() % 100) + ",\"name\":\"";
        body += random() % 2 ? u8"商品名称，含中文" : "Item \\\"quoted\\\" \\u4F60";
        body += "\",\"tags\":[\"a\",\"b\"],\"ok\":true,\"none\":null,\"nested\":{\"x\":[1,2,3]}}";
    }
    body += "]";
    return body;
}

double bestSeconds(const std::function<size_t()>& run)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        size_t result = run();
        benchmark::DoNotOptimize(result);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

size_t countLines(const std::string& body)
{
    // Counting starts at 1 because text without a break is still one line. Neither generated body
    // contains a line feed, so memchr runs through all of it once and the result is 1.
    size_t lines = 1;
    // After a break in the last byte, p stands at the end and memchr gets length 0, which finds
    // nothing and ends the loop.
    for (const char* p = body.data();
         (p = static_cast<const char*>(std::memchr(p, '\n', body.data() + body.size() - p))); ++p) {
        ++lines;
    }
    return lines;
}

std::string xmlBody()
{
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><items>";
    body.reserve(kBodySize + 256);
    for (int n = 0; body.size() < kBodySize - 200; ++n) {
        // Each item mixes an entity, a comment, a CDATA section and an empty element, so the
        // formatter meets more than plain tags and text.
        body += "<item id=\"" + std::to_string(n)
            + u8"\"><name>商品 &amp; 名称</name><price>12.5</price><!-- c -->"
              "<note><![CDATA[<raw>]]></note><empty/></item>";
    }
    body += "</items>";
    return body;
}

} // namespace

int main()
{
    const std::string body = minifiedJson();
    const double copy = bestSeconds([&] {
        std::string copied(body);
        return copied.size();
    });
    const double plain = bestSeconds([&] {
        const QString text = DecodeCharsetToQString(body, Charset::Utf8);
        return countLines(body) + static_cast<size_t>(text.size());
    });
    // Kept outside the job so that the size of the formatted text can be printed after the timing.
    size_t outSize = 0;
    const double formatted = bestSeconds([&] {
        const std::optional<FormattedBody> result = FormatJson(body, Charset::Utf8, {false});
        outSize = result->text.size();
        return outSize;
    });
    const double unescaped = bestSeconds([&] { return FormatJson(body, Charset::Utf8, {true})->text.size(); });
    std::printf("%.0f MB of minified JSON, best of 5 (output %.0f MB):\n", body.size() / 1e6, outSize / 1e6);
    std::printf("  copy                    %7.1f ms\n", copy * 1000);
    std::printf("  shown plain (memchr lines + UTF-8 decode) %7.1f ms\n", plain * 1000);
    std::printf("  FormatJson              %7.1f ms = %.2fx plain, %.2fx copy (goal: 3x plain or less)\n",
                formatted * 1000, formatted / plain, formatted / copy);
    std::printf("  FormatJson, unescape    %7.1f ms = %.2fx plain\n", unescaped * 1000, unescaped / plain);
    const std::string xml = xmlBody();
    const double xmlPlain = bestSeconds([&] {
        const QString text = DecodeCharsetToQString(xml, Charset::Utf8);
        return countLines(xml) + static_cast<size_t>(text.size());
    });
    const double xmlChecked = bestSeconds([&] { return CheckXml(xml, Charset::Utf8)->size(); });
    // This time includes the check, so it is to be read against xmlChecked as well as xmlPlain.
    const double xmlFormatted
        = bestSeconds([&] { return FormatBody("text/xml", xml, Charset::Utf8, {})->text.size(); });
    std::printf(
        "%.0f MB of XML: shown plain %.1f ms; Qt's reader alone %.1f ms; checked and formatted %.1f ms = %.2fx plain\n",
        xml.size() / 1e6, xmlPlain * 1000, xmlChecked * 1000, xmlFormatted * 1000, xmlFormatted / xmlPlain);
    return 0;
}
