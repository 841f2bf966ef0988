/*
 * Feeds curl command lines as text to ParseCurlCommand and compares the fields of the CurlCommand
 * it returns. A table covers commands that import completely; separate tests cover flags, options
 * that end up in notRepresentable, and text that must be refused with a PollinatorError. Two tests
 * with very long input guard the parser's running time, and the last one checks the functions that
 * recognise a curl command and its cmd form. Parsed text and messages are in the ANSI code page,
 * so Chinese expectations go through Utf8ToAnsi before they are compared.
 */
#include "util/CurlCommand.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// One command that must import without leftovers, with each field it should fill.
struct ImportCase
{
    const char* name;
    std::string command;
    std::string url;
    std::string method;
    std::string postData;
    // Compared as a vector, so order counts. Headers given with -H come first in the order typed
    // and the Cookie row made from -b comes last: chromium_bash_get has -b before the user-agent
    // header, yet expects Cookie at the end.
    Rows rows;
};

class CurlImport : public testing::TestWithParam<ImportCase>
{ };

TEST_P(CurlImport, FillsUrlMethodDataAndRows)
{
    const ImportCase& c = GetParam();
    const CurlCommand command = ParseCurlCommand(c.command);
    EXPECT_EQ(command.url, c.url);
    EXPECT_EQ(command.method, c.method);
    EXPECT_EQ(command.postData, c.postData);
    EXPECT_EQ(command.rows, c.rows);
    // The streamed part is evaluated only when the check fails, and then the list has an element,
    // so front() is valid there.
    EXPECT_TRUE(command.notRepresentable.empty()) << command.notRepresentable.front();
}

const std::string kChinese = Utf8ToAnsi(u8"中文");

INSTANTIATE_TEST_SUITE_P(
    RealWorld, CurlImport,
    testing::Values(
        // Chromium, "Copy as cURL (bash)".
        ImportCase{
            "chromium_bash_get",
            "curl 'https://example.com/a?b=1' \\\n  -H 'accept: text/html' \\\n  -H 'accept-language: zh-CN,zh;q=0.9' "
            "\\\n  -b 'sid=abc; theme=dark' \\\n  -H 'user-agent: Mozilla/5.0' \\\n  --compressed",
            "https://example.com/a?b=1",
            "GET",
            "",
            {{"accept", "text/html"},
             {"accept-language", "zh-CN,zh;q=0.9"},
             {"user-agent", "Mozilla/5.0"},
             {"Accept-Encoding", "deflate, gzip, br, zstd"},
             {"Cookie", "sid=abc; theme=dark"}}},
        ImportCase{"chromium_bash_json_with_quotes",
                   "curl 'https://api.example.com/v1' \\\n  -H 'content-type: application/json' \\\n  --data-raw "
                   "$'{\"name\":\"O\\'Brien\",\"note\":\"a\\\\nb\"}'",
                   "https://api.example.com/v1",
                   "POST",
                   "{\"name\":\"O'Brien\",\"note\":\"a\\nb\"}",
                   {{"content-type", "application/json"}}},
        ImportCase{
            "chromium_bash_binary_body",
            "curl 'http://h/up' --data-raw $'\\u0000\\u0001ab\\u0021' -H 'Content-Type: application/octet-stream'",
            "http://h/up",
            "POST",
            std::string("\0\x01"
                        "ab!",
                        5),
            {{"Content-Type", "application/octet-stream"}}},
        // Firefox writes bytes below 256 as \xNN: those are the bytes themselves.
        ImportCase{"firefox_bash_hex_bytes",
                   "curl 'http://h/' --data-raw $'\\xff\\x00\\xe4\\xb8\\xad' -X POST",
                   "http://h/",
                   "POST",
                   std::string("\xff\0\xe4\xb8\xad", 5),
                   {}},
        ImportCase{"chinese_text_becomes_gb18030",
                   "curl 'http://h/' --data-raw 'q=" + kChinese + "' -H $'X-Name: \\u4e2d\\u6587'",
                   "http://h/",
                   "POST",
                   "q=" + kChinese,
                   {{"X-Name", kChinese}}},
        // Chromium, "Copy as cURL (cmd)".
        ImportCase{"chromium_cmd_post_json",
                   "curl ^\"https://api.example.com/v1?a=1^&b=2^\" ^\n  -H ^\"content-type: application/json^\" ^\n"
                   "  -b ^\"sid=abc^\" ^\n  --data-raw ^\"^{^\\^\"a^\\^\":^\\^\"50^%^ off^\\^\"^}^\"",
                   "https://api.example.com/v1?a=1&b=2",
                   "POST",
                   "{\"a\":\"50% off\"}",
                   {{"content-type", "application/json"}, {"Cookie", "sid=abc"}}},
        ImportCase{"chromium_cmd_newline_in_value",
                   "curl ^\"http://h/^\" --data-raw ^\"a^\n\nb^\"",
                   "http://h/",
                   "POST",
                   "a\nb",
                   {}},
        ImportCase{"cmd_percent_escape", "curl ^\"http://h/?p=%^20x^\"", "http://h/?p=%20x", "GET", "", {}},
        // Documentation styles.
        ImportCase{"docs_continuations_and_double_quotes",
                   "curl -X POST \"https://h/api\" \\\r\n     -H \"Authorization: Bearer \\\"t\\\"\" \\\n     -d 'a=1' "
                   "-d b=2",
                   "https://h/api",
                   "POST",
                   "a=1&b=2",
                   {{"Authorization", "Bearer \"t\""}}},
        ImportCase{"short_flag_clusters_and_attached_values",
                   "curl -sSL -kXPOST -H'X: 1' -dq=1 http://h/",
                   "http://h/",
                   "POST",
                   "q=1",
                   {{"X", "1"}}},
        ImportCase{"long_equals_and_url_option",
                   "curl --request=POST --header='X-A: b' --url http://h/ --data=z",
                   "http://h/",
                   "POST",
                   "z",
                   {{"X-A", "b"}}},
        ImportCase{"user_agent_referer_user",
                   "curl -A 'UA/1' -e 'http://r/' -u 'me:p@ss' http://h/",
                   "http://h/",
                   "GET",
                   "",
                   {{"User-Agent", "UA/1"}, {"Referer", "http://r/"}, {"Authorization", "Basic bWU6cEBzcw=="}}},
        ImportCase{"header_wins_over_user_agent_option",
                   "curl -A a -H 'User-Agent: b' http://h/",
                   "http://h/",
                   "GET",
                   "",
                   {{"User-Agent", "b"}}},
        ImportCase{"cookie_option_merges_into_cookie_header",
                   "curl -H 'Cookie: a=1' -b 'b=2' http://h/",
                   "http://h/",
                   "GET",
                   "",
                   {{"Cookie", "a=1; b=2"}}},
        ImportCase{"data_urlencode_forms",
                   "curl --data-urlencode 'q=a b&c' --data-urlencode '=x/y' --data-urlencode "
                   "'z~.' http://h/",
                   "http://h/",
                   "POST",
                   "q=a%20b%26c&x%2Fy&z~.",
                   {}},
        ImportCase{"get_moves_data_to_query",
                   "curl -G -d a=1 -d b=2 'http://h/p?x=0'",
                   "http://h/p?x=0&a=1&b=2",
                   "GET",
                   "",
                   {}},
        ImportCase{"command_substitution_in_single_quotes_is_text",
                   "curl 'http://h/' -d '$(rm -rf ~) `id`'",
                   "http://h/",
                   "POST",
                   "$(rm -rf ~) `id`",
                   {}},
        ImportCase{"empty_data_is_a_post", "curl http://h/ -d ''", "http://h/", "POST", "", {}}),
    [](const testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

TEST(CurlImportFlags, FollowInsecureHttp2AndProxyAreReportedApart)
{
    // The short cluster -kL has to set two flags. The proxy URL is taken apart: scheme and closing
    // slash go, u:pw moves to the user and password fields, and host:port remains.
    const CurlCommand command = ParseCurlCommand("curl -kL --http2 -x http://u:pw@proxy.local:3128/ http://h/");
    EXPECT_TRUE(command.followLocation);
    EXPECT_TRUE(command.insecure);
    EXPECT_TRUE(command.http2);
    EXPECT_EQ(command.proxy, "proxy.local:3128");
    EXPECT_EQ(command.proxyUser, "u");
    EXPECT_EQ(command.proxyPassword, "pw");
    // These options live in fields of their own and must not show up as header rows as well.
    EXPECT_TRUE(command.rows.empty());

    // Without a port the proxy gets curl's default, 1080; here the credentials come from -U
    // instead of the URL.
    const CurlCommand plain = ParseCurlCommand("curl --proxy proxy.local -U a:b http://h/");
    EXPECT_FALSE(plain.followLocation);
    EXPECT_EQ(plain.proxy, "proxy.local:1080");
    EXPECT_EQ(plain.proxyUser, "a");
}

TEST(CurlImportFlags, WhatTheWindowCannotDoIsListedNotDropped)
{
    // Nine things in one command that cannot be carried over, among them a header with an empty
    // value (curl's way to remove a header), data read from a file, an unknown option and a second
    // URL.
    const CurlCommand command = ParseCurlCommand("curl -X PUT -I -F 'f=@a.txt' -T up.bin -o out.html -d @body.json "
                                                 "--frobnicate -H 'Accept:' http://h/ http://i/");
    const std::vector<std::string>& items = command.notRepresentable;
    // The exact count also catches an entry that is listed twice or one that nobody expected. It
    // is an ASSERT since the lookups below mean little with a wrong list.
    ASSERT_EQ(items.size(), 9u);
    // Looks for a fragment within the entries, so their wording and order may change without
    // breaking the test.
    const auto listed = [&](const std::string& part) {
        for (const std::string& item : items) {
            if (item.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    for (const char* part : {"PUT", "-I/--head", "-F/--form", "-T/--upload-file", "-o/--output", "@body.json",
                             "--frobnicate", "Accept:", "http://i/"}) {
        EXPECT_TRUE(listed(part)) << part;
    }
    // The first URL stays the target; the later one is only reported.
    EXPECT_EQ(command.url, "http://h/");
    const std::string message = NotRepresentableMessage(items);
    // The leading line break in the search text proves that the entry starts a line of its own.
    EXPECT_NE(message.find("\r\n-T/--upload-file"), std::string::npos);
    EXPECT_TRUE(NotRepresentableMessage({}).empty());
    // A long list is cut short: of 25 entries the message names 20 and reports the other 5 as a
    // number.
    const std::string many = NotRepresentableMessage(std::vector<std::string>(25, "--x"));
    EXPECT_NE(many.find(Utf8ToAnsi(u8"另有 5 项")), std::string::npos);
}

TEST(CurlImportErrors, HostileTextGivesAClearErrorAndRunsNothing)
{
    // Each command is paired with a UTF-8 fragment of the expected message. The keys are
    // std::string so that the row with a NUL can give its length. Shell features such as
    // substitution, variables, pipes and a second command are errors, not literal text; within
    // single quotes the same characters are accepted, as the import table shows.
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"curl 'http://h/", u8"单引号没有配对"},
        {"curl \"http://h/", u8"双引号没有配对"},
        {"curl $'http://h/", u8"没有配对"},
        {"curl http://h/ -d \"$(cat /etc/passwd)\"", u8"命令替换"},
        {"curl http://h/ -d `id`", u8"命令替换"},
        {"curl http://h/ -d $HOME", u8"变量"},
        {"curl http://h/ | sh", u8"管道"},
        {"curl http://h/; rm x", u8"管道"},
        {"curl http://h/\nrm -rf /", u8"不止一条命令"},
        {std::string("curl http://h/ -d a\0b", 20), u8"空字符"},
        {"curl -H", u8"缺少参数"},
        {"curl -s", u8"没有网址"},
        {"wget http://h/", u8"不是一条curl命令"},
        {"curl ^\"http://h/", u8"双引号没有配对"},
        {"curl ^\"http://h/^\" & calc", u8"管道"},
    };
    // Every case runs even after a failure, and the trace names the command at fault.
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        try {
            ParseCurlCommand(text);
            // Reached only when the parser returned normally, which is itself the failure.
            ADD_FAILURE() << "no error";
        } catch (const PollinatorError& error) {
            // The exception text is in the ANSI code page, so the fragment is converted to match
            // it; for the log the message is turned back into UTF-8.
            EXPECT_NE(std::string(error.what()).find(Utf8ToAnsi(expected)), std::string::npos)
                << AnsiToUtf8(error.what());
        }
    }
}

// The run has 1,048,576 characters, an even number. That matters: with an odd run the last
// backslash would escape whatever follows, such as the closing quote in the cmd form.
TEST(CurlImportErrors, AMegabyteOfBackslashesIsReadInOnePass)
{
    const std::string backslashes(1024 * 1024, '\\');
    const CurlCommand bash = ParseCurlCommand("curl http://h/ -d " + backslashes);
    // Outside quotes bash reads two backslashes as one, leaving 524,288.
    EXPECT_EQ(bash.postData.size(), backslashes.size() / 2);
    const CurlCommand quoted = ParseCurlCommand("curl http://h/ -d '" + backslashes + "'");
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of a megabyte each.
    EXPECT_TRUE(quoted.postData == backslashes);
    // Before a quote, the C runtime halves a run of backslashes.
    const CurlCommand cmd = ParseCurlCommand("curl ^\"http://h/^\" --data-raw ^\"" + backslashes + "^\"");
    EXPECT_EQ(cmd.postData.size(), backslashes.size() / 2);
    // The quote is never closed, so the parser must give up with its usual error after reading the
    // whole run.
    EXPECT_THROW(ParseCurlCommand("curl \"" + backslashes + "x"), PollinatorError);
}

// A command of many options costs in proportion to its length, not to the product of its option counts.
TEST(CurlImportErrors, ManyRepeatedOptionsStayLinear)
{
    std::string text = "curl http://h/";
    // Each round adds a new header name, another -A and another -b, so a parser that searches all
    // earlier options for each new one would need billions of steps. No clock is read; such a
    // parser shows only as a very slow test.
    for (int k = 0; k < 50000; ++k) {
        text += " -H 'X-" + std::to_string(k) + ": v' -A ua" + std::to_string(k) + " -b c=" + std::to_string(k % 10);
    }
    const CurlCommand command = ParseCurlCommand(text);
    // 50,000 headers plus one User-Agent row and one Cookie row, however often -A and -b were
    // repeated.
    ASSERT_EQ(command.rows.size(), 50002u);
    // The last -A wins, and its row follows the -H rows.
    EXPECT_EQ(command.rows[50000], (std::pair<std::string, std::string>("User-Agent", "ua49999")));
    EXPECT_EQ(command.rows[50001].first, "Cookie");
}

// Detection needs the word curl at the start, in any case and after optional blanks, followed by
// white space; curlew and a URL ending in curl fail this. The cmd form is recognised by a caret
// before a double quote or a line break, unless it stands within single quotes, where a caret is
// ordinary bash text.
TEST(CurlImportDetection, CurlWordAndCmdForm)
{
    EXPECT_TRUE(LooksLikeCurlCommand("  curl http://h/"));
    EXPECT_TRUE(LooksLikeCurlCommand("CURL\thttp://h/"));
    EXPECT_FALSE(LooksLikeCurlCommand("curlew.example.com"));
    EXPECT_FALSE(LooksLikeCurlCommand("http://h/curl "));
    EXPECT_FALSE(LooksLikeCurlCommand(""));
    EXPECT_TRUE(IsCmdCommandLine("curl ^\"http://h/^\""));
    EXPECT_TRUE(IsCmdCommandLine("curl http://h/ ^\n -k"));
    EXPECT_FALSE(IsCmdCommandLine("curl 'http://h/' -d '^\"'"));
}

} // namespace
