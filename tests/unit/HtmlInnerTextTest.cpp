// HtmlToPlainText's tests: this file (the text) and HtmlDocumentTest.cpp (the parse and its work).
#include "util/HtmlInnerText.h"

#include "util/AnsiCodePage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Snippets and texts are written in UTF-8 here and handed over in the ANSI code page.
struct PlainTextCase
{
    // gtest builds the test's name from this, so it must be unique within its suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::string html;
    // The comparison is exact, blanks at either end included; line breaks are written as \r\n and
    // cell separators as tabs.
    std::string expected;
};

// Adds no state; it ties one test body to the suites instantiated below, whose prefixes keep their
// case names apart.
class HtmlToPlainTextCases : public testing::TestWithParam<PlainTextCase>
{ };

TEST_P(HtmlToPlainTextCases, GivesTheRenderedText)
{
    // Both sides pass through the same conversion, so the comparison is made on ANSI bytes, the
    // form in which the function takes and gives its text.
    EXPECT_EQ(HtmlToPlainText(Utf8ToAnsi(GetParam().html)), Utf8ToAnsi(GetParam().expected));
}

// Without this generator gtest would number the cases, and a failure would show an index instead
// of a name.
std::string caseName(const testing::TestParamInfo<PlainTextCase>& info)
{
    return info.param.name;
}

// Breaks required by neighbouring blocks merge to the larger demand instead of adding up: two
// paragraphs ask for two each and get two, while a heading or div asks for one. Required breaks at
// the start or end of the text vanish, so a lone paragraph gives just "a", whereas a br element's
// break is kept there.
INSTANTIATE_TEST_SUITE_P(
    Blocks, HtmlToPlainTextCases,
    testing::Values(
        PlainTextCase{"empty", "", ""}, PlainTextCase{"text_only", "plain text", "plain text"},
        PlainTextCase{"paragraphs", "<p>a</p><p>b</p>", "a\r\n\r\nb"}, PlainTextCase{"lone_paragraph", "<p>a</p>", "a"},
        PlainTextCase{"text_after_paragraph", "<p>a</p>b", "a\r\n\r\nb"},
        PlainTextCase{"line_break", "a<br>b", "a\r\nb"}, PlainTextCase{"two_line_breaks", "a<br><br>b", "a\r\n\r\nb"},
        PlainTextCase{"leading_and_trailing_line_breaks_stay", "<br>a<br>", "\r\na\r\n"},
        // A <br> between paragraphs is a line of its own beside their two required breaks each.
        PlainTextCase{"line_break_between_paragraphs", "<p>a</p><br><p>b</p>", "a\r\n\r\n\r\n\r\n\r\nb"},
        PlainTextCase{"divs", "<div>a</div>\n\n<div>b</div>", "a\r\nb"},
        PlainTextCase{"nested_blocks_one_break", "<section><div><div>deep</div></div></section>next", "deep\r\nnext"},
        PlainTextCase{"empty_blocks_give_nothing", "a<div></div><div><p></p></div>b", "a\r\n\r\nb"},
        PlainTextCase{"heading", "<h1>Title</h1>text", "Title\r\ntext"},
        PlainTextCase{"horizontal_rule", "a<hr>b", "a\r\nb"},
        PlainTextCase{"list", "<ul>\n  <li>one</li>\n  <li>two</li>\n</ul>", "one\r\ntwo"},
        PlainTextCase{"nested_list", "<ol><li>a<ul><li>b</li></ul></li><li>c</li></ol>", "a\r\nb\r\nc"},
        PlainTextCase{"definition_list", "<dl><dt>key</dt><dd>value</dd></dl>", "key\r\nvalue"},
        PlainTextCase{"blockquote_and_address", "<blockquote>q</blockquote><address>addr</address>", "q\r\naddr"}),
    caseName);

// A tab stands between cells and a break between rows, so neither follows the last one. An empty
// last cell still leaves the tab before it, as in "1\t", while a hidden last cell or row leaves no
// separator. In nested_table the inner table demands a break after "i2" and the outer row's tab
// comes after that break, which gives "i1\ti2\r\n\to".
INSTANTIATE_TEST_SUITE_P(
    Tables, HtmlToPlainTextCases,
    testing::Values(
        PlainTextCase{"cells_and_rows", "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>",
                      "a\tb\r\nc\td"},
        PlainTextCase{"white_space_and_empty_last_cell",
                      "<table>\n <tr>\n  <th> A </th>\n  <th>B</th>\n </tr>\n <tr><td>1</td><td></td></tr>\n</table>",
                      "A\tB\r\n1\t"},
        PlainTextCase{"text_around_table", "x<table><tr><td>a</td></tr></table>y", "x\r\na\r\ny"},
        PlainTextCase{"caption", "<table><caption>Cap</caption><tr><td>a</td></tr></table>", "Cap\r\na"},
        PlainTextCase{"row_groups",
                      "<table><thead><tr><td>h</td></tr></thead><tbody><tr><td>b</td></tr></tbody>"
                      "<tfoot><tr><td>f</td></tr></tfoot></table>",
                      "h\r\nb\r\nf"},
        PlainTextCase{"empty_group_after_last_row", "<table><tbody><tr><td>a</td></tr></tbody><tbody></tbody></table>",
                      "a"},
        PlainTextCase{"hidden_last_row", "<table><tr><td>a</td></tr><tr hidden><td>b</td></tr></table>", "a"},
        PlainTextCase{"hidden_last_cell", "<table><tr><td>a</td><td hidden>b</td></tr></table>", "a"},
        PlainTextCase{"nested_table",
                      "<table><tr><td><table><tr><td>i1</td><td>i2</td></tr></table></td><td>o</td></tr></table>",
                      "i1\ti2\r\n\to"},
        // Text inside a table but outside its cells is moved in front of the table.
        PlainTextCase{"stray_text_in_table", "<table><tr><td>a</td>stray<td>b</td></tr></table>", "stray\r\na\tb"}),
    caseName);

// Runs of blanks collapse across element borders and vanish at line ends, except in pre, where
// they stay and source line breaks become \r\n. An image splits a run without giving text, so the
// blanks on both sides of it stay, yet one after it at a line end still goes. A source line break
// vanishes between two Chinese characters but becomes a blank when a neighbour is Latin or Hangul;
// a typed blank between Chinese characters stays.
INSTANTIATE_TEST_SUITE_P(
    WhiteSpace, HtmlToPlainTextCases,
    testing::Values(PlainTextCase{"collapsed", "  a \n\t b   <b> c </b> d  ", "a b c d"},
                    // An image or a control takes room on the line: the blanks beside it do not merge.
                    PlainTextCase{"blanks_beside_image_stay", "a <img src=x.png> b", "a  b"},
                    PlainTextCase{"blank_after_image_at_line_start", "<p><img src=x.png> text</p>", " text"},
                    PlainTextCase{"blank_after_image_at_line_end_goes", "<div>a <img src=x.png> </div>b", "a \r\nb"},
                    PlainTextCase{"image_after_paragraph", "<p>a</p><img src=x.png> b", "a\r\n\r\n b"},
                    PlainTextCase{"image_between_paragraphs_adds_no_break", "<p>a</p><img src=x.png><p>b</p>",
                                  "a\r\n\r\nb"},
                    PlainTextCase{"blanks_beside_controls", "Name: <input> <textarea></textarea> ", "Name:  "},
                    PlainTextCase{"hidden_input_takes_no_room", "a <input type=HIDDEN> b", "a b"},
                    PlainTextCase{"inline_elements_join", "a<b>b</b><i>c</i>", "abc"},
                    PlainTextCase{"space_only_element", "a <span> </span> b", "a b"},
                    PlainTextCase{"spaces_at_line_break_removed", "a <br> b", "a\r\nb"},
                    PlainTextCase{"crlf_in_source_is_one_space", "a\r\nb", "a b"},
                    PlainTextCase{"pre_keeps_spaces", "<pre>  a  b\n   c</pre>", "  a  b\r\n   c"},
                    PlainTextCase{"pre_first_line_break_dropped", "<pre>\nx\r\ny</pre>", "x\r\ny"},
                    PlainTextCase{"pre_inline_children", "<pre>a <b> b </b></pre>c", "a  b \r\nc"},
                    PlainTextCase{"no_break_spaces_stay", "a&nbsp;&nbsp;b", "a\u00A0\u00A0b"},
                    PlainTextCase{"source_line_break_between_chinese", "<p>中文\n  文本</p>", "中文文本"},
                    PlainTextCase{"source_line_break_between_latin", "<p>English\nwords</p>", "English words"},
                    PlainTextCase{"source_line_break_chinese_and_latin", "<p>中文\nabc</p>", "中文 abc"},
                    PlainTextCase{"blank_between_chinese_stays", "<p>中文 文本</p>", "中文 文本"},
                    PlainTextCase{"source_line_break_between_hangul", "<p>한국\n어</p>", "한국 어"}),
    caseName);

// Content that is not rendered gives no text, and inline elements without text let "a" and "b"
// join up. A hidden body differs: its raw text comes out, script content included, with the source
// line break as \r\n instead of a blank. The dialogue element must not be taken for a closed
// dialog, which would hide its "c". Nothing closes a plaintext element, so the end tag inside it
// is text.
INSTANTIATE_TEST_SUITE_P(
    Elements, HtmlToPlainTextCases,
    testing::Values(
        PlainTextCase{"script_and_style_removed",
                      "<script>var a = '<p>x</p>';</script><style>p { color: red }</style>text", "text"},
        PlainTextCase{"head_removed", "<head><title>T</title><style>x</style></head><body>b</body>", "b"},
        PlainTextCase{"template_removed", "a<template><p>t</p></template>b", "ab"},
        PlainTextCase{"comments_removed", "a<!-- c -->b", "ab"},
        PlainTextCase{"entities_decoded", "&lt;a&gt; &amp; &quot;q&quot; &#20013;&#x6587; &copy;",
                      "<a> & \"q\" 中文 ©"},
        PlainTextCase{"image_gives_nothing", "a<img alt=\"picture\" src=\"x.png\">b", "ab"},
        PlainTextCase{"textarea_content_not_rendered", "a<textarea>  x\n  y</textarea>b", "ab"},
        PlainTextCase{"input_value_not_rendered", "a<input value=x>b", "ab"},
        PlainTextCase{"audio_content_not_rendered", "a<audio>x</audio><audio controls>y</audio>b", "ab"},
        PlainTextCase{"hidden_attribute", "<p hidden>no</p><p>yes</p>", "yes"},
        PlainTextCase{"hidden_input", "<input type=hidden value=x>y", "y"},
        PlainTextCase{"svg_removed", "a<svg><text>t</text><title>x</title></svg>b", "ab"},
        PlainTextCase{"iframe_content_removed", "a<iframe>inner</iframe>b", "ab"},
        // Scripting is off in a document that only renders text: <noscript> content shows.
        PlainTextCase{"noscript_shown", "<noscript><p>Enable JavaScript</p></noscript>", "Enable JavaScript"},
        PlainTextCase{"select_options",
                      "<select><option>one</option><optgroup label=g><option>two</option>"
                      "</optgroup></select>",
                      "one\r\ntwo"},
        PlainTextCase{"closed_details_show_summary", "<details><summary>More</summary><p>body</p></details>", "More"},
        PlainTextCase{"open_details", "<details open><summary>More</summary><p>body</p></details>", "More\r\n\r\nbody"},
        PlainTextCase{"closed_dialog", "<dialog>x</dialog>y", "y"},
        PlainTextCase{"open_dialog", "<dialog open>x</dialog>y", "x\r\ny"},
        PlainTextCase{"unknown_elements_inline", "a<custom-tag>b</custom-tag><dialogue>c</dialogue>", "abc"},
        PlainTextCase{"plaintext_element", "<plaintext><b>x</b>", "<b>x</b>"},
        PlainTextCase{"hidden_body_gives_all_its_text", "<body hidden>x<script>y</script>\nz</body>", "xy\r\nz"}),
    caseName);

// Malformed input follows the HTML rules for error recovery. Text after the html end tag joins the
// body, and a stray p end tag makes an empty paragraph, hence the two breaks between "ab" and "c".
// References to code 0 and to a surrogate become U+FFFD, 128 is read as the euro sign, and an
// unknown name stays as typed. In full_document the heading asks for one break and the paragraph
// for two, so two appear.
INSTANTIATE_TEST_SUITE_P(
    Documents, HtmlToPlainTextCases,
    testing::Values(PlainTextCase{"full_document",
                                  "<!DOCTYPE html>\n<html>\n<head><meta charset=\"gbk\"><title>标题</title></head>\n"
                                  "<body>\n<h1>你好</h1>\n<p>世界，\n欢迎。</p>\n</body>\n</html>\n",
                                  "你好\r\n\r\n世界，欢迎。"},
                    PlainTextCase{"empty_body", "<html><body></body></html>", ""},
                    PlainTextCase{"head_only", "<html><head><title>x</title></head></html>", ""},
                    PlainTextCase{"frameset_has_no_body", "<frameset><frame src=a></frameset>", ""},
                    PlainTextCase{"text_after_html_end", "<html><body>in</body></html>after", "inafter"},
                    PlainTextCase{"text_in_head", "<html><head>early</head><body>late</body></html>", "earlylate"},
                    PlainTextCase{"unclosed_elements", "<div><p>unclosed<b>bold<i>both</div>after",
                                  "unclosedboldboth\r\n\r\nafter"},
                    PlainTextCase{"unclosed_tag_at_end", "text<div", "text"},
                    PlainTextCase{"stray_end_tags", "</div>a</table>b</p>c", "ab\r\n\r\nc"},
                    PlainTextCase{"unterminated_comment", "a<!-- b", "a"},
                    PlainTextCase{"unterminated_script", "a<script>b", "a"},
                    PlainTextCase{"bad_character_references", "&#0;|&#xD800;|&#128;|&bogus;&",
                                  "\uFFFD|\uFFFD|€|&bogus;&"}),
    caseName);

// The bytes are spelled out on both sides, so a fault in Utf8ToAnsi that changed input and
// expectation alike in the tables would still show here.
TEST(HtmlToPlainText, ChineseGbkBytesGoInAndComeOut)
{
    // <p>你好</p><p>中文</p> in GBK
    EXPECT_EQ(HtmlToPlainText("<p>\xC4\xE3\xBA\xC3</p><p>\xD6\xD0\xCE\xC4</p>"),
              "\xC4\xE3\xBA\xC3\r\n\r\n\xD6\xD0\xCE\xC4");
}

TEST(HtmlToPlainText, UndecodableBytesBecomeReplacementCharacters)
{
    // Each undecodable byte gives one four-byte replacement, so two come out. The "<" after 0x81
    // must not be swallowed as the second byte of a character, or the end tag would turn into
    // text.
    EXPECT_EQ(HtmlToPlainText("a\xFF<b>\x81</b>"), "a\x84\x31\xA4\x37\x84\x31\xA4\x37");
}

TEST(HtmlToPlainText, NulBytesAreDropped)
{
    // The length is passed because a plain literal would end at its first NUL; the eleven bytes
    // include both NULs. Without its NUL the paragraph is empty, and the breaks it asks for fall
    // at the end of the text and drop out.
    EXPECT_EQ(HtmlToPlainText(std::string("a\0b<p>\0</p>", 11)), "ab");
    EXPECT_EQ(HtmlToPlainText(std::string("\0", 1)), "");
}

TEST(HtmlToPlainTextRobustness, HugeTextWithoutTags)
{
    std::string html;
    // Each pass adds ten bytes, so the loop ends at exactly 10485760 bytes after 1048576 passes.
    while (html.size() < 10 * 1024 * 1024) {
        // The line break falls between a Chinese character and a Latin letter, where it becomes a
        // blank, so input and output lengths stay comparable.
        html += "word \xD6\xD0\xCE\xC4\n";
    }
    const std::string text = HtmlToPlainText(html);
    // Each line break becomes a blank; the final one goes.
    ASSERT_EQ(text.size(), html.size() - 1);
    // Nine bytes of the first line, the blank, "word " and one two-byte character make 17, so the
    // cut splits no character.
    EXPECT_EQ(text.substr(0, 17), "word \xD6\xD0\xCE\xC4 word \xD6\xD0");
}

// With no end tags, every element is still open when the input ends. Code that recursed once per
// level, in the parse, the walk or the clean-up, could exhaust the stack here.
TEST(HtmlToPlainTextRobustness, DeepNesting)
{
    std::string spans;
    std::string cells;
    for (int i = 0; i < 100000; ++i) {
        spans += "<span>";
    }
    for (int i = 0; i < 25000; ++i) {
        // Three tags per pass leave 75000 start tags nested; each row has a single cell, so no tab
        // or break is expected around the "x".
        cells += "<table><tr><td>";
    }
    EXPECT_EQ(HtmlToPlainText(spans + "x"), "x");
    EXPECT_EQ(HtmlToPlainText(cells + "x"), "x");
}

TEST(HtmlToPlainTextRobustness, BrokenMarkupAndRandomBytes)
{
    const char* fragments[] = {"<",    "</",    "<!--",  "<![CDATA[", "<a href='", "&#",       "&#x",        "<table>",
                               "<tr>", "<td>",  "<svg>", "<math>",    "<select>",  "<option>", "<frameset>", "\0",
                               "\xFF", "\x81",  "<p>",   "<b>",       "</b>",      "<pre>",    "<template>", ">",
                               "\r\n", "<br/>", "'",     "\"",        "=",         "<script>", "</script>",  "x"};
    // The fixed seed makes each run draw the same input with a given standard library. All rounds
    // share the generator, so a failing round depends on the draws before it.
    std::mt19937 random(7);
    // The upper bound is inclusive, hence the minus one.
    std::uniform_int_distribution<size_t> pick(0, std::size(fragments) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 300; ++round) {
        std::string html;
        for (int i = 0; i < 60; ++i) {
            // Rounds 0, 3, 6 and so on use raw bytes; the others chain markup fragments, which
            // reach parser states that plain noise seldom does.
            if (round % 3 == 0) {
                html += static_cast<char>(byte(random));
            } else {
                const char* fragment = fragments[pick(random)];
                // The "\0" entry measures as length 0, so a length of 1 is forced to append its
                // NUL byte.
                html.append(fragment, *fragment ? std::char_traits<char>::length(fragment) : 1);
            }
        }
        const std::string text = HtmlToPlainText(html);
        // No fixed text can be expected of random input, so the check is that the result survives
        // a trip through UTF-8 and back unchanged, compared in decoded form.
        EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(AnsiToUtf8(text))), AnsiToUtf8(text)) << "round " << round;
    }
}

} // namespace
