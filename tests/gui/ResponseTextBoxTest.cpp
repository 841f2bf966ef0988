// ResponseTextBox (app/ResponseTextBox.cpp) is covered here, in ResponseTextBoxLinesTest.cpp and in
// ResponseAreaKeyboardTest.cpp.
#include "app/ResponseTextBox.h"
#include "platform/AnsiQString.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// Checks that a text box which holds its text in small blocks still gives back exactly the text it
// was set, through toPlainText, find, the selection and the clipboard. Cases() builds named texts
// that hold kFrom and kTo once, and the parameterized tests run on them in a box the fixture has
// already shown and filled. The other tests make a box of their own for byte input, for scrolling
// and for the widget's settings. Text sizes and block limits come from kPieceLength and
// kLinesPerBlock, so the cases follow those constants when they change.
QString Repeat(const QString& piece, qsizetype length)
{
    QString text;
    // An empty piece would keep this loop from ending for any positive length, so a caller has to
    // pass at least one unit.
    while (text.size() < length) {
        text += piece;
    }
    // The loop can run past length, and the cut may then fall inside a piece: Repeat("abc", 4)
    // builds "abcabc" and returns "abca".
    text.truncate(length);
    return text;
}

// The break follows the last line too, so two lines with "\n" end in "\n" and an empty line comes
// after them. A word passed in needs a %1 for the line number, which counts from 0.
QString Lines(int count, const QString& lineBreak, const QString& word = QStringLiteral("第%1行 line"))
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += word.arg(i) + lineBreak;
    }
    return text;
}

// Markers the selection tests start and end at; each text holds them once.
const QString kFrom = QStringLiteral("[[from]]");
const QString kTo = QStringLiteral("[[to]]");

struct TextCase
{
    // Becomes the last part of the gtest name, so it has to be unique in the list and made of
    // letters and digits.
    const char* name;
    QString text;
};

std::vector<TextCase> Cases()
{
    const qsizetype piece = ResponseTextBox::kPieceLength;
    // Both lines outgrow a block, which may hold 2 * piece units and its separator: this one with
    // 3 * piece + 17 units, the next with 2 * piece + 1 units and the markers put round it. The
    // box therefore has to cut them where the text has no line break.
    const QString tags = Repeat(QStringLiteral("<div class=\"a\">中文</div>"), 3 * piece + 17);
    const QString noBreakAtAll = Repeat(QStringLiteral("x"), 2 * piece + 1);
    QString surrogates
        = Repeat(QStringLiteral("y"), piece - 1) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("z");
    surrogates += Repeat(QString::fromUtf8("\xF0\x9F\x98\x80"), piece);
    const QString ls(QChar::LineSeparator);
    const QString ps(QChar::ParagraphSeparator);
    return {
        {"Short", QStringLiteral("<p>a") + kFrom + QStringLiteral("</p>\r\n<p>b") + kTo + QStringLiteral("</p>\n")},
        {"CrLfLines", kFrom + Lines(1000, QStringLiteral("\r\n")) + kTo},
        {"LfLines", QStringLiteral("x") + kFrom + Lines(300, QStringLiteral("\n")) + kTo + QStringLiteral("\n")},
        {"CrLines", kFrom + Lines(300, QStringLiteral("\r")) + kTo},
        {"MixedBreaks",
         QStringLiteral("a\nb\r\n\r\nc\rd\n\re") + kFrom + Lines(200, QStringLiteral("\r\n")) + QStringLiteral("\n\r")
             + kTo + QStringLiteral("\r")},
        {"EmptyLinesOnly", QStringLiteral("\r\n\r\n") + kFrom + QStringLiteral("\r\n\r\n\r\n") + kTo},
        {"SeparatorsOfTheText",
         QStringLiteral("a") + ls + QStringLiteral("b") + ps + kFrom + QStringLiteral("c\r\n") + ls + ps + kTo + ls},
        {"LinesJustBelowTheLimit",
         Repeat(QStringLiteral("a"), piece) + kFrom + QStringLiteral("\r\n") + kTo
             + Repeat(QStringLiteral("b"), piece)},
        {"OneLongLineOfTags", kFrom + tags + kTo},
        {"NoBreakOpportunity", kFrom + noBreakAtAll + kTo},
        {"LongLineAmongCrLfLines",
         QStringLiteral("HTTP\r\nfirst\r\n") + kFrom + tags + QStringLiteral("\r\n\r\nlast\rafter cr\n") + kTo},
        {"SurrogatePairsAtTheCut", kFrom + surrogates + kTo},
        {"NonBreakingSpaces", kFrom + Repeat(QString(QChar::Nbsp) + QStringLiteral("w "), 2 * piece) + kTo},
    };
}

class ResponseTextBoxCases : public testing::TestWithParam<TextCase>
{
protected:
    ResponseTextBoxCases()
    {
        box.resize(618, 400);
        box.show();
        // Set only after the box has its size and is shown, and followed by processEvents, so the
        // tests meet a text that is laid out for a real viewport.
        box.setPlainText(GetParam().text);
        QApplication::processEvents();
    }

    QString copied()
    {
        // The clipboard is not cleared before this, so callers make a selection that is not empty
        // first; otherwise an older copy could be read back.
        box.copy();
        return QGuiApplication::clipboard()->text();
    }

    ResponseTextBox box;
};

TEST_P(ResponseTextBoxCases, ReadsBackExactlyTheTextItWasGiven)
{
    const QString& text = GetParam().text;
    const QString read = box.toPlainText();
    EXPECT_EQ(read.size(), text.size());
    // A plain bool keeps two texts of several pieces out of the failure output; the size check
    // before it supplies the numbers.
    EXPECT_TRUE(read == text);

    // Blocks stay small whatever the lines: few lines each, and no long line laid out whole.
    for (QTextBlock block = box.document()->firstBlock(); block.isValid(); block = block.next()) {
        EXPECT_LE(block.text().count(QChar::LineSeparator), ResponseTextBox::kLinesPerBlock);
        // QTextBlock::length counts the block's own separator, hence the 1 added to the two
        // pieces.
        EXPECT_LE(block.length(), 2 * ResponseTextBox::kPieceLength + 1);
    }
}

TEST_P(ResponseTextBoxCases, CopiesTheSelectionAsItCame)
{
    const QString& text = GetParam().text;
    box.selectAll();
    const QString all = copied();
    EXPECT_EQ(all.size(), text.size());
    EXPECT_TRUE(all == text);

    // From inside the first line to inside the last, across blocks, cuts and line breaks.
    box.moveCursor(QTextCursor::Start);
    ASSERT_TRUE(box.find(kFrom));
    // Three units into "[[from]]", so the copy begins with "rom]]"; the end below is two units
    // short of the end of "[[to]]", so it finishes with "[[to".
    const int from = box.textCursor().selectionStart() + 3;
    box.moveCursor(QTextCursor::End);
    ASSERT_TRUE(box.find(kTo, QTextDocument::FindBackward));
    QTextCursor part = box.textCursor();
    const int to = part.selectionEnd() - 2;
    // The first setPosition moves the anchor along with the cursor; the second leaves the anchor
    // there and so spans the range.
    part.setPosition(from);
    part.setPosition(to, QTextCursor::KeepAnchor);
    box.setTextCursor(part);
    // Worked out again in the given text, because document positions may differ from its indexes:
    // a CR LF is two units here but can be a single position in the document.
    const qsizetype textFrom = text.indexOf(kFrom) + 3;
    const qsizetype textTo = text.indexOf(kTo) + kTo.size() - 2;
    EXPECT_TRUE(copied() == text.mid(textFrom, textTo - textFrom));
}

TEST_P(ResponseTextBoxCases, ClearingOrAnotherTextReadsBackAsTheBaseClass)
{
    box.clear();
    EXPECT_EQ(box.toPlainText(), QString());
    // QPlainTextEdit::setPlainText is not virtual, so through this reference the base version runs
    // and the box's own is passed by. toPlainText must then return the document's "\n" and not
    // apply breaks kept from an earlier text.
    static_cast<QPlainTextEdit&>(box).setPlainText(QStringLiteral("set through\r\nthe base class"));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("set through\nthe base class"));
    box.setPlainText(QStringLiteral("short\r\nagain"));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("short\r\nagain"));
}

INSTANTIATE_TEST_SUITE_P(Texts, ResponseTextBoxCases, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Many decoding pieces, invalid bytes, lines cut and kept whole, against the whole text decoded at once.
TEST(ResponseTextBox, ByteTextIsShownAsItsWholeDecoding)
{
    std::string ansi;
    while (ansi.size() < 3 * (size_t(1) << 20)) {
        ansi += "\xD6\xD0\xCE\xC4 line\r\n<a>\xFF\x81\n";
        // A pass adds 17 bytes, so the size first divides by 97 after 97 passes, at 1649 bytes.
        // The 20001 bytes added then leave a remainder of 19, and the next long line comes 16
        // passes later, as 19 + 16 * 17 = 291 = 3 * 97.
        if (ansi.size() % 97 == 0) {
            ansi += std::string(20000, 'w') + "\r";
        }
    }
    // One long line with units broken next to the bytes it may be cut after.
    while (ansi.size() < 6 * (size_t(1) << 20)) {
        ansi += "<a>\xD6\xD0\x81\x30\x81>\x81\x30 \x81\r\n\x95\x32\x82\x36/x\xFE";
    }
    ansi += "\x81"; // a code cut off by the end
    ResponseTextBox box;
    box.setAnsiText(ansi);
    EXPECT_TRUE(box.toPlainText() == AnsiToQString(ansi));
}

TEST(ResponseTextBox, FindsScrollsAndKeepsTheScrollBarInProportion)
{
    ResponseTextBox box;
    box.resize(618, 400);
    box.show();
    const int lines = 20000;
    box.setPlainText(Lines(lines, QStringLiteral("\r\n"), QStringLiteral("line %1 of many")));
    QApplication::processEvents();
    EXPECT_LT(box.blockCount(), lines / 10);
    EXPECT_EQ(box.verticalScrollBar()->value(), 0) << "a new text starts at its top";
    EXPECT_GT(box.verticalScrollBar()->maximum(), lines - 100) << "the scroll bar counts lines, not blocks";

    ASSERT_TRUE(box.find(QStringLiteral("line 15000 of")));
    EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("line 15000 of"));
    QApplication::processEvents();
    EXPECT_TRUE(box.viewport()->rect().contains(box.cursorRect().center())) << "the found text is scrolled into view";
    const int value = box.verticalScrollBar()->value();
    // The found line has index 15000, so the top line can be 15000 at most, and it is less when
    // the match lies further down the viewport.
    EXPECT_GT(value, 14000);
    EXPECT_LT(value, 15001);

    box.verticalScrollBar()->setValue(5000);
    QApplication::processEvents();
    const QTextCursor top = box.cursorForPosition(QPoint(5, 5));
    QTextCursor line = top;
    line.movePosition(QTextCursor::StartOfLine);
    line.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    EXPECT_EQ(line.selectedText(), QStringLiteral("line 5000 of many")) << "the scroll bar's value is the top line";
}

TEST(ResponseTextBox, IsReadOnlyAndWrapsAtTheBoxWidth)
{
    ResponseTextBox box;
    EXPECT_TRUE(box.isReadOnly());
    EXPECT_EQ(box.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(box.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_EQ(box.palette().color(QPalette::Inactive, QPalette::Highlight),
              box.palette().color(QPalette::Active, QPalette::Highlight))
        << "the selection stays visible without the focus";
}

} // namespace
