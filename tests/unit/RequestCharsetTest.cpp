/*
 * Follows request text from the user's setting to the bytes that go out. The setting and the
 * Content-Type rows choose an encoding, the typed text, held in the ANSI code page, is converted
 * to it, and a URL's query can be percent-encoded from GB18030 before ToHttpUri handles the rest.
 * The settings are also read from and written to their ini values, where an unknown value falls
 * back to the default instead of failing.
 */
#include "util/RequestCharset.h"

#include "platform/HttpUri.h"
#include "util/AnsiCodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RequestCase
{
    RequestCharset setting;
    // The values of the request's Content-Type rows in their order, which matters when several
    // name a charset.
    std::vector<std::string> contentTypes;
    RequestBytes bytes;
};

TEST(RequestCharset, WhichBytesGoOut)
{
    using R = RequestCharset;
    using B = RequestBytes;
    // Under FollowContentType only a UTF-8 label changes the bytes; big5 and utf-7 are not
    // honoured and stay GB18030. The two fixed settings ignore the rows altogether.
    const RequestCase cases[] = {
        {R::FollowContentType, {}, B::Gb18030}, // today's bytes when no row names a charset
        {R::FollowContentType, {"application/x-www-form-urlencoded"}, B::Gb18030},
        {R::FollowContentType, {"application/json; charset=utf-8"}, B::Utf8},
        {R::FollowContentType, {"application/json;charset=\"UTF-8\""}, B::Utf8},
        {R::FollowContentType, {"text/plain; charset=utf8"}, B::Utf8},
        {R::FollowContentType, {"text/plain; charset=gbk"}, B::Gb18030},
        {R::FollowContentType, {"text/plain; charset=gb18030"}, B::Gb18030},
        {R::FollowContentType, {"text/plain; charset=big5"}, B::Gb18030},
        {R::FollowContentType, {"text/plain; charset=utf-7"}, B::Gb18030},
        // The first row that names a charset decides.
        {R::FollowContentType, {"text/plain", "text/plain; charset=utf-8"}, B::Utf8},
        {R::FollowContentType, {"text/plain; charset=gbk", "text/plain; charset=utf-8"}, B::Gb18030},
        {R::Gb18030, {"application/json; charset=utf-8"}, B::Gb18030},
        {R::Utf8, {}, B::Utf8},
        {R::Utf8, {"text/plain; charset=gbk"}, B::Utf8},
    };
    for (const RequestCase& c : cases) {
        // The message tests for an empty list first, as back() on an empty vector is undefined.
        EXPECT_EQ(ChooseRequestBytes(c.setting, c.contentTypes), c.bytes)
            << static_cast<int>(c.setting) << " " << (c.contentTypes.empty() ? "" : c.contentTypes.back());
    }
}

TEST(RequestCharset, EncodesTheTypedText)
{
    const std::string typed = Utf8ToAnsi(u8"q=你好&x=€1");
    // The euro sign is A2 E3 in GB18030. The literal is split before the "1" because a hex escape
    // takes in every hex digit that follows, and "\xE31" would be read as one number.
    EXPECT_EQ(EncodeRequestText(typed, RequestBytes::Gb18030),
              "q=\xC4\xE3\xBA\xC3&x=\xA2\xE3"
              "1");
    EXPECT_EQ(EncodeRequestText(typed, RequestBytes::Utf8), u8"q=你好&x=€1");
    EXPECT_EQ(EncodeRequestText("plain ascii", RequestBytes::Utf8), "plain ascii");
    EXPECT_EQ(EncodeRequestText("", RequestBytes::Utf8), "");
    // A character beyond the Basic Multilingual Plane, four bytes in both.
    EXPECT_EQ(EncodeRequestText(Utf8ToAnsi(u8"😀"), RequestBytes::Utf8), u8"😀");
}

TEST(RequestCharset, IniValues)
{
    for (const RequestCharset setting :
         {RequestCharset::FollowContentType, RequestCharset::Gb18030, RequestCharset::Utf8}) {
        // Writing a setting and reading it back must give the same one, or a saved choice would
        // change at the next start.
        EXPECT_EQ(RequestCharsetFromIni(RequestCharsetIniValue(setting)), setting);
    }
    EXPECT_EQ(RequestCharsetFromIni(""), RequestCharset::FollowContentType);
    EXPECT_EQ(RequestCharsetFromIni("utf-8"), RequestCharset::Utf8);
    EXPECT_EQ(RequestCharsetFromIni("gb18030"), RequestCharset::Gb18030);
    EXPECT_EQ(RequestCharsetFromIni("big5"), RequestCharset::FollowContentType);
    // GBK is no alias for gb18030 here: it is as unknown as big5 and gives the default.
    EXPECT_EQ(RequestCharsetFromIni("GBK"), RequestCharset::FollowContentType);
    EXPECT_EQ(std::string(RequestCharsetLabel(RequestCharset::FollowContentType)), u8"跟随Content-Type");
    EXPECT_EQ(RequestCharsetLabel(RequestCharset::Utf8), "UTF-8");

    // The default differs from the request body's: an unset query charset is UTF-8, while an unset
    // body charset follows the Content-Type.
    EXPECT_EQ(UrlQueryCharsetFromIni(""), UrlQueryCharset::Utf8);
    EXPECT_EQ(UrlQueryCharsetFromIni("junk"), UrlQueryCharset::Utf8);
    EXPECT_EQ(UrlQueryCharsetFromIni(UrlQueryCharsetIniValue(UrlQueryCharset::Gb18030)), UrlQueryCharset::Gb18030);
    EXPECT_EQ(UrlQueryCharsetFromIni(UrlQueryCharsetIniValue(UrlQueryCharset::Utf8)), UrlQueryCharset::Utf8);
}

struct QueryCase
{
    const char* typedUtf8;
    const char* uri;
};

// Only the query's characters go as GB18030; the host stays IDNA and the path UTF-8, as by default.
TEST(RequestCharset, QueryPercentEncodedFromGb18030)
{
    // An escape already typed, such as %41, stays as it is and does not become %2541. A question
    // mark after "#" belongs to the fragment, so it opens no query, and the fragment itself is not
    // sent.
    const QueryCase cases[] = {
        {u8"http://www.baidu.com/s?wd=你好", "http://www.baidu.com/s?wd=%C4%E3%BA%C3"},
        {u8"http://例子.测试/路径?q=你好#片段", "http://xn--fsqu00a.xn--0zwm56d/%E8%B7%AF%E5%BE%84?q=%C4%E3%BA%C3"},
        {u8"http://h/p?a=1&b=€&c=%41", "http://h/p?a=1&b=%A2%E3&c=%41"},
        {u8"http://h/p?😀", "http://h/p?%94%39%FC%36"},
        {u8"http://h/你好", "http://h/%E4%BD%A0%E5%A5%BD"},
        {u8"http://h/p?", "http://h/p?"},
        {u8"http://h/p#?q=你好", "http://h/p"},
        // A character whose second byte is ASCII goes out whole: 乗 is 81 5C in GB18030, the "\" a URI
        // would not carry.
        {u8"http://h/?x=乗", "http://h/?x=%81%5C"},
    };
    for (const QueryCase& c : cases) {
        // The order matters: once the query is plain ASCII escapes, ToHttpUri has no characters
        // left there to encode as UTF-8.
        EXPECT_EQ(ToHttpUri(PercentEncodeQueryAsGb18030(Utf8ToAnsi(c.typedUtf8))).uri, c.uri) << c.typedUtf8;
    }
    // Without the GB18030 step, the same query goes out as UTF-8.
    EXPECT_EQ(ToHttpUri(Utf8ToAnsi(u8"http://www.baidu.com/s?wd=你好")).uri,
              "http://www.baidu.com/s?wd=%E4%BD%A0%E5%A5%BD");
    // Bytes that end inside a character are escaped one by one and not dropped. In the second case
    // 30 is the digit "0", yet it is escaped too, as it follows a lead byte.
    EXPECT_EQ(PercentEncodeQueryAsGb18030("http://h/?q=\x81"), "http://h/?q=%81");
    EXPECT_EQ(PercentEncodeQueryAsGb18030("http://h/?q=\x81\x30"), "http://h/?q=%81%30");
}

} // namespace
