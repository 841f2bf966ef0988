/*
 * Tests the two ways of searching a body that is kept as bytes. EncodeFindText turns the search
 * text into bytes of the body's charset, or returns nothing if that cannot be done. RegexFinder
 * decodes the body, matches there and reports byte offsets and lengths in the original. Most
 * expected offsets are therefore counted by hand from the encoded text.
 */
#include "platform/FindText.h"
#include "platform/CharsetDecoder.h"

#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

// The find bar's text in the body's charset, and the regular expression run on decoded lines with its matches
// mapped back to byte offsets.

namespace {

QString qs(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(EncodeFindText, GivesTheBytesTheDecoderReadsBack)
{
    const QString text = qs("A中文z");
    // A round trip through the decoder, so the encoder is checked against the code that reads the
    // body.
    for (const Charset charset : {Charset::Utf8, Charset::Gb18030, Charset::Gbk, Charset::Big5, Charset::ShiftJis,
                                  Charset::EucKr, Charset::EucJp, Charset::Utf16Le, Charset::Utf16Be}) {
        const std::optional<std::string> bytes = EncodeFindText(text, charset);
        ASSERT_TRUE(bytes.has_value()) << CharsetDisplayName(charset);
        EXPECT_EQ(DecodeCharsetToQString(*bytes, charset), text) << CharsetDisplayName(charset);
    }
    EXPECT_EQ(EncodeFindText(qs("你"), Charset::Gbk), std::string("\xC4\xE3"));
    EXPECT_EQ(EncodeFindText(qs("Ж"), Charset::Windows1251), std::string("\xC6"));
    // U+1F600 lies outside the basic plane and becomes the surrogates D83D DE00, low byte first.
    // The length is explicit because the third byte is zero.
    EXPECT_EQ(EncodeFindText(qs("😀"), Charset::Utf16Le), std::string("\x3D\xD8\x00\xDE", 4));
    // No code for it: it cannot be in the body.
    EXPECT_FALSE(EncodeFindText(qs("你"), Charset::Windows1252).has_value());
    // Even plain ASCII gets no byte form in this charset, where the meaning of bytes depends on
    // earlier escape sequences. The last test searches such a body through RegexFinder instead.
    EXPECT_FALSE(EncodeFindText(qs("a"), Charset::Iso2022Jp).has_value());
}

// Flattens the matches to offset, length, offset, length, so that a whole result compares with one
// list of numbers.
std::vector<size_t> offsets(const std::vector<ByteMatch>& matches)
{
    std::vector<size_t> out;
    for (const ByteMatch& m : matches) {
        out.push_back(m.offset);
        out.push_back(m.length);
    }
    return out;
}

TEST(RegexFinder, MapsMatchesToByteOffsetsInEachCharset)
{
    // "中a\n中国 ab" with the matches of "国|a" at bytes (offset, length) in each charset.
    struct Case
    {
        Charset charset;
        std::vector<size_t> expected;
    };
    // In UTF-8 the first 中 takes bytes 0 to 2, so a is at 3; after the line feed at 4 and the
    // second 中 at 5, 国 is at 8 with length 3. The offsets run on across lines.
    for (const Case& c : {Case{Charset::Utf8, {3, 1, 8, 3, 12, 1}}, Case{Charset::Gb18030, {2, 1, 6, 2, 9, 1}},
                          Case{Charset::Utf16Le, {2, 2, 8, 2, 12, 2}}, Case{Charset::Big5, {2, 1, 6, 2, 9, 1}}}) {
        const std::string body = *EncodeFindText(qs("中a\n中国 ab"), c.charset);
        const RegexFinder finder(qs("国|a"), c.charset, {true, false});
        ASSERT_TRUE(finder.isValid());
        EXPECT_EQ(offsets(finder.matchesIn(body, 0, body.size())), c.expected) << CharsetDisplayName(c.charset);
        EXPECT_EQ(finder.count(body), 3u);
        // Starting one byte past the first match must find the second. In UTF-16 that start lies
        // inside the two-byte a.
        EXPECT_EQ(finder.next(body, c.expected[0] + 1)->offset, c.expected[2]);
        // The search backwards excludes a match that begins at the given position, which is why
        // nothing comes before the first one.
        EXPECT_EQ(finder.previous(body, c.expected[2])->offset, c.expected[0]);
        EXPECT_EQ(finder.previous(body, body.size())->offset, c.expected[4]);
        EXPECT_FALSE(finder.previous(body, c.expected[0]).has_value());
    }
}

// Each mark takes three bytes. A decoder that swallowed it unnoticed would put the first gh at 5
// instead of 8. The literal is split after BF because the c of cd would be read as another hex
// digit.
TEST(RegexFinder, ReadsAByteOrderMarkWithinALineAsACharacter)
{
    // Text joined from several files keeps their marks: U+FEFF before "cd" and at the second line's start.
    const std::string body = "ab\xEF\xBB\xBF"
                             "cd gh\n\xEF\xBB\xBF"
                             "gh";
    const RegexFinder finder(qs("gh"), Charset::Utf8, {true, false});
    EXPECT_EQ(offsets(finder.matchesIn(body, 0, body.size())), (std::vector<size_t>{8, 2, 14, 2}));
}

TEST(RegexFinder, FoldsUnicodeCaseAndKeepsToWholeWords)
{
    const std::string body = u8"Дом дом ДОМик\nstraße";
    const RegexFinder anyCase(qs("дом"), Charset::Utf8, {false, false});
    EXPECT_EQ(anyCase.count(body), 3u);
    // ДОМик contains the word but goes on after it, so only the first two remain; each is six
    // bytes long.
    const RegexFinder word(qs("дом"), Charset::Utf8, {false, true});
    EXPECT_EQ(offsets(word.matchesIn(body, 0, body.size())), (std::vector<size_t>{0, 6, 7, 6}));
    const RegexFinder exact(qs("дом"), Charset::Utf8, {true, false});
    EXPECT_EQ(exact.count(body), 1u);
}

TEST(RegexFinder, NamesABadPattern)
{
    const RegexFinder finder(qs("a("), Charset::Utf8, {});
    EXPECT_FALSE(finder.isValid());
    EXPECT_TRUE(finder.errorText().startsWith(qs("正则表达式有误"))) << finder.errorText().toStdString();
    // An invalid pattern counts zero matches and is not searched as literal text, though the body
    // contains it.
    EXPECT_EQ(finder.count("a(b"), 0u);
    EXPECT_TRUE(RegexFinder(qs("a"), Charset::Utf8, {}).errorText().isEmpty());
}

TEST(RegexFinder, SearchesALongLineInPiecesWithoutLosingBytes)
{
    // 3 MiB without a break, a match every 100 000 bytes; none spans a cut here.
    std::string body;
    // Counted while building: 32 blocks of 100,000 bytes are needed to pass 3 MiB, so the last
    // match starts at 3,100,000.
    size_t expected = 0;
    while (body.size() < (size_t(3) << 20)) {
        body += "needle";
        body += std::string(100000 - 6, '.');
        ++expected;
    }
    const RegexFinder finder(qs("needle"), Charset::Utf8, {});
    EXPECT_EQ(finder.count(body), expected);
    EXPECT_EQ(finder.previous(body, body.size())->offset, (expected - 1) * 100000);
    // The start is 2,097,153, just past 2 MiB, and the next block begins at 2,100,000.
    EXPECT_EQ(finder.next(body, (size_t(2) << 20) + 1)->offset, 2100000u);
    const std::atomic<bool> cancel{true};
    // A cancelled count returns no value, which keeps it apart from a real count of zero.
    EXPECT_FALSE(finder.count(body, {&cancel, nullptr}).has_value());
}

TEST(RegexFinder, FindsPlainTextInIso2022Jp)
{
    const std::string body = "ab\x1B$B$\"\x1B(Bcd\n$\"";
    // The text is escaped to serve as a pattern. Its two characters are neighbours once decoded,
    // although a three-byte escape sequence lies between them in the body.
    const RegexFinder finder(QRegularExpression::escape(qs("あc")), Charset::Iso2022Jp, {});
    const std::vector<ByteMatch> matches = finder.matchesIn(body, 0, body.size());
    ASSERT_EQ(matches.size(), 1u);
    // Only the end of the match is checked, so the test leaves open whether it begins at the
    // character or at the escape sequence before it.
    EXPECT_EQ(body.substr(matches[0].offset + matches[0].length - 1, 1), "c");
}

} // namespace
