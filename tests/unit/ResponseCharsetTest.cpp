/*
 * Checks how the charset of a response body is decided and what text the user then sees.
 * ChooseResponseCharset weighs the Content-Type, the body, whether it is HTML and the user's
 * choice; its charset goes on to DecodeCharsetToAnsi and its reason into the status text.
 * Automatic mode is measured against todaysText, the earlier rule kept here as a yardstick, while
 * declared mode is expected to follow what the response says. The last test covers storing the
 * choice in the ini file.
 */
#include "util/ResponseCharset.h"

#include "CharsetSamples.h"
#include "platform/CharsetDecoder.h"
#include "util/AnsiCodePage.h"
#include "util/UTF8Unit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace charset_samples;

// The charset in these two has no say in the decision: the table below expects Big5 and GB18030
// from both modes.
const ResponseCharsetChoice kAutomatic{ResponseCharsetMode::Automatic, Charset::Utf8};
const ResponseCharsetChoice kDeclared{ResponseCharsetMode::Declared, Charset::Utf8};

const std::string kGbk = "\xC4\xE3\xBA\xC3"; // 你好 in GBK: not UTF-8
const std::string kUtf8 = "\xE4\xBD\xA0\xE5\xA5\xBD"; // 你好 in UTF-8
const std::string kBig5 = "\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5"; // 繁體中文 in Big5

// What the rule before the choice showed: UTF-8 when the bytes pass the UTF-8 test, else the bytes as they are.
std::string todaysText(const std::string& body)
{
    // Both branches give text in the ANSI code page, so the result compares directly with
    // DecodeCharsetToAnsi. Bytes that fail the test are taken to be in that page already.
    return IsUTF8String(body) ? DecodeUTF8String(body) : body;
}

struct Shown
{
    std::string status; // UTF-8
    std::string text; // UTF-8
};

struct ResponseCase
{
    const char* name;
    std::string contentType;
    std::string body;
    // Whether the body counts as HTML; only then may a meta tag in it declare a charset.
    bool html;
    // The two expectations differ only where a declaration and the bytes disagree, so a row with
    // equal ones shows that the mode does not matter there.
    Shown automatic;
    Shown declared;
};

Shown shown(const ResponseCase& c, ResponseCharsetChoice choice)
{
    const ResponseCharset decision = ChooseResponseCharset(c.contentType, c.body, c.html, choice);
    // The decoded text goes through the ANSI code page, as in the program's own calls, and is
    // turned into UTF-8 only to compare with the u8 literals.
    return {ResponseCharsetText(decision), AnsiToUtf8(DecodeCharsetToAnsi(c.body, decision.charset))};
}

// The rows fix an order: a byte-order mark first, then the Content-Type, then a meta tag within
// the first 1024 bytes of HTML, then a judgement from the bytes. Automatic mode sets a declaration
// aside in two cases: when it names a charset the earlier rule serves but the bytes do not bear it
// out, and when the bytes pass as UTF-8 under another label.
TEST(ResponseCharset, TableOfResponsesInBothModes)
{
    const std::string html = "<html><head>";
    // Also put in front of bodies where the tag must not count, so that reading it by mistake
    // shows up as Big5 in the status.
    const std::string metaBig5 = "<meta charset=\"big5\">";
    // The replacement characters can be counted by hand. C4 E3 BA C3 read as UTF-8 gives three: C4
    // lacks its second byte, E3 BA lacks its third, and C3 stands at the end. In the Big5 body C1
    // is invalid, 63 is "c", C5 is cut short, E9 A4 A4 happens to form U+9924, and A4 and E5 fail.
    // The cut Big5 body keeps 7 of 8 bytes, so its last lead byte stands alone and becomes one
    // replacement character.
    const ResponseCase cases[] = {
        {"nothing declared, UTF-8",
         "text/html",
         kUtf8,
         true,
         {u8"UTF-8 · 自动判断", u8"你好"},
         {u8"UTF-8 · 自动判断", u8"你好"}},
        {"nothing declared, GBK",
         "",
         kGbk,
         true,
         {u8"GB18030 · 自动判断", u8"你好"},
         {u8"GB18030 · 自动判断", u8"你好"}},
        {"nothing declared, ASCII",
         "",
         "<p>hi</p>",
         true,
         {u8"GB18030 · 自动判断", "<p>hi</p>"},
         {u8"GB18030 · 自动判断", "<p>hi</p>"}},
        {"UTF-8 declared and sent",
         "text/html; charset=utf-8",
         kUtf8,
         true,
         {u8"UTF-8 · Content-Type", u8"你好"},
         {u8"UTF-8 · Content-Type", u8"你好"}},
        // Chinese servers label GBK pages with a wrong server default: 自动 shows them as before.
        {"GBK labelled UTF-8",
         "text/html; charset=UTF-8",
         kGbk,
         true,
         {u8"GB18030 · 自动判断", u8"你好"},
         {u8"UTF-8 · Content-Type", u8"\uFFFD\uFFFD\uFFFD"}},
        {"GBK labelled ISO-8859-1",
         "text/html; charset=ISO-8859-1",
         kGbk,
         true,
         {u8"GB18030 · 自动判断", u8"你好"},
         {u8"windows-1252 · Content-Type", u8"ÄãºÃ"}},
        {"GBK labelled us-ascii in meta",
         "text/html",
         html + "<meta charset=us-ascii>" + kGbk,
         true,
         {u8"GB18030 · 自动判断", html + "<meta charset=us-ascii>" + u8"你好"},
         {u8"windows-1252 · meta", html + "<meta charset=us-ascii>" + u8"ÄãºÃ"}},
        {"GBK labelled gb2312",
         "text/html; charset=gb2312",
         kGbk,
         true,
         {u8"GBK · Content-Type", u8"你好"},
         {u8"GBK · Content-Type", u8"你好"}},
        {"GBK in meta",
         "text/html",
         "<meta charset=gbk>" + kGbk,
         true,
         {u8"GBK · meta", u8"<meta charset=gbk>你好"},
         {u8"GBK · meta", u8"<meta charset=gbk>你好"}},
        // A UTF-8 page with a wrong label outside that list: 自动 shows it as before, as UTF-8.
        {"UTF-8 labelled windows-1251",
         "text/html; charset=windows-1251",
         kUtf8,
         true,
         {u8"UTF-8 · 自动判断", u8"你好"},
         {u8"windows-1251 · Content-Type", u8"\u0434\u0405\u00A0\u0435\u0490\u0405"}},
        {"Big5 declared in Content-Type",
         "text/html; charset=big5",
         kBig5,
         true,
         {u8"Big5 · Content-Type", u8"繁體中文"},
         {u8"Big5 · Content-Type", u8"繁體中文"}},
        {"Big5 declared in meta",
         "text/html",
         html + metaBig5 + kBig5,
         true,
         {u8"Big5 · meta", html + metaBig5 + u8"繁體中文"},
         {u8"Big5 · meta", html + metaBig5 + u8"繁體中文"}},
        {"meta is not read outside HTML",
         "text/plain",
         metaBig5 + kBig5,
         false,
         {u8"GB18030 · 自动判断", metaBig5 + AnsiToUtf8(kBig5)},
         {u8"GB18030 · 自动判断", metaBig5 + AnsiToUtf8(kBig5)}},
        {"Content-Type wins over meta",
         "text/html; charset=big5",
         "<meta charset=euc-kr>" + kBig5,
         true,
         {u8"Big5 · Content-Type", u8"<meta charset=euc-kr>繁體中文"},
         {u8"Big5 · Content-Type", u8"<meta charset=euc-kr>繁體中文"}},
        // The header's UTF-8 is the declaration, and one today's rule serves: the meta is not consulted.
        {"UTF-8 header over a Big5 meta",
         "text/html; charset=utf-8",
         metaBig5 + kBig5,
         true,
         {u8"GB18030 · 自动判断", metaBig5 + AnsiToUtf8(kBig5)},
         {u8"UTF-8 · Content-Type", metaBig5 + u8"\uFFFDc\uFFFD\u9924\uFFFD\uFFFD"}},
        {"BOM wins over every declaration",
         "text/html; charset=big5",
         "\xEF\xBB\xBF" + kUtf8,
         true,
         {u8"UTF-8 · BOM", u8"你好"},
         {u8"UTF-8 · BOM", u8"你好"}},
        {"UTF-16LE BOM",
         "text/plain",
         std::string("\xFF\xFE\x60\x4F\x7D\x59", 6),
         false,
         {u8"UTF-16LE · BOM", u8"你好"},
         {u8"UTF-16LE · BOM", u8"你好"}},
        {"UTF-16BE BOM",
         "",
         std::string("\xFE\xFF\x4F\x60\x59\x7D", 6),
         false,
         {u8"UTF-16BE · BOM", u8"你好"},
         {u8"UTF-16BE · BOM", u8"你好"}},
        {"UTF-16 in Content-Type",
         "text/plain; charset=utf-16",
         std::string("\x60\x4F\x7D\x59", 4),
         false,
         {u8"UTF-16LE · Content-Type", u8"你好"},
         {u8"UTF-16LE · Content-Type", u8"你好"}},
        // UTF-16 in a meta that reads as ASCII cannot be right: UTF-8, which 自动 leaves to today's rule.
        {"UTF-16 in meta",
         "text/html",
         "<meta charset=utf-16>" + kGbk,
         true,
         {u8"GB18030 · 自动判断", u8"<meta charset=utf-16>你好"},
         {u8"UTF-8 · meta", u8"<meta charset=utf-16>\uFFFD\uFFFD\uFFFD"}},
        // Unknown and replacement labels fall through to the next step.
        {"replacement label, then meta",
         "text/html; charset=iso-2022-kr",
         metaBig5 + kBig5,
         true,
         {u8"Big5 · meta", metaBig5 + u8"繁體中文"},
         {u8"Big5 · meta", metaBig5 + u8"繁體中文"}},
        {"utf-7 label",
         "text/html; charset=utf-7",
         kGbk,
         true,
         {u8"GB18030 · 自动判断", u8"你好"},
         {u8"GB18030 · 自动判断", u8"你好"}},
        {"hostile label",
         "text/html; charset=" + std::string(5000, 'b') + "\x01\x7F",
         kUtf8,
         true,
         {u8"UTF-8 · 自动判断", u8"你好"},
         {u8"UTF-8 · 自动判断", u8"你好"}},
        {"meta after the first 1024 bytes",
         "text/html",
         std::string(1100, ' ') + metaBig5 + kGbk,
         true,
         {u8"GB18030 · 自动判断", std::string(1100, ' ') + metaBig5 + u8"你好"},
         {u8"GB18030 · 自动判断", std::string(1100, ' ') + metaBig5 + u8"你好"}},
        {"Big5 body cut in a character",
         "text/html; charset=big5",
         kBig5.substr(0, 7),
         true,
         {u8"Big5 · Content-Type", u8"繁體中\uFFFD"},
         {u8"Big5 · Content-Type", u8"繁體中\uFFFD"}},
        {"empty body",
         "text/html; charset=euc-kr",
         "",
         true,
         {u8"EUC-KR · Content-Type", ""},
         {u8"EUC-KR · Content-Type", ""}},
    };
    for (const ResponseCase& c : cases) {
        // Each row is decided twice from the same input, so only the mode can account for a
        // difference.
        const Shown automatic = shown(c, kAutomatic);
        EXPECT_EQ(automatic.status, c.automatic.status) << c.name;
        EXPECT_EQ(automatic.text, c.automatic.text) << c.name;
        const Shown declared = shown(c, kDeclared);
        EXPECT_EQ(declared.status, c.declared.status) << c.name;
        EXPECT_EQ(declared.text, c.declared.text) << c.name;
    }
}

// The declared charsets that automatic mode does not follow blindly. ISO-8859-1 and us-ascii need
// no entry of their own, since both are read as windows-1252, as the table's status texts show.
bool todaysRuleServes(Charset charset)
{
    return charset == Charset::Utf8 || charset == Charset::Gbk || charset == Charset::Gb18030
        || charset == Charset::Windows1252;
}

// Each sample declared by its own name, in the header and in a meta tag: both modes follow it, except that
// 自动 leaves the charsets today's rule serves to that rule.
TEST(ResponseCharset, EverySampleCharsetDeclared)
{
    for (const Sample& sample : kSamples) {
        std::string label(CharsetDisplayName(sample.charset));
        for (char& ch : label) {
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF.
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        const bool wide = sample.charset == Charset::Utf16Le || sample.charset == Charset::Utf16Be;
        for (const ResponseCharsetChoice choice : {kAutomatic, kDeclared}) {
            // The label is quoted here, so the quotes have to be stripped before the name is
            // looked up.
            const ResponseCharset decision
                = ChooseResponseCharset("text/html; charset=\"" + label + "\"", sample.bytes, true, choice);
            // Only the text is compared for these, since the decision may come from the label or
            // from the bytes. The `continue` also skips the meta check, which would expect the
            // label to be followed.
            if (choice == kAutomatic && todaysRuleServes(sample.charset)) {
                EXPECT_EQ(DecodeCharsetToAnsi(sample.bytes, decision.charset), todaysText(sample.bytes)) << label;
                continue;
            }
            // Automatic mode gets here too, and holds only while a sample's bytes fail the UTF-8
            // test. A new sample that passed it would be read as UTF-8 whatever its label says.
            EXPECT_EQ(decision.charset, sample.charset) << label;
            EXPECT_EQ(decision.reason, CharsetReason::ContentType) << label;
            EXPECT_EQ(AnsiToUtf8(DecodeCharsetToAnsi(sample.bytes, decision.charset)), sample.utf8) << label;
            if (wide) {
                continue; // a meta tag in UTF-16 is never read as one
            }
            // The longer http-equiv form, with the charset inside a quoted content value, where
            // the table uses the short form.
            const std::string page = "<meta http-equiv=Content-Type content='text/html; charset=" + label + "'>";
            // The header names no charset this time; with one, the meta tag would not be
            // consulted.
            const ResponseCharset fromMeta = ChooseResponseCharset("text/html", page + sample.bytes, true, choice);
            EXPECT_EQ(fromMeta.charset, sample.charset) << label;
            EXPECT_EQ(fromMeta.reason, CharsetReason::Meta) << label;
        }
    }
}

// 自动 never shows other text than before for a page without a byte-order mark whose declaration is one
// today's rule serves, or none, nor for one whose bytes pass the UTF-8 test whatever it declares: GBK,
// UTF-8, mixed and broken bytes alike.
TEST(ResponseCharset, AutomaticKeepsTodaysTextForWhatTodaysRuleServes)
{
    // For these the old text must come out whatever the bytes are: no charset at all, or a label
    // for one that todaysRuleServes lists.
    const std::string declarations[] = {"",
                                        "text/html",
                                        "text/html; charset=utf-8",
                                        "text/html; charset=gbk",
                                        "text/html; charset=gb2312",
                                        "text/html; charset=GB18030",
                                        "text/html; charset=iso-8859-1",
                                        "text/html; charset=windows-1252",
                                        "text/html; charset=us-ascii",
                                        "text/html; charset=latin1",
                                        "text/html; charset=x-gbk"};
    // For these the old text is owed only when the bytes pass the UTF-8 test.
    const std::string otherDeclarations[] = {"text/html; charset=big5", "text/html; charset=windows-1251",
                                             "text/html; charset=shift_jis", "text/plain; charset=utf-16"};
    // The seed is fixed and the standard defines this generator's output, so a failing round comes
    // back on every run.
    std::mt19937 random(5);
    // Beside whole characters there are a lone trail byte, a character short of its last byte, an
    // overlong form and a five-byte form. Joined at random they can also complete each other: E4
    // BD followed by 80 is a valid character. None holds a byte-order mark, which would overrule
    // the declarations.
    const std::string pieces[] = {kGbk, kUtf8, "abc", "\x80", "\xE4\xBD", "\xC0\x80", "\xF8\x88\x80\x80\x80", "<p>"};
    for (int round = 0; round < 2000; ++round) {
        std::string body;
        // Takes 0 to 5 pieces, so empty bodies are covered too.
        for (int i = 0, n = static_cast<int>(random() % 6); i < n; ++i) {
            body += pieces[random() % std::size(pieces)];
        }
        for (const std::string& declaration : declarations) {
            const ResponseCharset decision = ChooseResponseCharset(declaration, body, true, kAutomatic);
            EXPECT_EQ(DecodeCharsetToAnsi(body, decision.charset), todaysText(body)) << declaration;
        }
        for (const std::string& declaration : otherDeclarations) {
            const ResponseCharset decision = ChooseResponseCharset(declaration, body, true, kAutomatic);
            if (IsUTF8String(body)) {
                EXPECT_EQ(DecodeCharsetToAnsi(body, decision.charset), todaysText(body)) << declaration;
            } else {
                // Bytes that are not UTF-8 leave the declaration in force. Only the reason is
                // checked, as the text now rightly differs from the earlier rule's.
                EXPECT_EQ(decision.reason, CharsetReason::ContentType) << declaration;
            }
        }
    }
}

TEST(ResponseCharset, FixedChoiceOverridesEverything)
{
    const ResponseCharsetChoice big5{ResponseCharsetMode::Fixed, Charset::Big5};
    // Header and choice disagree on purpose: the header says UTF-8, the user Big5, and the user
    // wins.
    const ResponseCharset decision = ChooseResponseCharset("text/html; charset=utf-8", kBig5, true, big5);
    EXPECT_EQ(ResponseCharsetText(decision), u8"Big5 · 手动选择");
    EXPECT_EQ(AnsiToUtf8(DecodeCharsetToAnsi(kBig5, decision.charset)), u8"繁體中文");
    // A byte-order mark of another charset does not overrule the user: its bytes are read in the chosen one.
    const ResponseCharsetChoice utf8{ResponseCharsetMode::Fixed, Charset::Utf8};
    const ResponseCharset overBom = ChooseResponseCharset("", "\xFF\xFEx", false, utf8);
    EXPECT_EQ(overBom.charset, Charset::Utf8);
    // FF and FE can occur nowhere in UTF-8, so each becomes a replacement character, and the "x"
    // after them survives.
    EXPECT_EQ(AnsiToUtf8(DecodeCharsetToAnsi("\xFF\xFEx", overBom.charset)), u8"\uFFFD\uFFFDx");
    // A mark that belongs to the chosen charset is still dropped and does not appear in the text.
    EXPECT_EQ(DecodeCharsetToAnsi("\xEF\xBB\xBFx", ChooseResponseCharset("", "\xEF\xBB\xBFx", false, utf8).charset),
              "x");
}

TEST(ResponseCharset, IniValuesRoundTripAndABadOneReadsAsAutomatic)
{
    const std::vector<ResponseCharsetOption>& options = ResponseCharsetOptions();
    // ASSERT, because the lines below index the first two options, whose places in the list are
    // fixed.
    ASSERT_GE(options.size(), 14u);
    EXPECT_EQ(std::string(options[0].label), u8"自动");
    EXPECT_EQ(std::string(options[1].label), u8"按声明");
    EXPECT_EQ(options[0].choice, kAutomatic);
    EXPECT_EQ(options[1].choice, kDeclared);
    for (const ResponseCharsetOption& option : options) {
        // Every option offered must survive being saved and read back, or the choice would be lost
        // with the settings.
        EXPECT_EQ(ResponseCharsetChoiceFromIni(ResponseCharsetIniValue(option.choice)), option.choice)
            << option.iniName;
        for (const char c : option.iniName) {
            // Printable ASCII without the blank. Bytes from 80 hex up fail on either kind of char:
            // as negative numbers they miss the lower bound, as positive ones the upper.
            EXPECT_TRUE(c > 0x20 && c < 0x7F) << option.iniName;
        }
    }
    // Named one by one and not taken from the options, so that these stay readable from an ini
    // file whatever the list offers.
    for (const Charset charset : {Charset::Utf8, Charset::Gb18030, Charset::Big5, Charset::ShiftJis, Charset::EucJp,
                                  Charset::EucKr, Charset::Utf16Le, Charset::Utf16Be, Charset::Windows1251,
                                  Charset::Windows1252, Charset::Iso8859_2, Charset::Koi8R}) {
        const ResponseCharsetChoice fixed{ResponseCharsetMode::Fixed, charset};
        EXPECT_EQ(ResponseCharsetChoiceFromIni(ResponseCharsetIniValue(fixed)), fixed) << CharsetDisplayName(charset);
    }
    // Letter case is ignored, but nothing is trimmed: "big5 " with its trailing blank is among the
    // bad values below.
    EXPECT_EQ(ResponseCharsetChoiceFromIni("BIG5"), (ResponseCharsetChoice{ResponseCharsetMode::Fixed, Charset::Big5}));
    EXPECT_EQ(ResponseCharsetIniValue(kAutomatic), "auto");
    EXPECT_EQ(ResponseCharsetIniValue(kDeclared), "declared");
    // A bad value gives automatic mode and no error, so a damaged or hand-edited ini file cannot
    // keep a response from being shown.
    for (const char* bad : {"", "utf-7", "replacement", "big5 ", "x-user-defined", "\xD7\xD4\xB6\xAF", "0"}) {
        EXPECT_EQ(ResponseCharsetChoiceFromIni(bad), kAutomatic) << bad;
    }
}

} // namespace
