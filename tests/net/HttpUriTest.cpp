/*
 * Checks how ToHttpUri turns a typed URL, in the ANSI code page, into the URI that is sent, and
 * which input it refuses. Accepted URLs are compared in full. For refused ones the tests expect a
 * PollinatorError, and for control bytes and an unsupported scheme also the reason and the URL in
 * its message.
 */
#include "platform/HttpUri.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <gtest/gtest.h>

namespace {

struct UriCase
{
    const char* name;
    std::string typed; // UTF-8, typed as ANSI
    std::string uri;
};

class HttpUriTest : public testing::TestWithParam<UriCase>
{ };

TEST_P(HttpUriTest, TypedUrlBecomesTheUriOnTheWire)
{
    EXPECT_EQ(ToHttpUri(Utf8ToAnsi(GetParam().typed)).uri, GetParam().uri);
}

// The scheme is lower-cased but the host keeps its capitals, and `localhost:8080` is a host with a
// port, not a scheme. Existing escapes stay, even the malformed `%zz`, so nothing is encoded
// twice. Chinese text becomes percent-encoded UTF-8, as 路 turns into %E8%B7%AF, while a host
// outside ASCII becomes Punycode.
INSTANTIATE_TEST_SUITE_P(
    Urls, HttpUriTest,
    testing::Values(
        UriCase{"no_scheme", "example.com", "http://example.com"},
        UriCase{"no_scheme_with_port", "localhost:8080/x", "http://localhost:8080/x"},
        UriCase{"scheme_in_capitals", "HTTPS://Example.com/A", "https://Example.com/A"},
        UriCase{"fragment_dropped", "http://h/p?q=1#part", "http://h/p?q=1"},
        UriCase{"escapes_kept", "http://h/a%2Fb?x=%E4%BD%A0&y=%zz", "http://h/a%2Fb?x=%E4%BD%A0&y=%zz"},
        UriCase{"unsafe_ascii_encoded", "http://h/a b\"<>`{}?q=a b", "http://h/a%20b%22%3C%3E%60%7B%7D?q=a%20b"},
        UriCase{"chinese_path_and_query", u8"http://h/路径?名=值", "http://h/%E8%B7%AF%E5%BE%84?%E5%90%8D=%E5%80%BC"},
        UriCase{"idna_host_with_port", u8"http://bücher.example:81/", "http://xn--bcher-kva.example:81/"},
        UriCase{"user_info_kept", "http://user:p%40ss@h:8080/", "http://user:p%40ss@h:8080/"},
        UriCase{"ipv6_literal", "http://[::1]:8080/x", "http://[::1]:8080/x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpUri, OnlyHttpAndHttpsAndWellFormedUrlsAreAccepted)
{
    // Four foreign schemes, then three URLs without a host and one whose port is not a number.
    for (const char* url : {"ftp://example.com/", "file:///etc/passwd", "gopher://h/", "javascript://x", "http://",
                            "http://:80/", "https:///path", "http://h:port/"}) {
        EXPECT_THROW(ToHttpUri(url), PollinatorError) << url;
    }
}

struct ControlByteCase
{
    const char* name;
    std::string typed;
    std::string shown; // the URL as the message names it
};

class HttpUriControlByteTest : public testing::TestWithParam<ControlByteCase>
{ };

TEST_P(HttpUriControlByteTest, IsRefusedWithTheUrlInTheMessage)
{
    try {
        ToHttpUri(GetParam().typed);
        // FAIL() records the failure and returns, so a missing exception cannot pass silently.
        FAIL() << "no error";
    } catch (const PollinatorError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(Utf8ToAnsi(u8"控制字符")), std::string::npos) << AnsiToUtf8(message);
        EXPECT_NE(message.find(GetParam().shown), std::string::npos) << AnsiToUtf8(message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Urls, HttpUriControlByteTest,
    testing::Values(ControlByteCase{"nul_in_path", std::string("http://h/a\0b", 12), "http://h/a%00b"},
                    ControlByteCase{"nul_after_host", std::string("http://h\0.other/", 17), "http://h%00.other/"},
                    ControlByteCase{"tab_in_query", "http://h/?q=\t1", "http://h/?q=%091"},
                    ControlByteCase{"cr_lf_in_path", "http://h/a\r\nX: 1", "http://h/a%0D%0AX: 1"},
                    ControlByteCase{"escape_in_host", "http://h\x1B/", "http://h%1B/"},
                    ControlByteCase{"del_without_scheme", "h/\x7F", "h/%7F"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpUri, UnsupportedSchemeIsNamedInTheMessage)
{
    try {
        ToHttpUri("ftp://example.com/");
        FAIL() << "no error";
    } catch (const PollinatorError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(Utf8ToAnsi(u8"不支持的协议")), std::string::npos);
        EXPECT_NE(message.find("ftp://example.com/"), std::string::npos);
    }
}

} // namespace
