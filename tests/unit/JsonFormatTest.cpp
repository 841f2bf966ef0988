#include "util/JsonFormat.h"

#include "util/AnsiCodePage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>

// The JSON pretty-printer on a corpus: layout, tokens kept as received, \u escapes written out or kept,
// broken bodies with the place of their first error, deep nesting and the output bound. XmlFormatTest.cpp
// holds the XML side.

namespace {

std::string formatted(const std::string& body, bool unescape = false, Charset charset = Charset::Utf8)
{
    const std::optional<FormattedBody> result = FormatJson(body, charset, {unescape});
    EXPECT_TRUE(result.has_value());
    EXPECT_TRUE(result->formatted) << AnsiToUtf8(result->note);
    return result->text;
}

std::string noteOf(const std::string& body, Charset charset = Charset::Utf8)
{
    const std::optional<FormattedBody> result = FormatJson(body, charset, {});
    EXPECT_TRUE(result.has_value());
    EXPECT_FALSE(result->formatted);
    EXPECT_TRUE(result->text.empty());
    return AnsiToUtf8(result->note);
}

struct LayoutCase
{
    const char* name;
    std::string body;
    std::string expected;
};

class JsonLayout : public ::testing::TestWithParam<LayoutCase>
{ };

TEST_P(JsonLayout, IndentsAndKeepsTokens)
{
    EXPECT_EQ(formatted(GetParam().body), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, JsonLayout,
    ::testing::Values(
        LayoutCase{"Nested", R"({"a":[1,{"b":null}],"c":{"d":true,"e":false}})",
                   "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n  \"c\": {\n    \"d\": true,\n"
                   "    \"e\": false\n  }\n}"},
        LayoutCase{"KeyOrderAndDuplicates", R"({"z":1,"a":2,"z":3})", "{\n  \"z\": 1,\n  \"a\": 2,\n  \"z\": 3\n}"},
        LayoutCase{"BigNumbersAsWritten", "[12345678901234567890.123e-45, -0, 1E+400, 0.5]",
                   "[\n  12345678901234567890.123e-45,\n  -0,\n  1E+400,\n  0.5\n]"},
        LayoutCase{"EmptyContainers", " { \"a\" : { } , \"b\" : [ ] , \"c\":[[]] } ",
                   "{\n  \"a\": {},\n  \"b\": [],\n  \"c\": [\n    []\n  ]\n}"},
        LayoutCase{"WhiteSpaceInsideStrings", "[\"  a \\t b  \",\"\"]", "[\n  \"  a \\t b  \",\n  \"\"\n]"},
        LayoutCase{"Escapes", R"(["\" \\ \/ \b \f \n \r \t \u4F60 \uD83D\uDE00 \uD800"])",
                   R"([
  "\" \\ \/ \b \f \n \r \t \u4F60 \uD83D\uDE00 \uD800"
])"},
        LayoutCase{"Chinese", u8"{\"名字\":\"你好，世界\"}", u8"{\n  \"名字\": \"你好，世界\"\n}"},
        LayoutCase{"Scalar", " 42 ", "42"}, LayoutCase{"ByteOrderMark", "\xEF\xBB\xBF[1]", "[\n  1\n]"},
        LayoutCase{"CrLfBetweenTokens", "{\r\n\"a\":\r\n1\r\n}", "{\n  \"a\": 1\n}"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(JsonFormat, WritesEscapesOutWhenAsked)
{
    const std::string body = R"(["\u4F60\u597d \uD83D\uDE00 \uD800 \uDC00x \u0000 \u001f \u0022 \u005C \u0041"])";
    EXPECT_EQ(formatted(body, true), u8"[\n  \"你好 😀 \\uD800 \\uDC00x \\u0000 \\u001f \\u0022 \\u005C A\"\n]");
    // GB18030 bodies get GB18030 bytes; others keep the escape.
    EXPECT_EQ(formatted(R"("\u4F60")", true, Charset::Gb18030), "\"\xC4\xE3\"");
    EXPECT_EQ(formatted(R"("\u4F60")", true, Charset::Big5), R"("\u4F60")");
    EXPECT_EQ(formatted(R"("\u4F60")", false), R"("\u4F60")");
}

// A GBK character whose trail byte is '\' (0x5C) or '[' is no escape and no bracket.
TEST(JsonFormat, ReadsGbkStringsByCharacter)
{
    const std::string body = "{\"\xD5\x5C\":\"\xB1\x5B\"}";
    EXPECT_EQ(formatted(body, false, Charset::Gbk), "{\n  \"\xD5\x5C\": \"\xB1\x5B\"\n}");
}

struct BrokenCase
{
    const char* name;
    std::string body;
    std::string note;
};

class JsonBroken : public ::testing::TestWithParam<BrokenCase>
{ };

TEST_P(JsonBroken, ShowsAsItIsWithTheFirstError)
{
    EXPECT_EQ(noteOf(GetParam().body), GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, JsonBroken,
    ::testing::Values(
        BrokenCase{"UnterminatedString", "{\"a\": \"abc",
                   u8"JSON 第 1 行第 7 列（第 6 字节）有误：字符串没有结束的双引号"},
        BrokenCase{"TrailingCommaInObject", "{\"a\":1,}",
                   u8"JSON 第 1 行第 8 列（第 7 字节）有误：应为键名（“}”前不能有逗号）"},
        BrokenCase{"TrailingCommaInArray", "[1,\n2,\n]",
                   u8"JSON 第 3 行第 1 列（第 7 字节）有误：应为值（“]”前不能有逗号）"},
        BrokenCase{"MissingColon", "{\"a\" 1}", u8"JSON 第 1 行第 6 列（第 5 字节）有误：应为“:”"},
        BrokenCase{"GarbageAfterTheValue", "{} x",
                   u8"JSON 第 1 行第 4 列（第 3 字节）有误：值已结束，其后不应再有内容"},
        BrokenCase{"ColumnsCountCharacters", u8"[\"你好\" 1]", u8"JSON 第 1 行第 7 列（第 10 字节）有误：应为“,”或“]”"},
        BrokenCase{"CutShort", "{\"a\":[1,", u8"JSON 第 1 行第 9 列（第 8 字节）有误：正文提前结束：应为值"},
        BrokenCase{
            "BadEscape", R"(["\x"])",
            u8R"(JSON 第 1 行第 3 列（第 2 字节）有误：无效的转义序列（应为 \" \\ \/ \b \f \n \r \t 或 \uXXXX）)"},
        BrokenCase{"ShortUnicodeEscape", R"(["\u12"])",
                   u8R"(JSON 第 1 行第 3 列（第 2 字节）有误：\u 后应为 4 个十六进制数位)"},
        BrokenCase{"RawControlCharacter", "[\"a\tb\"]",
                   u8"JSON 第 1 行第 4 列（第 3 字节）有误：字符串中不能有未转义的控制字符"},
        BrokenCase{"LeadingZeroThenDigit", "[01]", u8"JSON 第 1 行第 3 列（第 2 字节）有误：应为“,”或“]”"},
        BrokenCase{"BareWord", "[nul]",
                   u8"JSON 第 1 行第 2 列（第 1 字节）有误：应为值（对象、数组、字符串、数字、true、false 或 null）"},
        BrokenCase{"Empty", "  ", u8"JSON 第 1 行第 3 列（第 2 字节）有误：应为 JSON 值，正文却是空的"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(JsonFormat, NestsAHundredThousandLevelsWithBoundedIndentation)
{
    constexpr size_t kDepth = 100000;
    const std::string body = std::string(kDepth, '[') + "1" + std::string(kDepth, ']');
    const std::string text = formatted(body);
    // Every bracket on its own line, indented 2 a level up to 64 spaces, then unindented past the budget.
    EXPECT_EQ(text.substr(0, 6), "[\n  [\n");
    // Past the budget (3 × the body + 1 MiB) a bracket takes 2 bytes: itself and its line break.
    EXPECT_LE(text.size(), body.size() * 3 + (size_t(1) << 20) + 64 + 2 * body.size());
    EXPECT_EQ(text.find(std::string(65, ' ')), std::string::npos);
    EXPECT_EQ(text.back(), ']');

    EXPECT_EQ(noteOf(std::string(kDepth, '[')),
              u8"JSON 第 1 行第 100001 列（第 100000 字节）有误：正文提前结束：应为值");
}

TEST(JsonFormat, StopsWhenCancelledAndReportsProgress)
{
    const std::string body = "[" + std::string(size_t(9) << 20, '1') + "]";
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(FormatJson(body, Charset::Utf8, {}, {&cancel, nullptr}).has_value());
    std::atomic<uint64_t> done{0};
    EXPECT_TRUE(FormatJson(body, Charset::Utf8, {}, {nullptr, &done})->formatted);
    EXPECT_EQ(done.load(), body.size());
}

// White space outside strings left out: what the formatter may change and nothing else.
std::string tokensOnly(const std::string& json)
{
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            out += c;
            if (c == '\\') {
                out += json[++i];
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            out += c;
        }
    }
    return out;
}

std::string randomJson(std::mt19937& random, int depth)
{
    static const char* scalars[]
        = {"0", "-1.5e+3", "true", "false", "null", "\"\"", "\" a\\\"b \"", "\"\\u4F60\"", "12345678901234567890"};
    const unsigned kind = depth > 6 ? 2 : random() % 3;
    const char* blank = random() % 2 ? " " : "\r\n\t";
    std::string out;
    if (kind == 0 || kind == 1) {
        const bool object = kind == 0;
        out += object ? '{' : '[';
        const unsigned count = random() % 4;
        for (unsigned i = 0; i < count; ++i) {
            out += i ? "," : "";
            out += blank;
            if (object) {
                out += "\"k" + std::to_string(random() % 5) + "\"" + blank + ":";
            }
            out += randomJson(random, depth + 1);
        }
        out += blank;
        out += object ? '}' : ']';
    } else {
        out = scalars[random() % 9];
    }
    return out;
}

TEST(JsonFormat, ChangesOnlyWhiteSpaceAndFormatsItsOwnOutputTheSame)
{
    std::mt19937 random(22);
    for (int round = 0; round < 500; ++round) {
        const std::string body = randomJson(random, 0);
        const std::string once = formatted(body);
        EXPECT_EQ(tokensOnly(once), tokensOnly(body)) << body;
        EXPECT_EQ(formatted(once), once) << body;
    }
}

// Broken bodies of every shape: cut short or with a byte changed anywhere; never a crash, and a note or a
// text, never both.
TEST(JsonFormat, SurvivesCutAndChangedBodies)
{
    std::mt19937 random(23);
    const std::string body = R"({"a":[1,2.5e-3,{"b":"x\u4F60\"y"}],"c":null,"d":[[],{}]})";
    for (size_t cut = 0; cut <= body.size(); ++cut) {
        const auto result = FormatJson(body.substr(0, cut), Charset::Gb18030, {true});
        EXPECT_EQ(result->formatted, result->note.empty());
        EXPECT_TRUE(result->formatted || result->text.empty());
    }
    for (int round = 0; round < 2000; ++round) {
        std::string changed = body;
        changed[random() % changed.size()] = static_cast<char>(random() % 256);
        const auto result = FormatJson(changed, Charset::Gb18030, {true});
        EXPECT_EQ(result->formatted, result->note.empty());
    }
}

TEST(JsonFormat, LeavesBodiesWhoseCharactersLookLikeAsciiAsTheyAre)
{
    const std::optional<FormattedBody> result = FormatJson(std::string("{\0}\0", 4), Charset::Utf16Le, {});
    EXPECT_FALSE(result->formatted);
    EXPECT_EQ(AnsiToUtf8(result->note), u8"UTF-16LE 的 JSON 正文不做格式化，按原样显示");
    // ISO-2022-JP "あ" is $" in its two-byte set.
    EXPECT_FALSE(FormatJson("[\"\x1B$B$\"\x1B(B\"]", Charset::Iso2022Jp, {})->formatted);
}

} // namespace
