// The response view as a screen reader reads it: every offset counts UTF-16 units of the decoded text, checked
// against the whole body decoded at once, and the caret and selection set by real keys and mouse or by the reader.
#include "ui/ResponseViewAccessible.h"

#include "gui/ShownResponseView.h"
#include "platform/CharsetDecoder.h"
#include "ui/ResponseView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QStringDecoder>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs a shown ResponseView beside its QAccessibleTextInterface and compares the offsets the
// interface takes and returns with the body decoded in one go. Shown owns the view and joins the
// two scales: the view's caret and selection are byte offsets, the reader's are UTF-16 units, and
// unitsBefore turns the first into the second. One parameterized suite probes offsets over several
// charsets and broken sequences, another sends keys and a mouse drag, and a plain test pins word,
// character and line boundaries. Breaks are not normalized, so a CR LF counts as two units.
struct Shown
{
    Shown(const std::string& text, Charset charset)
        : body(text)
        , charset(charset)
    {
        ShowIndexed(view, body, charset);
        QAccessibleInterface* const accessible = QAccessible::queryAccessibleInterface(&view);
        // Stays null when the view offers no accessible interface, so a test asserts it before the
        // first use. The interface belongs to Qt and is not deleted here.
        reader = accessible ? accessible->textInterface() : nullptr;
    }

    // What a reader counting units of the whole decoded body puts before byte `offset`, where a character starts: the
    // units of all but those of the bytes from it on (the bytes before it may end in a sequence cut short).
    int unitsBefore(uint64_t offset) const
    {
        const std::string rest = body.substr(offset);
        // Decoding drops a byte-order mark at the start of its input, so a rest that begins with
        // one comes out a unit short, though in the whole body that mark is a character. In
        // MarksAtStartAndInside the body has 13 units; the rest from byte 8 decodes to 7, and 13 -
        // 7 - 1 gives the right 5. At offset 0 the mark is dropped from both sides and nothing is
        // to be corrected.
        const bool markInside = offset > 0 && rest.rfind("\xEF\xBB\xBF", 0) == 0 && charset == Charset::Utf8;
        return static_cast<int>(DecodeCharsetToQString(body, charset).size()
                                - DecodeCharsetToQString(rest, charset).size() - (markInside ? 1 : 0));
    }
    QString copied()
    {
        // Cleared first, so that a Ctrl+C which copies nothing gives an empty string instead of
        // the previous step's text.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }
    QPoint pointOf(uint64_t offset)
    {
        view.scrollToByte(offset);
        const QRect rect = view.cursorRect(offset);
        EXPECT_FALSE(rect.isEmpty());
        // The left edge of the character's rectangle, half way down its row, so that a press there
        // puts the caret before the character.
        return {rect.left(), rect.center().y()};
    }

    std::string body;
    Charset charset;
    ResponseView view;
    QAccessibleTextInterface* reader = nullptr;
};

struct BodyCase
{
    const char* name;
    std::string body;
    Charset charset;
    bool longLines = false; // lines longer than a reader's window, read a window at a time
};

class ResponseViewReader : public testing::TestWithParam<BodyCase>
{ };

// Takes a std::string so that a piece with NUL bytes, like the UTF-16 one built with an explicit
// length of 10, is repeated whole.
std::string Repeated(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Offsets to ask about: the start and end of the text, and a spread between.
std::vector<int> Probes(int count)
{
    // The set keeps the probes in rising order and without repeats. The selection loop depends on
    // that: it takes probe i as the start and probe i + 7 as the end.
    std::set<int> probes;
    for (int i = 0; i <= std::min(count, 40); ++i) {
        probes.insert(i);
        probes.insert(count - i);
    }
    for (int i = 0; i <= 60; ++i) {
        // Multiplied in 64 bits, since count * 60 leaves the range of int at about 36 million
        // units. A count of 600 gives 0, 10, 20 and so on up to 600.
        probes.insert(static_cast<int>(static_cast<int64_t>(count) * i / 60));
    }
    std::vector<int> within;
    std::copy_if(probes.begin(), probes.end(), std::back_inserter(within),
                 [count](int p) { return p >= 0 && p <= count; });
    return within;
}

bool IsBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The line of `text` that holds `at`, without its break; a break belongs to the line it ends.
std::pair<int, int> LineOf(const QString& text, int at)
{
    // Steps from the LF of a CR LF back to its CR. In "ab\r\ncd" offset 3 becomes 2 and the result
    // is {0, 2}; without the step the CR before it would stop the search at once and give the
    // empty line {3, 3}. The offset has to be below text.size(), as text.at reads it.
    if (IsBreak(text.at(at)) && text.at(at) == QLatin1Char('\n') && at > 0 && text.at(at - 1) == QLatin1Char('\r')) {
        --at;
    }
    int start = at;
    while (start > 0 && !IsBreak(text.at(start - 1))) {
        --start;
    }
    int end = at;
    while (end < text.size() && !IsBreak(text.at(end))) {
        ++end;
    }
    return {start, end};
}

TEST_P(ResponseViewReader, CountsReadsAndPlacesOffsetsInUnitsOfTheDecodedText)
{
    const BodyCase& c = GetParam();
    Shown shown(c.body, c.charset);
    ASSERT_NE(shown.reader, nullptr);
    QAccessibleTextInterface& reader = *shown.reader;
    const QString expected = DecodeCharsetToQString(c.body, c.charset);
    const int count = static_cast<int>(expected.size());
    ASSERT_EQ(reader.characterCount(), count);
    // One call returns at most kMaxTextUnits units, counted from the start of the range, so a
    // longer body is compared only up to there.
    EXPECT_EQ(reader.text(0, count), expected.left(ResponseViewAccessible::kMaxTextUnits));

    for (const int at : Probes(count)) {
        for (const int length : {1, 2, 7, 300}) {
            // Near the end at + length passes the count; mid() cuts the expected text there, and
            // the reader has to do the same.
            ASSERT_EQ(reader.text(at, at + length), expected.mid(at, length)) << "at " << at << " length " << length;
        }
        // A unit inside a character (a surrogate pair, a letter with its mark in one code) puts the caret before it.
        reader.setCursorPosition(at);
        const int caret = reader.cursorPosition();
        // The two sides reach the number by different ways: the reader reports units itself, while
        // unitsBefore decodes the body from the byte where the view's caret now stands.
        ASSERT_EQ(shown.unitsBefore(shown.view.caret()), caret) << "at " << at;
        const bool inside = at < count && (expected.at(at).isLowSurrogate() || expected.at(at).isMark());
        ASSERT_EQ(caret, inside ? at - 1 : at) << "at " << at;
        // LineOf reads the unit at its offset, so the end of the text, which is a valid caret but
        // has no unit, is left out.
        if (at < count && !c.longLines) {
            int from = -1;
            int to = -1;
            const QString line = reader.textAtOffset(at, QAccessible::LineBoundary, &from, &to);
            const std::pair<int, int> reference = LineOf(expected, at);
            ASSERT_EQ(std::make_pair(from, to), reference) << "at " << at;
            EXPECT_EQ(line, expected.mid(from, to - from));
        }
    }

    // The reader's selection lands on the bytes that copy as that text.
    const std::vector<int> probes = Probes(count);
    // Starts lie five probes apart and ranges are seven probes long, so neighbouring selections
    // overlap and a new one has to replace the old.
    for (size_t i = 0; i + 7 < probes.size(); i += 5) {
        int from = probes[i];
        int to = std::min(count, probes[i + 7]);
        const auto inside
            = [&](int at) { return at < count && (expected.at(at).isLowSurrogate() || expected.at(at).isMark()); };
        // Moves an end that falls inside a character to just before it, where the reader puts it
        // too, so that the expected text holds whole characters.
        from -= inside(from) ? 1 : 0;
        to -= inside(to) ? 1 : 0;
        if (from == to) {
            continue;
        }
        reader.setSelection(0, from, to);
        int start = -1;
        int end = -1;
        reader.selection(0, &start, &end);
        ASSERT_EQ(std::make_pair(start, end), std::make_pair(from, to));
        const QString chosen = expected.mid(from, to - from);
        // An ordinary UTF-8 decoder would swallow a U+FEFF at the start of the selection.
        // MarksAtStartAndInside needs it kept: its second range is units 5 to 12, and unit 5 is
        // such a mark.
        QStringDecoder keepingMarks(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        ASSERT_EQ(QString(keepingMarks(shown.view.selectedUtf8())), chosen) << from << "-" << to;
        // Qt's clipboard takes a leading U+FEFF for a byte-order mark.
        ASSERT_EQ(shown.copied(), chosen.startsWith(QChar(0xFEFF)) ? chosen.mid(1) : chosen) << from << "-" << to;
    }
}

std::string Utf8Lines(size_t lines)
{
    std::string body;
    for (size_t i = 0; i < lines; ++i) {
        body += "\xE8\xA1\x8C " + std::to_string(i) + " \xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80 end\r\n";
    }
    return body;
}

// OneLongLine is 30000 pieces of 6 units, 180000 units without a break, and is the one case to set
// longLines, which leaves out the comparison with LineOf.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ResponseViewReader,
    testing::Values(
        BodyCase{"Ascii", "alpha beta gamma\r\nsecond line here\r\n\r\nfourth\nfifth\rlast", Charset::Utf8},
        BodyCase{"Gb18030Chinese", Repeated("\xD6\xD0\xCE\xC4\xCD\xF8\xD2\xB3 abc\r\n\x95\x32\x82\x36\xB2\xE2\n", 40),
                 Charset::Gb18030},
        BodyCase{"Utf8ChineseAndEmoji", Utf8Lines(30), Charset::Utf8},
        BodyCase{"Big5", Repeated("\xA4\xA4\xA4\xE5 \xC1\x63\xC5\xE9 \x88\x62\r\n", 40), Charset::Big5},
        BodyCase{"ShiftJis", Repeated("\x93\xFA\x96\x7B\x8C\xEA \xB6\xC0\r\n", 40), Charset::ShiftJis},
        BodyCase{"InvalidBytes", Repeated("a\xC0\x80\xE4\xBD\nb\xFF\xED\xA0\x80 \xF0\x9F\x98\r\n", 40), Charset::Utf8},
        BodyCase{"InvalidGb18030", Repeated("\x81\x20x\xFF\x81\x30\x81\n\xD6\xD0\r\n", 40), Charset::Gb18030},
        BodyCase{"MarksAtStartAndInside",
                 "\xEF\xBB\xBFhead\n\xEF\xBB\xBF"
                 "body\r\n\xEF\xBB\xBF",
                 Charset::Utf8},
        BodyCase{"Utf16Le", Repeated(std::string("\x2D\x4E\x3D\xD8\x00\xDE\r\0\n\0", 10), 40), Charset::Utf16Le},
        BodyCase{"ManyMarks", Utf8Lines(6000), Charset::Utf8},
        BodyCase{"OneLongLine", Repeated("\xE4\xB8\xAD\xF0\x9F\x98\x80 w ", 30000), Charset::Utf8, true}),
    [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

struct KeyCase
{
    const char* name;
    std::string body;
    Charset charset;
};

class ResponseViewReaderCaret : public testing::TestWithParam<KeyCase>
{ };

// After each key and the drag, the reader's caret and selection are the view's bytes counted in units.
TEST_P(ResponseViewReaderCaret, FollowsKeysAndTheMouseInUnits)
{
    const KeyCase& c = GetParam();
    Shown shown(c.body, c.charset);
    ASSERT_NE(shown.reader, nullptr);
    QAccessibleTextInterface& reader = *shown.reader;
    // A failed ASSERT returns from this lambda only, so the later steps still run and report under
    // their own step name.
    const auto check = [&](const char* step) {
        const ByteRange chosen = shown.view.selection();
        ASSERT_EQ(reader.cursorPosition(), shown.unitsBefore(shown.view.caret())) << step;
        // An empty selection has to be reported as no selection, not as one of length zero.
        if (chosen.from == chosen.to) {
            EXPECT_EQ(reader.selectionCount(), 0) << step;
            return;
        }
        int start = -1;
        int end = -1;
        reader.selection(0, &start, &end);
        EXPECT_EQ(start, shown.unitsBefore(chosen.from)) << step;
        EXPECT_EQ(end, shown.unitsBefore(chosen.to)) << step;
        // Holds only while the selection fits in one text() call. The largest is the whole of
        // Utf8ManyMarks after Ctrl+Shift+Home: 3000 lines of 13 units and 10890 digits, 49890
        // units.
        EXPECT_EQ(reader.text(start, end), shown.copied()) << step;
    };
    // In the Utf8 body six steps end at unit 6, byte 12, right before the emoji. The first
    // Shift+Right then has to take both units of the pair, and the five together select units 6 to
    // 12.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(&shown.view, Qt::Key_Right);
        check("Right");
    }
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(&shown.view, Qt::Key_Right, Qt::ShiftModifier);
        check("Shift+Right");
    }
    QTest::keyClick(&shown.view, Qt::Key_Down, Qt::ShiftModifier);
    check("Shift+Down");
    QTest::keyClick(&shown.view, Qt::Key_Left, Qt::ShiftModifier);
    check("Shift+Left");
    QTest::keyClick(&shown.view, Qt::Key_End, Qt::ControlModifier);
    check("Ctrl+End");
    EXPECT_EQ(reader.cursorPosition(), reader.characterCount());
    QTest::keyClick(&shown.view, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    check("Ctrl+Shift+Home");

    // One byte past the LF starts the second line, and three more pass the three-byte character
    // that opens it in the Utf8 bodies.
    const QPoint from = shown.pointOf(shown.body.find('\n') + 4);
    // Takes the last match that starts at byte 200 or before and goes past its four bytes. This
    // keeps the drag's end near its start: for an end out of sight pointOf would have to scroll,
    // and `from` would then point at other text.
    const QPoint to = shown.pointOf(shown.body.rfind("\xF0\x9F\x98\x80", 200) + 4);
    QTest::mousePress(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // A move has no button of its own but lists the left one as held, which is what marks it as
    // part of a drag.
    QMouseEvent move(QEvent::MouseMove, to, shown.view.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(shown.view.viewport(), &move);
    QTest::mouseRelease(shown.view.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    check("drag");
}

INSTANTIATE_TEST_SUITE_P(Bodies, ResponseViewReaderCaret,
                         testing::Values(KeyCase{"Utf8", Utf8Lines(20), Charset::Utf8},
                                         KeyCase{"Utf8ManyMarks", Utf8Lines(3000), Charset::Utf8},
                                         KeyCase{"ShiftJisKatakana",
                                                 Repeated("\xB6\xC0\xB6\xC5\x93\xFA\x96\x7B \xF0\x9F\x98\x80\r\n", 20),
                                                 Charset::ShiftJis},
                                         KeyCase{"Gb18030",
                                                 Repeated("\xD6\xD0\xCE\xC4 \x95\x32\x82\x36 abc\xF0\x9F\x98\x80"
                                                          "\xD6\xD0\r\n",
                                                          20),
                                                 Charset::Gb18030}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(ResponseViewReader, FindsWordsCharactersAndTheLinesAround)
{
    // In units, "alpha beta" is 0 to 9, CR 10, LF 11, 中 12, the emoji 13 and 14, the space 15,
    // gamma 16 to 20, LF 21 and "last" 22 to 25, so the count is 26.
    Shown shown("alpha beta\r\n\xE4\xB8\xAD\xF0\x9F\x98\x80 gamma\nlast", Charset::Utf8);
    ASSERT_NE(shown.reader, nullptr);
    QAccessibleTextInterface& reader = *shown.reader;
    const struct
    {
        int offset;
        QAccessible::TextBoundaryType type;
        QString text;
        int start;
    } cases[] = {
        {2, QAccessible::WordBoundary, QStringLiteral("alpha"), 0},
        {5, QAccessible::WordBoundary, QStringLiteral(" "), 5},
        {9, QAccessible::WordBoundary, QStringLiteral("beta"), 6},
        {16, QAccessible::WordBoundary, QStringLiteral("gamma"), 16},
        {13, QAccessible::CharBoundary, QStringLiteral("😀"), 13},
        {14, QAccessible::CharBoundary, QStringLiteral("😀"), 13},
        {12, QAccessible::CharBoundary, QStringLiteral("中"), 12},
        {14, QAccessible::LineBoundary, QStringLiteral("中😀 gamma"), 12},
        {10, QAccessible::LineBoundary, QStringLiteral("alpha beta"), 0},
    };
    for (const auto& c : cases) {
        int start = -1;
        int end = -1;
        EXPECT_EQ(reader.textAtOffset(c.offset, c.type, &start, &end), c.text) << c.offset;
        EXPECT_EQ(start, c.start) << c.offset;
        // The end is exclusive. Offsets 13 and 14 are the two halves of the emoji, and both have
        // to give the range 13 to 15.
        EXPECT_EQ(end, c.start + c.text.size()) << c.offset;
    }
    int start = -1;
    int end = -1;
    EXPECT_EQ(reader.textAfterOffset(3, QAccessible::LineBoundary, &start, &end), QStringLiteral("中😀 gamma"));
    EXPECT_EQ(reader.textAfterOffset(14, QAccessible::LineBoundary, &start, &end), QStringLiteral("last"));
    EXPECT_EQ(start, 22);
    EXPECT_EQ(reader.textBeforeOffset(23, QAccessible::LineBoundary, &start, &end), QStringLiteral("中😀 gamma"));
    EXPECT_EQ(reader.textBeforeOffset(14, QAccessible::CharBoundary, &start, &end), QStringLiteral("中"));
    EXPECT_EQ(reader.textAfterOffset(12, QAccessible::CharBoundary, &start, &end), QStringLiteral("😀"));
    // Offset 24 lies in the last line, so nothing comes after it: the text is empty and the start
    // is the end of the body, 26.
    EXPECT_EQ(reader.textAfterOffset(24, QAccessible::LineBoundary, &start, &end), QString());
    EXPECT_EQ(start, reader.characterCount());
}

} // namespace
