/*
 * Runs bodies through FormatBody, and in places straight through FormatXml, and compares the text
 * or the note that comes back. A result is either formatted, with a text and an empty note, or
 * not, with a note that says why; formatted() and noteOf() each expect one of the two. Notes are
 * in the ANSI code page and are converted to UTF-8 before they are compared. Fixed bodies pin the
 * layout and the error positions, while cut and randomly changed ones check only that a result is
 * one or the other.
 */
#include "util/XmlFormat.h"
#include "platform/BodyFormat.h"
#include "util/AnsiCodePage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

// The XML side of the formatted view (JsonFormatTest.cpp holds JSON): tokens kept as written, the layout,
// the reader's first error, unclosed constructs, and which bodies count as JSON or XML.

namespace {

// The text comes back in the charset of the body, not converted, so GBK input has to be compared
// with GBK bytes.
std::string formatted(const std::string& body, Charset charset = Charset::Utf8)
{
    const std::optional<FormattedBody> result = FormatBody("application/xml", body, charset, {});
    EXPECT_TRUE(result.has_value());
    EXPECT_TRUE(result->formatted) << AnsiToUtf8(result->note);
    return result->text;
}

std::string noteOf(const std::string& body, const std::string& contentType = "text/xml")
{
    const std::optional<FormattedBody> result = FormatBody(contentType, body, Charset::Utf8, {});
    EXPECT_TRUE(result.has_value());
    EXPECT_FALSE(result->formatted);
    return AnsiToUtf8(result->note);
}

TEST(XmlFormat, IndentsAndKeepsEveryTokenAsWritten)
{
    // Holds characters that look like the end of a token but are not: a '>' in an entity value and
    // in an attribute, a tag in a comment, and "]] " in a CDATA section. The spaces around "tail"
    // do go, and <e></e> must not shrink to <e/>.
    const std::string body = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x>y\">]><r a='1 > 0'><!-- a <b> -->"
                             "<b>x &amp; &#x4F60; &e;</b><c><![CDATA[<not a tag> ]] ]]><d/>\n  tail  \n</c>"
                             "<e></e></r>";
    EXPECT_EQ(formatted(body),
              "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"x>y\">]>\n<r a='1 > 0'>\n"
              "  <!-- a <b> -->\n  <b>x &amp; &#x4F60; &e;</b>\n  <c>\n    <![CDATA[<not a tag> ]] ]]>\n"
              "    <d/>\n    tail\n  </c>\n  <e></e>\n</r>");
}

TEST(XmlFormat, KeepsChineseAndGbkBytes)
{
    EXPECT_EQ(formatted(u8"<a><b>你好</b></a>"), u8"<a>\n  <b>你好</b>\n</a>");
    // The byte order mark is not part of the formatted text.
    EXPECT_EQ(formatted("\xEF\xBB\xBF<a><b/></a>"), "<a>\n  <b/>\n</a>");
    // GBK "臁" is D5 5D: its trail byte is ']' and must not close the CDATA section.
    const std::string gbk = "<?xml version=\"1.0\" encoding=\"GBK\"?><a><![CDATA[\xD5]]>x]]><b/></a>";
    // Read byte by byte, the section would end before the x and leave "x]]>" behind as text.
    EXPECT_EQ(formatted(gbk, Charset::Gbk),
              "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<a>\n  <![CDATA[\xD5]]>x]]>\n  <b/>\n</a>");
}

TEST(XmlFormat, NestsDeeplyWithBoundedIndentation)
{
    std::string body;
    for (int i = 0; i < 100000; ++i) {
        body += "<a>";
    }
    for (int i = 0; i < 100000; ++i) {
        body += "</a>";
    }
    const std::string text = formatted(body);
    // No run of 65 spaces means that the indentation stops at 64 columns or fewer, which two
    // spaces a level reach at level 32.
    EXPECT_EQ(text.find(std::string(65, ' ')), std::string::npos);
    // The body has 700000 bytes, so the limit is 4548576. With every tag on its own line, 64
    // columns on each of 200000 lines would already take 12.8 million, so the column limit alone
    // does not meet it.
    EXPECT_LE(text.size(), body.size() * 5 + (size_t(1) << 20));
}

struct BrokenXml
{
    const char* name;
    std::string body;
    // Only the start of the note is compared, and the shorter prefixes leave the column and the
    // reason open.
    std::string notePrefix;
};

class XmlBroken : public ::testing::TestWithParam<BrokenXml>
{ };

TEST_P(XmlBroken, ShowsAsItIsWithTheFirstError)
{
    const std::string note = noteOf(GetParam().body);
    EXPECT_EQ(note.substr(0, GetParam().notePrefix.size()), GetParam().notePrefix) << note;
    // The note has to stay on one line, even for a body with line breaks.
    EXPECT_EQ(note.find('\n'), std::string::npos);
}

// Unclosed is noticed only at the end of its 6 bytes, hence offset 6 and column 7: offsets count
// from 0, columns from 1.
INSTANTIATE_TEST_SUITE_P(Corpus, XmlBroken,
                         ::testing::Values(BrokenXml{"MismatchedTag", "<a>\n<b></a>", u8"XML 第 2 行第 "},
                                           BrokenXml{"Unclosed", "<a><b>", u8"XML 第 1 行第 7 列（第 6 字节）有误："},
                                           BrokenXml{"GarbageAfterRoot", "<a/>x", u8"XML 第 1 行第 "},
                                           BrokenXml{"UnclosedComment", "<a><!-- x", u8"XML 第 1 行第 "}),
                         [](const ::testing::TestParamInfo<BrokenXml>& info) { return std::string(info.param.name); });

TEST(XmlFormat, OwnTokenizerNamesUnclosedConstructs)
{
    EXPECT_EQ(AnsiToUtf8(FormatXml("<a>\n <!-- x", Charset::Utf8)->note),
              u8"XML 第 2 行第 2 列（第 5 字节）有误：注释没有结束的“-->”");
    // The quoted '>' does not end the tag. The element is never closed, yet FormatXml called
    // directly gives a text, whereas FormatBody reports "<a><b>" as an error.
    EXPECT_EQ(AnsiToUtf8(FormatXml("<a b=\">\">", Charset::Utf8)->text), "<a b=\">\">");
    EXPECT_EQ(AnsiToUtf8(FormatXml("<a b=\"x", Charset::Utf8)->note),
              u8"XML 第 1 行第 1 列（第 0 字节）有误：标记没有结束的“>”");
}

// Cut short or with a byte changed anywhere: never a crash, and a note or a text, never both.
TEST(XmlFormat, SurvivesCutAndChangedBodies)
{
    std::mt19937 random(22);
    const std::string body = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\">]><a k='v'><!--c--><b>&e;</b>"
                             "<![CDATA[d]]><c/></a>";
    // Runs from the empty body up to and including the whole one.
    for (size_t cut = 0; cut <= body.size(); ++cut) {
        const auto result = FormatBody("text/xml", body.substr(0, cut), Charset::Gb18030, {});
        EXPECT_EQ(result->formatted, result->note.empty());
    }
    for (int round = 0; round < 1000; ++round) {
        std::string changed = body;
        // In a multi-byte charset the new byte may become a lead byte and take the next one with
        // it, which can hide the end of a token.
        changed[random() % changed.size()] = static_cast<char>(random() % 256);
        for (const auto& result :
             {FormatBody("text/xml", changed, Charset::Gb18030, {}), FormatXml(changed, Charset::ShiftJis)}) {
            EXPECT_EQ(result->formatted, result->note.empty());
        }
    }
}

TEST(BodyFormat, DetectsJsonAndXml)
{
    struct Case
    {
        const char* contentType;
        const char* body;
        BodyFormatKind kind;
    };
    // A content type that names JSON or XML wins over the body, even for "{" sent as XML.
    // Otherwise the first character after a byte order mark and blanks decides.
    for (const Case& c :
         {Case{"application/json; charset=utf-8", "x", BodyFormatKind::Json},
          Case{"Application/JSON", "", BodyFormatKind::Json}, Case{"text/json", "", BodyFormatKind::Json},
          Case{"application/problem+json", "", BodyFormatKind::Json}, Case{"application/xml", "{", BodyFormatKind::Xml},
          Case{"text/xml", "", BodyFormatKind::Xml}, Case{"application/atom+xml;charset=gbk", "", BodyFormatKind::Xml},
          Case{"text/plain", " \r\n [1]", BodyFormatKind::Json}, Case{"", "\xEF\xBB\xBF{}", BodyFormatKind::Json},
          Case{"", "\n<a/>", BodyFormatKind::Xml}, Case{"text/html", "hello", BodyFormatKind::Neither},
          Case{"", "   ", BodyFormatKind::Neither}}) {
        EXPECT_EQ(DetectBodyFormat(c.contentType, c.body), c.kind) << c.contentType << " " << c.body;
    }
    EXPECT_EQ(noteOf("plain words", "text/plain"), u8"正文既不是 JSON 也不是 XML，按原样显示");
    EXPECT_TRUE(FormatBody("", "{\"a\":1}", Charset::Utf8, {})->formatted);
}

} // namespace
