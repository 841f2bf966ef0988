// HeaderImport's tests: this file (cases) and HeaderImportFuzzTest.cpp (random clipboard texts).
#include "util/HeaderImport.h"

#include "util/AnsiCodePage.h"

#include <gtest/gtest.h>
#include <ostream>

// Stands outside the unnamed namespace so that GoogleTest's argument-dependent lookup finds it
// beside ImportedHeader. PrintToString escapes control characters, so a stray CR or LF shows in a
// failure.
void PrintTo(const ImportedHeader& header, std::ostream* os)
{
    *os << '{' << testing::PrintToString(header.name) << ", " << testing::PrintToString(header.value) << '}';
}

namespace {

struct ImportCase
{
    const char* name;
    std::string clipboard;
    std::vector<ImportedHeader> rows;
};

class HeaderImport : public testing::TestWithParam<ImportCase>
{ };

TEST_P(HeaderImport, GivesTheRowsInOrder)
{
    // Compares whole vectors, so a missing, extra or reordered row fails as well as a wrong one.
    EXPECT_EQ(ParseHeaderImport(GetParam().clipboard), GetParam().rows);
}

// Converted because the parser gets ANSI bytes while this source is UTF-8. The value holds a
// full-width colon, which must not count as a separator.
const std::string kChineseName = Utf8ToAnsi("自定义字段");
const std::string kChineseValue = Utf8ToAnsi("值：中文");

// The separator is colon plus blank if that pair occurs anywhere in the text, and a bare colon
// otherwise; that is why "Host:localhost" yields no row beside "Accept: text/html". An empty piece
// before a leading separator is dropped if two more follow: ":authority:localhost" splits into "",
// "authority" and "localhost" and gives authority and localhost, while ":x" has just two pieces
// and keeps the empty name. Later separators stay in the value, but one at the very end is cut
// off, so "A: b: " gives "b".
INSTANTIATE_TEST_SUITE_P(
    Blocks, HeaderImport,
    testing::Values(
        ImportCase{
            "two_lines", "Host: localhost\r\nAccept: text/html\r\n", {{"Host", "localhost"}, {"Accept", "text/html"}}},
        ImportCase{"request_line_skipped", "GET / HTTP/1.1\r\nHost: localhost", {{"Host", "localhost"}}},
        ImportCase{"colon_blank_anywhere_makes_it_the_separator",
                   "Host:localhost\r\nAccept: text/html",
                   {{"Accept", "text/html"}}},
        ImportCase{"pseudo_headers_without_blank",
                   ":authority:localhost\r\n:method:GET",
                   {{"authority", "localhost"}, {"method", "GET"}}},
        ImportCase{"pseudo_header_with_blank", ":authority: localhost", {{":authority", "localhost"}}},
        ImportCase{"value_holding_colon", "Host:localhost:8080", {{"Host", "localhost:8080"}}},
        ImportCase{"only_separator_at_end_skipped", "Cache-Control:\r\nDnt:1", {{"Dnt", "1"}}},
        ImportCase{"extra_blank_kept_in_value", "Accept:  text/html", {{"Accept", " text/html"}}},
        ImportCase{"same_name_twice_both_handed_on", "Accept: a\r\naccept: b", {{"Accept", "a"}, {"accept", "b"}}},
        ImportCase{"value_holding_separator", "Referer: http://h/?q=a: b: c", {{"Referer", "http://h/?q=a: b: c"}}},
        ImportCase{"url_value_without_blank", "Origin:http://h:81", {{"Origin", "http://h:81"}}},
        ImportCase{"consecutive_separators_count", "A::b", {{"A", ":b"}}},
        ImportCase{"leading_separator_three_pieces", ": x: y: z", {{"x", "y: z"}}},
        ImportCase{"leading_separator_two_pieces_gives_empty_name", ":x", {{"", "x"}}},
        ImportCase{"empty_value_after_blank_skipped", "Referer: \r\nDnt: 1", {{"Dnt", "1"}}},
        ImportCase{"blank_value_kept", "X-Blank:  \r\nDnt: 1", {{"X-Blank", " "}, {"Dnt", "1"}}},
        ImportCase{"trailing_separator_dropped", "A: b: ", {{"A", "b"}}},
        ImportCase{"names_not_trimmed", " Host : a ", {{" Host ", "a "}}},
        ImportCase{"empty_lines_skipped", "\r\nA: 1\r\n\r\n\r\nB: 2\r\n\r\n", {{"A", "1"}, {"B", "2"}}},
        ImportCase{"chinese_name_and_value",
                   "GET / HTTP/1.1\r\n" + kChineseName + ": " + kChineseValue + "\r\n",
                   {{kChineseName, kChineseValue}}},
        ImportCase{"cr_alone_ends_no_line", "Host: a\rAccept: b", {{"Host", "a\rAccept: b"}}},
        ImportCase{"lf_alone_ends_no_line", "Host: a\nAccept: b\r\nDnt: 1", {{"Host", "a\nAccept: b"}, {"Dnt", "1"}}},
        ImportCase{"no_separator_at_all", "just text\r\nmore", {}}, ImportCase{"only_line_break", "\r\n", {}},
        ImportCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
