/*
 * Checks three places a charset can be learned from: a byte order mark, the charset parameter of a
 * Content-Type value, and a meta tag near the start of the HTML. Each is tested alone; which one
 * wins over another is not settled here. Lookups that give a charset or a label return an empty
 * optional when they find nothing, while the header block lookup returns an empty string. The
 * tables are walked with EXPECT, so one failing row does not hide the rows after it.
 */
#include "util/CharsetSniff.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CharsetSniff, ByteOrderMarks)
{
    // The x after \xBF is no hex digit and so ends the escape. A letter from a to f would be taken
    // into it.
    EXPECT_EQ(SniffByteOrderMark("\xEF\xBB\xBFx")->charset, Charset::Utf8);
    EXPECT_EQ(SniffByteOrderMark("\xEF\xBB\xBF")->length, 3u);
    EXPECT_EQ(SniffByteOrderMark("\xFF\xFEx\0")->charset, Charset::Utf16Le);
    EXPECT_EQ(SniffByteOrderMark("\xFE\xFF")->charset, Charset::Utf16Be);
    EXPECT_EQ(SniffByteOrderMark("\xFE\xFF")->length, 2u);
    // Two of the three bytes of the UTF-8 mark are no mark, nor is half of a UTF-16 one.
    EXPECT_FALSE(SniffByteOrderMark("\xEF\xBB"));
    EXPECT_FALSE(SniffByteOrderMark("\xFF"));
    EXPECT_FALSE(SniffByteOrderMark(""));
    // A mark counts at offset 0 only; one space before it is enough to hide it.
    EXPECT_FALSE(SniffByteOrderMark(" \xEF\xBB\xBF"));
}

struct ContentTypeCase
{
    std::string value;
    // The label as written, with quotes and backslash escapes removed but letter case kept: "Big5"
    // stays "Big5". Turning it into a Charset is left to ContentTypeCharset.
    std::optional<std::string> label;
};

// The parameter name matches in any letter case but only whole, so xcharset does not count. An
// empty value does not end the search: "charset=; charset=big5" gives big5. A quoted value without
// its closing quote runs to the end of the text.
TEST(CharsetSniff, CharsetParameterOfContentType)
{
    const ContentTypeCase cases[] = {
        {"text/html; charset=big5", "big5"},
        {"text/html;charset=Big5", "Big5"},
        {"text/html; CHARSET=\"shift_jis\"", "shift_jis"},
        {"text/html; charset=\"a\\\"b\"; x=1", "a\"b"},
        {"text/html; charset=\"unterminated", "unterminated"},
        {"text/html; charset=euc-kr ", "euc-kr"},
        {"text/html; charset=euc-kr ;x=y", "euc-kr"},
        {"text/html; format=flowed; charset=koi8-r", "koi8-r"},
        {"text/html; charset=gbk; charset=utf-8", "gbk"}, // the first one counts
        {"text/html; charset=; charset=big5", "big5"},
        {"text/html; xcharset=big5", std::nullopt},
        {"text/html; charset", std::nullopt},
        {"text/html", std::nullopt},
        {"", std::nullopt},
        {"charset=big5", std::nullopt}, // no parameter without a type before it
        {";;;; charset=big5", "big5"},
    };
    for (const ContentTypeCase& c : cases) {
        EXPECT_EQ(ContentTypeCharsetLabel(c.value), c.label) << c.value;
    }
    EXPECT_EQ(ContentTypeCharset("text/html; charset=x-sjis"), Charset::ShiftJis);
    // The label is found here but names no supported charset, so the result is empty just as if no
    // label were there.
    EXPECT_EQ(ContentTypeCharset("text/html; charset=utf-7"), std::nullopt);
    // A label of 1 << 20, that is 1048576, letters must simply match nothing.
    EXPECT_EQ(ContentTypeCharset("text/html; charset=" + std::string(1 << 20, 'x')), std::nullopt);
}

// The media type is compared without its parameters, outer spaces and letter case. In a header
// block the name must match whole, so X-Content-Type is passed over.
TEST(CharsetSniff, HtmlContentTypesAndTheHeaderBlock)
{
    EXPECT_TRUE(IsHtmlContentType("text/html"));
    EXPECT_TRUE(IsHtmlContentType(" Text/HTML ; charset=big5"));
    EXPECT_TRUE(IsHtmlContentType("application/xhtml+xml"));
    EXPECT_FALSE(IsHtmlContentType("text/plain"));
    EXPECT_FALSE(IsHtmlContentType("application/json; charset=utf-8"));
    EXPECT_FALSE(IsHtmlContentType(""));

    // Blanks around the value go, those inside it stay.
    EXPECT_EQ(ContentTypeOfHeaderBlock("Server: x\r\ncontent-type:  text/html; charset=big5 \r\nX: y\r\n"),
              "text/html; charset=big5");
    // Of repeated headers the last one counts, whereas of repeated charset parameters within one
    // value the first does.
    EXPECT_EQ(ContentTypeOfHeaderBlock("Content-Type: text/plain\r\nContent-Type: text/html\r\n"), "text/html");
    // A bare line feed ends a header line as well as CR LF does.
    EXPECT_EQ(ContentTypeOfHeaderBlock("Content-Type: text/html\nX: 1"), "text/html");
    EXPECT_EQ(ContentTypeOfHeaderBlock("X-Content-Type: text/html\r\n"), "");
    EXPECT_EQ(ContentTypeOfHeaderBlock(""), "");
}

struct MetaCase
{
    std::string html;
    // The resolved charset, not the label, so rows also cover the mapping: utf-16le is expected as
    // Utf8.
    std::optional<Charset> charset;
};

TEST(CharsetSniff, MetaPrescanFindsWhatBrowsersFind)
{
    // The content attribute is read by other rules than the header. "charset=iso-8859-2;x" counts
    // without a type before it, and an opening quote that is never closed gives nothing, where
    // ContentTypeCharsetLabel accepts both the rest and the quote's absence. A tag with no ">"
    // before the text ends declares nothing. The last row fits the limit: 1000 spaces and a 19
    // byte tag make 1019 bytes.
    const MetaCase cases[] = {
        {"<meta charset=big5>", Charset::Big5},
        {"<META CHARSET=\"Shift_JIS\">", Charset::ShiftJis},
        {"<meta charset='euc-kr'/>", Charset::EucKr},
        {"<meta/charset=koi8-r>", Charset::Koi8R},
        {"<meta\ncharset = \" gbk \" >", Charset::Gbk},
        {"<html><head><title>t</title><meta charset=\"big5\"></head>", Charset::Big5},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">", Charset::Big5},
        {"<meta content=\"text/html; charset=euc-jp\" http-equiv=content-type>", Charset::EucJp},
        {"<meta http-equiv=Content-Type content='text/html;charset = \"windows-1251\"'>", Charset::Windows1251},
        {"<meta http-equiv=\"content-type\" content=\"charset=iso-8859-2;x\">", Charset::Iso8859_2},
        {"<meta http-equiv=\"content-type\" content=\"text/html; charsetx; charset=big5\">", Charset::Big5},
        // content without http-equiv is no declaration; http-equiv of something else neither.
        {"<meta content=\"text/html; charset=big5\">", std::nullopt},
        {"<meta http-equiv=refresh content=\"text/html; charset=big5\">", std::nullopt},
        {"<meta http-equiv=\"content-type\" content=\"text/html; charset='big5\">", std::nullopt},
        // A charset attribute needs no pragma and wins over content in the same tag.
        {"<meta http-equiv=content-type content=\"charset=big5\" charset=euc-kr>", Charset::EucKr},
        // The first of two attributes of the same name counts.
        {"<meta charset=big5 charset=euc-kr>", Charset::Big5},
        // An unknown label: this tag is skipped, the next one counts.
        {"<meta charset=utf-7><meta charset=big5>", Charset::Big5},
        {"<meta charset=replacement><meta charset=euc-kr>", Charset::EucKr},
        // UTF-16 declared in a tag that decodes as ASCII cannot be right: UTF-8.
        {"<meta charset=utf-16le>", Charset::Utf8},
        {"<meta charset=utf-16>", Charset::Utf8},
        {"<meta charset=x-user-defined>", Charset::Windows1252},
        // Comments, other tags, attribute values and processing instructions are stepped over.
        {"<!-- <meta charset=big5> --><meta charset=euc-kr>", Charset::EucKr},
        {"<!--><meta charset=big5>", Charset::Big5},
        {"<!---><meta charset=big5>-->", Charset::Big5}, // "<!--->" is a whole comment
        {"<div title=\"<meta charset=big5>\"><meta charset=euc-kr>", Charset::EucKr},
        {"<div title='x>'><meta charset=euc-kr>", Charset::EucKr},
        {"<!DOCTYPE html><?xml x?></p><meta charset=big5>", Charset::Big5},
        {"<metax charset=big5><meta charset=euc-kr>", Charset::EucKr},
        {"<meta-charset=big5>", std::nullopt},
        {"<meta", std::nullopt},
        {"<meta charset=big5", std::nullopt},
        {"<meta charset=\"big5", std::nullopt},
        {"<!-- <meta charset=big5>", std::nullopt},
        {"", std::nullopt},
        {"no tags at all", std::nullopt},
        {"<p>text</p>", std::nullopt},
        {std::string(1000, ' ') + "<meta charset=big5>", Charset::Big5},
    };
    for (const MetaCase& c : cases) {
        EXPECT_EQ(PrescanMetaCharset(c.html), c.charset) << c.html;
    }
}

// Only the first 1024 bytes count: a tag after them, or one cut by the limit, is not read.
TEST(CharsetSniff, MetaAfterTheFirst1024BytesIsIgnored)
{
    const std::string tag = "<meta charset=big5>";
    // The tag is 19 bytes long, so 1005 filler bytes put its ">" on the 1024th byte, the last one
    // read.
    const std::string fits = std::string(1024 - tag.size(), 'x') + tag;
    EXPECT_EQ(PrescanMetaCharset(fits), Charset::Big5);
    EXPECT_EQ(PrescanMetaCharset(fits + "<meta charset=euc-kr>"), Charset::Big5);
    // One filler byte more moves the ">" to the 1025th byte, so the tag is cut and does not count.
    EXPECT_EQ(PrescanMetaCharset(std::string(1025 - tag.size(), 'x') + tag), std::nullopt);
    EXPECT_EQ(PrescanMetaCharset(std::string(1024, 'x') + tag), std::nullopt);
    // The comment opens within the limit but closes after it, so the scan ends inside the comment.
    EXPECT_EQ(PrescanMetaCharset("<!--" + std::string(2000, 'x') + "--><meta charset=big5>"), std::nullopt);
    // A large hostile body costs no more than its first kilobyte.
    EXPECT_EQ(PrescanMetaCharset("<meta " + std::string(64 << 20, 'a')), std::nullopt);
}

} // namespace
