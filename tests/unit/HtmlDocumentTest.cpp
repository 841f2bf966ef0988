// HtmlToPlainText's tests: HtmlInnerTextTest.cpp (the text) and this file (the parse and its work).
#include "util/HtmlDocument.h"
#include "util/HtmlInnerText.h"
#include "util/HtmlStructureBound.h"

#include "support/HtmlWorkShapes.h"
#include "util/AnsiCodePage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Ordinary pages: sloppy but common markup (unclosed p and li, misnested formatting, forum fonts,
// tables for layout, inline SVG icons, scripts with markup in strings, comments).
const char* const kOrdinaryPages[] = {
    // A forum thread: unclosed <font>, <p> and <li>, misnested <b><i>, a quote table.
    R"(<html><head><title>论坛</title><script>document.write("<div class='ad'>");</script></head>
<body><table width=100%><tr><td><font size=2 color=red><b>楼主</b></font><td>发表于 2024-05-01
<tr><td colspan=2><p>第一段<b>加粗<i>斜体</b>还是斜体</i>
<p>第二段<font face=宋体>字体<font size=3>更大</font>
<ul><li>一<li>二<li>三</ul>
<blockquote><font color=gray>引用：<p>原文</blockquote>
</table>
<div class=sig><!-- signature --><a href="/u/1">用户一</a> | <a href="/u/2">用户二<div>块</a>尾</div>
</body></html>)",
    // A product page with an inline SVG icon, a form and a select.
    R"(<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><style>.x>p{color:red}</style></head>
<body><header><nav><a href="/"><svg viewBox="0 0 10 10"><title>Home</title><path d="M0 0L10 10"/><g><circle r=1 /></g></svg>Home</a></nav></header>
<main><h1>Widget <small>v2</small></h1><p>Price: <strong>$9.99</strong><br>In stock.
<details><summary>Specs</summary><dl><dt>Size<dd>10cm<dt>Weight<dd>1kg</dl></details>
<form><label>Qty <input type=number value=1></label><select><option>Red<option selected>Blue<optgroup label=More><option>Green</select>
<button>Buy</button></form>
<table><caption>Reviews</caption><thead><tr><th>User<th>Stars</thead><tbody><tr><td>ann<td>5<tr><td>bob<td hidden>x<td>4</tbody></table>
<pre>
  code  sample
    indented</pre>
<p hidden>secret</p><template><p>tpl</p></template><noscript>Enable JS</noscript>
</main><footer>&copy; 2024 &amp; more &#x4E2D;</footer><script>if (a < b && c > d) { x = "</div>"; }</script></body></html>)",
    // An old portal: quirks-mode layout tables, center, nested lists, unclosed cells.
    R"(<HTML><BODY BGCOLOR=white><CENTER><TABLE BORDER=0><TR><TD><A HREF="a.html"><IMG SRC=a.gif></A>
<TD><FONT SIZE=-1>新闻<BR>体育<BR>财经</FONT></TABLE></CENTER>
<P>欢迎<P>光临<HR><OL><LI>甲<UL><LI>乙<LI>丙</UL><LI>丁</OL>
<TABLE><TR><TD>外<TABLE><TR><TD>内1<TD>内2</TABLE><TD>外2</TABLE>
<p><b>粗<p>又一段</b>后
<xmp><b>not bold</b></xmp><textarea>  t  </textarea>end
</BODY></HTML>)",
    // A blog article: headings, code, entities, nested formatting, a comment with tags.
    R"(<article><h2>标题</h2><p>Some <em>emph <strong>strong <code>code</code></strong></em> text.</p>
<!-- <div>hidden in comment</div> -->
<h3>Part</h3><p>中文
换行</p><ol><li><p>item <a href=#>link</a></p></li><li>two</li></ol>
<blockquote><p>quote<p>more</blockquote><figure><img src=x><figcaption>cap</figcaption></figure>
<p><nobr>no break</nobr> <s>old</s> <u>under</u> <tt>tt</tt> <big>big</big></p></article>)",
};

// Their text as the parser gave it before nesting was bounded.
const char* const kOrdinaryTexts[] = {
    "楼主\t发表于 2024-05-01\r\n"
    "\r\n"
    "\r\n"
    "第一段加粗斜体还是斜体\r\n"
    "\r\n"
    "第二段字体更大\r\n"
    "\r\n"
    "一\r\n"
    "二\r\n"
    "三\r\n"
    "引用：\r\n"
    "\r\n"
    "原文\r\n"
    "\r\n"
    "用户一 | 用户二\r\n"
    "块尾",
    "Home\r\n"
    "Widget v2\r\n"
    "\r\n"
    "Price: $9.99\r\n"
    "In stock.\r\n"
    "\r\n"
    "Specs\r\n"
    "Qty \r\n"
    "Red\r\n"
    "Blue\r\n"
    "Green\r\n"
    "Buy\r\n"
    "Reviews\r\n"
    "User\tStars\r\n"
    "ann\t5\r\n"
    "bob\t4\r\n"
    "  code  sample\r\n"
    "    indented\r\n"
    "Enable JS\r\n"
    "© 2024 & more 中",
    "\t新闻\r\n"
    "体育\r\n"
    "财经\r\n"
    "\r\n"
    "欢迎\r\n"
    "\r\n"
    "光临\r\n"
    "\r\n"
    "甲\r\n"
    "乙\r\n"
    "丙\r\n"
    "丁\r\n"
    "外\r\n"
    "内1\t内2\r\n"
    "\t外2\r\n"
    "\r\n"
    "粗\r\n"
    "\r\n"
    "又一段后\r\n"
    "\r\n"
    "<b>not bold</b>\r\n"
    "end",
    "标题\r\n"
    "\r\n"
    "Some emph strong code text.\r\n"
    "\r\n"
    "Part\r\n"
    "\r\n"
    "中文换行\r\n"
    "\r\n"
    "item link\r\n"
    "\r\n"
    "two\r\n"
    "\r\n"
    "quote\r\n"
    "\r\n"
    "more\r\n"
    "\r\n"
    "cap\r\n"
    "\r\n"
    "no break old under tt big",
};

TEST(HtmlToPlainTextOrdinaryPages, ParseUnchangedAndGiveTheSameText)
{
    static_assert(std::size(kOrdinaryPages) == std::size(kOrdinaryTexts));
    for (size_t i = 0; i < std::size(kOrdinaryPages); ++i) {
        const std::string page = Utf8ToAnsi(kOrdinaryPages[i]);
        EXPECT_FALSE(HtmlParseWork(page).bounded) << "page " << i;
        EXPECT_EQ(AnsiToUtf8(HtmlToPlainText(page)), kOrdinaryTexts[i]) << "page " << i;
    }
}

// A listing with two comments per item, as large as pages get: it reaches the parser as it stands,
// and its comments take nothing from the text.
TEST(HtmlToPlainTextOrdinaryPages, CommentHeavyListingParsesUnchanged)
{
    for (size_t size : {size_t(64) << 10, size_t(4) << 20}) {
        const std::string listing = HtmlWorkShapes::commentedListing(size);
        std::string withoutComments;
        for (size_t pos = 0; pos < listing.size();) {
            const size_t comment = std::min(listing.find("<!--", pos), listing.size());
            withoutComments.append(listing, pos, comment - pos);
            pos = comment == listing.size() ? comment : listing.find("-->", comment) + 3;
        }
        EXPECT_FALSE(HtmlParseWork(listing).bounded) << size;
        EXPECT_EQ(HtmlToPlainText(listing), HtmlToPlainText(withoutComments)) << size;
    }
}

// Comment ends as the tokenizer finds them, in a text parsed as it stands and in one that is
// rewritten (nested deeper than the limit), where the pre-scanner decides where each comment ends.
TEST(HtmlToPlainTextComments, EndWhereTheTokenizerEndsThem)
{
    const struct
    {
        const char* html;
        const char* text;
    } cases[] = {
        {"a<!-->b", "ab"},
        {"a<!--->b", "ab"},
        {"a<!---->b", "ab"},
        {"a<!--x--!>b", "ab"},
        {"a<!--x--->b", "ab"},
        {"a<!--x-- >y-->b", "ab"},
        {"a<!--x--!->y-->b", "ab"},
        {"a<!-- <!-- x --> b", "a b"},
        {"a<!--<p>x</p>--><!--y--!>b", "ab"},
        {"a<!-x->b", "ab"},
        {"a<!--x", "a"},
        {"a<!--x--", "a"},
        {"a<!--x--!", "a"},
        {"a<!--", "a"},
    };
    std::string divs;
    for (int i = 0; i < 300; ++i) {
        divs += "<div>";
    }
    for (const auto& c : cases) {
        EXPECT_FALSE(HtmlParseWork(c.html).bounded) << c.html;
        EXPECT_EQ(HtmlToPlainText(c.html), c.text) << c.html;
        const std::string nested = divs + c.html;
        EXPECT_TRUE(HtmlParseWork(nested).bounded) << c.html;
        EXPECT_EQ(HtmlToPlainText(nested), c.text) << "nested: " << c.html;
    }
}

// Shapes that made the parser's work grow with the square of the input.
struct NestingShape
{
    const char* name;
    std::string (*piece)(size_t index);
    const char* head; // once before the pieces
};

std::string repeated(const NestingShape& shape, size_t size)
{
    std::string html = shape.head;
    for (size_t i = 0; html.size() < size; ++i) {
        html += shape.piece(i);
    }
    return html;
}

class HtmlParseWorkShapes : public testing::TestWithParam<NestingShape>
{ };

// The parser's work stays within a constant times the input: blocks and bytes allocated, nodes,
// the stack depth summed over all nodes, attribute pairs per element.
TEST_P(HtmlParseWorkShapes, WorkIsLinearInTheInput)
{
    const std::string html = repeated(GetParam(), 512 * 1024);
    const HtmlDocument::Work work = HtmlParseWork(html);
    const size_t n = html.size();
    EXPECT_LE(work.allocations, 2 * n);
    EXPECT_LE(work.allocatedBytes, 32 * n);
    EXPECT_LE(work.nodes, n);
    EXPECT_LE(work.depthSum, 64 * n);
    EXPECT_LE(work.attributePairs, 64 * n);
    EXPECT_LE(work.largestPartBytes, 8 * n); // the tree held at a time
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, HtmlParseWorkShapes,
    testing::Values(
        NestingShape{"formatting_reopened_by_blocks", [](size_t i) { return "<b c=" + std::to_string(i) + "><p>x"; },
                     ""},
        NestingShape{"nested_divs", [](size_t) { return std::string("<div>"); }, ""},
        NestingShape{"nested_lists", [](size_t) { return std::string("<ul><li>"); }, ""},
        NestingShape{"many_distinct_attributes", [](size_t i) { return " a" + std::to_string(i); }, "<p"},
        NestingShape{"many_attributes_closed_tag", [](size_t i) { return " a" + std::to_string(i) + "=v"; }, "<p"},
        NestingShape{"nested_pre", [](size_t) { return std::string("<pre>"); }, ""},
        NestingShape{"nested_details", [](size_t) { return std::string("<details open>"); }, ""},
        NestingShape{"html_tags_adding_attributes", [](size_t i) { return "<html a" + std::to_string(i) + ">"; }, ""},
        NestingShape{"nested_tables", [](size_t) { return std::string("<table><tr><td>"); }, ""},
        NestingShape{"equal_formatting_unclosed", [](size_t) { return std::string("<font size=2>x"); }, ""},
        NestingShape{"spans_in_blocks", [](size_t) { return std::string("<span><div>x</span>"); }, ""},
        NestingShape{"misnested_formatting_across_blocks",
                     [](size_t i) { return "<i n=" + std::to_string(i) + "><div>y</i>"; }, ""},
        NestingShape{"svg_nesting", [](size_t) { return std::string("<g>"); }, "<svg>"},
        NestingShape{"anchors_in_blocks", [](size_t) { return std::string("<a><div>"); }, ""}),
    [](const testing::TestParamInfo<NestingShape>& info) { return info.param.name; });

// Products of the tree builder's limits, each within every single limit of the pre-scanner, and
// tags that make several nodes, at three sizes: what gumbo allocates through the arena stays a
// constant times the input. The tree held at a time bounds the memory, the bytes and blocks of all
// parts together bound the time.
class HtmlTreeBuilderWork : public testing::TestWithParam<std::tuple<size_t, size_t>>
{ };

TEST_P(HtmlTreeBuilderWork, StaysWithinAConstantTimesTheInput)
{
    const HtmlWorkShapes::Shape shape = HtmlWorkShapes::all()[std::get<0>(GetParam())];
    const std::string html = HtmlWorkShapes::make(shape, std::get<1>(GetParam()));
    const HtmlDocument::Work work = HtmlParseWork(html);
    const size_t n = html.size();
    constexpr size_t kConstant = 4 * 1024 * 1024;
    EXPECT_LE(work.largestPartBytes, 48 * n + kConstant);
    EXPECT_LE(work.allocatedBytes, 128 * n + 2 * kConstant);
    EXPECT_LE(work.allocations, 4 * n + kConstant / 64);
    EXPECT_LE(work.nodes, n);
    EXPECT_LE(work.attributePairs, 64 * n);
}

std::string shapeSizeName(const testing::TestParamInfo<std::tuple<size_t, size_t>>& info)
{
    const size_t size = std::get<1>(info.param);
    return std::string(HtmlWorkShapes::all()[std::get<0>(info.param)].name) + "_"
        + (size < (1 << 20) ? std::to_string(size >> 10) + "KB" : std::to_string(size >> 20) + "MiB");
}

INSTANTIATE_TEST_SUITE_P(Shapes, HtmlTreeBuilderWork,
                         testing::Combine(testing::Range(size_t(0), HtmlWorkShapes::all().size()),
                                          testing::Values(size_t(40) << 10, size_t(1) << 20, size_t(4) << 20)),
                         shapeSizeName);

// Where the work is bounded, the text is that of the rewritten text: the formatting elements that
// every paragraph reopened are gone, the paragraphs stay.
TEST(HtmlToPlainTextFormattingBomb, GivesTheTextOfTheParagraphs)
{
    for (const auto& [formatting, attributes] : {std::pair<size_t, size_t>{64, 63}, {8, 16}}) {
        std::string html = "<p>" + HtmlWorkShapes::distinctFormatting(formatting, attributes);
        std::string expected;
        for (int i = 0; i < 20000; ++i) {
            html += "<p>x" + std::to_string(i);
            expected += (i ? "\r\n\r\nx" : "x") + std::to_string(i);
        }
        EXPECT_TRUE(HtmlParseWork(html).bounded);
        EXPECT_EQ(HtmlToPlainText(html), expected) << formatting << " x " << attributes;
    }
}

// Where the estimate falls short and gumbo's tree outgrows its budget, the parse is left: the text
// is rewritten and parsed in parts, and a part that still outgrows it gives its text runs alone.
TEST(HtmlParseBudget, ATreeOverTheBudgetIsRewrittenThenReducedToText)
{
    struct BudgetGuard
    {
        explicit BudgetGuard(size_t bytes) { SetHtmlParseBudget(bytes); }
        ~BudgetGuard() { SetHtmlParseBudget(std::nullopt); }
    };
    std::string paragraphs;
    std::string expected;
    for (int i = 0; paragraphs.size() < (1 << 20); ++i) {
        paragraphs += "<p>x " + std::to_string(i) + "</p>";
        expected += (i ? "\r\n\r\nx " : "x ") + std::to_string(i);
    }
    const std::string cells = "<table><tr><td>" + HtmlWorkShapes::repeated("<p>cell text", 200);
    {
        const BudgetGuard guard(4 << 20);
        const HtmlDocument::Work work = HtmlParseWork(paragraphs);
        EXPECT_TRUE(work.bounded);
        EXPECT_EQ(work.partsOverBudget, 1u); // the whole text; its parts fit
        EXPECT_LE(work.largestPartBytes, size_t(4 << 20));
        EXPECT_EQ(HtmlToPlainText(paragraphs), expected);
    }
    {
        const BudgetGuard guard(16 << 10);
        const HtmlDocument::Work work = HtmlParseWork(cells);
        EXPECT_EQ(work.partsOverBudget, 2u); // the text, then the rewritten text, which cannot be cut
        EXPECT_EQ(HtmlToPlainText(cells), HtmlWorkShapes::repeated("cell text", 200));
    }
    EXPECT_FALSE(HtmlParseWork(paragraphs).bounded);
}

// A rewritten text is parsed in parts, one tree at a time; the parts must give exactly the text
// that the rewritten text gives parsed whole. Where a part could not stand on its own (a frameset
// may still replace the body (and then there is no text), a form is still pending, the body is
// hidden, a table cell is open) the text stays whole.
struct PartedShape
{
    const char* name;
    const char* head;
    std::string (*piece)(size_t index);
    const char* tail;
    bool parted;
};

class HtmlBoundedParts : public testing::TestWithParam<PartedShape>
{ };

TEST_P(HtmlBoundedParts, GiveTheTextOfTheWholeRewrittenText)
{
    const PartedShape& shape = GetParam();
    std::string utf8 = shape.head;
    for (size_t i = 0; utf8.size() < 256 * 1024; ++i) {
        utf8 += shape.piece(i);
    }
    utf8 += shape.tail;
    const std::optional<BoundedHtml> bounded = BoundHtmlStructure(utf8);
    ASSERT_TRUE(bounded);
    const std::string rewritten = Utf8ToAnsi(bounded->text);
    ASSERT_FALSE(HtmlParseWork(rewritten).bounded); // so that it is parsed whole
    const HtmlDocument::Work work = HtmlParseWork(Utf8ToAnsi(utf8));
    EXPECT_EQ(work.parts > 1, shape.parted) << work.parts << " parts";
    const std::string text = HtmlToPlainText(Utf8ToAnsi(utf8));
    EXPECT_TRUE(!shape.parted || !text.empty());
    EXPECT_EQ(AnsiToUtf8(text), AnsiToUtf8(HtmlToPlainText(rewritten)));
}

const char* deepDivs()
{
    static const std::string divs = HtmlWorkShapes::repeated("<div>", 300);
    return divs.c_str();
}

std::string numbered(const char* before, size_t i, const char* after)
{
    return before + std::to_string(i) + after;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, HtmlBoundedParts,
    testing::Values(PartedShape{"paragraphs", "", [](size_t i) { return numbered("<b c=", i, "><p>x"); }, "", true},
                    PartedShape{"paragraphs_in_a_list_item", "<!DOCTYPE html><div><ul><li>",
                                [](size_t i) { return numbered("<b c=", i, "><p>x"); }, "</ul>after", true},
                    PartedShape{"mixed_blocks", "",
                                [](size_t i) {
                                    return numbered("<b c=", i,
                                                    "><p>x<span>y</span> z\n中\n文<br><div>a</div><pre>\n a\n</pre>"
                                                    "<table><tr><td>1<td>2</table>&amp;&#9;")
                                        + (i % 7 == 0 ? "<details><summary>s</summary>d</details>" : "");
                                },
                                "", true},
                    PartedShape{"text_at_body_level", "",
                                [](size_t i) { return numbered("<b c=", i, ">中\n<span>文</span> "); }, "", true},
                    PartedShape{"deep_chain_of_blocks_and_spans", "",
                                [](size_t i) { return numbered("<b c=", i, "><div><span>x yz uvw "); }, "", true},
                    PartedShape{"deep_lists", "", [](size_t i) { return numbered("<b c=", i, "><ul><li>x yz uvw"); },
                                "", true},
                    PartedShape{"paragraphs_after_a_closed_pending_form", "<table><form></table>",
                                [](size_t i) { return numbered("<b c=", i, "><p>x</form>"); }, "", true},
                    PartedShape{"paragraphs_while_a_form_is_pending", "<table><form></table>",
                                [](size_t i) { return numbered("<b c=", i, "><p>x"); }, "", false},
                    PartedShape{"frameset_before_any_text", "<div></div><frameset>",
                                [](size_t i) { return numbered("<b c=", i, "><p>x"); }, "", false},
                    PartedShape{"body_hidden_at_the_end", "", [](size_t i) { return numbered("<b c=", i, "><p>x"); },
                                "<body hidden>", false},
                    PartedShape{"isindex_prompts_deep", deepDivs(),
                                [](size_t i) {
                                    return numbered("<isindex prompt=p", i, ">")
                                        + "<p>a paragraph between the prompts</p>";
                                },
                                "", true},
                    PartedShape{"inside_a_table_cell", "<table><tr><td>",
                                [](size_t i) { return numbered("<b c=", i, "><p>x"); }, "", false}),
    [](const testing::TestParamInfo<PartedShape>& info) { return info.param.name; });

// A tag with more attributes than are kept still shows what the attributes it ends with decide.
TEST(HtmlToPlainTextManyAttributes, LateAttributesThatDecideTheTextCount)
{
    std::string many;
    for (int i = 0; i < 100; ++i) {
        many += " a" + std::to_string(i);
    }
    const struct
    {
        std::string html;
        const char* text;
    } cases[] = {
        {"<p" + many + " hidden>secret</p>shown", "shown"},
        {"<details" + many + " open><summary>s</summary>body</details>", "s\r\nbody"},
        {"a<input" + many + " type=hidden>b", "ab"},
        {"a<input" + many + " type=text type=hidden> b", "a b"},
        {"<svg><g>x<font" + many + " color=red>y</font></g></svg>", "y"},
        {"<isindex" + many + " prompt=find>", "find"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(HtmlParseWork(c.html).bounded);
        EXPECT_EQ(AnsiToUtf8(HtmlToPlainText(c.html)), c.text) << c.html.substr(0, 20);
    }
}

// The text is converted to the code page in pieces: line breaks and blanks between the pieces stay.
TEST(HtmlToPlainTextLongText, ConvertsInPiecesWithoutLosingBreaks)
{
    std::string html;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        html += "<p>中文 段落" + std::to_string(i) + "</p>";
        expected += (i ? "\r\n\r\n中文 段落" : "中文 段落") + std::to_string(i);
    }
    EXPECT_EQ(HtmlToPlainText(Utf8ToAnsi(html)), Utf8ToAnsi(expected));
}

// Random bytes and random edits of HTML snippets: every text converts, gives text that survives the
// code page, and the parse work stays linear. Fixed seed, bounded count: it runs in every build.
TEST(HtmlToPlainTextFuzz, RandomTextsConvertWithLinearWork)
{
    // The formatting bomb's parts (formatting tags with many attributes, blocks that close them),
    // the other tags that make many nodes, and comment ends.
    const std::string bombTag = HtmlWorkShapes::distinctFormatting(1, 24);
    const std::string bombFont = HtmlWorkShapes::distinctFormatting(1, 24, "font");
    const std::string snippets[] = {"<b c=1><p>x",
                                    bombTag,
                                    bombFont,
                                    "<p>x",
                                    "<div>x</div>",
                                    "<table>x</table>",
                                    "<isindex>",
                                    "<a>x",
                                    "<nobr>",
                                    "<!DOCTYPE html>",
                                    "<!---->",
                                    "<!-->",
                                    "<!--->",
                                    "<!--x--!>",
                                    "<!--",
                                    "--!>",
                                    "-->",
                                    "<!-x>",
                                    "</ x>",
                                    "<div>",
                                    "<ul><li>",
                                    "<pre>",
                                    "<details open><summary>s</summary>",
                                    "<table><tr><td>",
                                    "</td></tr></table>",
                                    "<svg><g><title>t</title><path/>",
                                    "</svg>",
                                    "<math><mi>",
                                    "<select><option>",
                                    "<script>a<b</script>",
                                    "<!--<script>-->",
                                    "<style>p{}</style>",
                                    "<xmp><b></xmp>",
                                    "<textarea>x",
                                    "<a href=x>",
                                    "</a>",
                                    "<font size=2>",
                                    "</b>",
                                    "</p>",
                                    "<p hidden>h",
                                    "<br/>",
                                    "<img src=x>",
                                    "&amp;&#x4E2D;&bogus",
                                    "\xD6\xD0\xCE\xC4",
                                    "<![CDATA[x]]>",
                                    "<html a=1>",
                                    "<body hidden>",
                                    "<template>",
                                    "<frameset>",
                                    "<plaintext>",
                                    "<noscript>",
                                    "\r\n",
                                    "<i n=2><div>y</i>",
                                    "<nobr>",
                                    "<button>",
                                    "<li>",
                                    "<dd>"};
    std::mt19937 random(20240501);
    std::uniform_int_distribution<size_t> pickSnippet(0, std::size(snippets) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 400; ++round) {
        std::string html;
        const size_t pieces = 20 + static_cast<size_t>(byte(random)) * 8;
        for (size_t i = 0; i < pieces; ++i) {
            if (round % 4 == 0) {
                html += static_cast<char>(byte(random));
            } else {
                html += snippets[pickSnippet(random)];
            }
        }
        // Random edits: a byte replaced, dropped or repeated.
        for (int edit = 0; edit < 8 && !html.empty(); ++edit) {
            const size_t at = static_cast<size_t>(byte(random)) * html.size() / 256;
            switch (byte(random) % 3) {
            case 0:
                html[at] = static_cast<char>(byte(random));
                break;
            case 1:
                html.erase(at, 1);
                break;
            default:
                html.insert(at, html.substr(at, 16));
                break;
            }
        }
        const std::string text = HtmlToPlainText(html);
        EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(AnsiToUtf8(text))), AnsiToUtf8(text)) << "round " << round;
        const HtmlDocument::Work work = HtmlParseWork(html);
        const size_t n = html.size() + 64;
        EXPECT_LE(work.allocations, 2 * n) << "round " << round;
        EXPECT_LE(work.depthSum, 64 * n) << "round " << round;
        EXPECT_LE(work.attributePairs, 64 * n) << "round " << round;
    }
}

} // namespace
