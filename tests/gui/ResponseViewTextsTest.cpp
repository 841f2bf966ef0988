// The response view (ui/ResponseView.cpp) reads back and copies exactly the text it was given, whatever its lines;
// its keys and mouse are in ResponseViewTest.cpp and ResponseViewLinesTest.cpp, the window's box in
// ResponseAreaKeyboardTest.cpp.
#include "platform/AnsiQString.h"
#include "ui/ResponseView.h"
#include "ui/SourceText.h"
#include "util/LineIndex.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString Repeat(const QString& piece, qsizetype length)
{
    QString text;
    while (text.size() < length) {
        text += piece;
    }
    text.truncate(length);
    return text;
}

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
    const char* name;
    QString text;
};

std::vector<TextCase> Cases()
{
    const qsizetype piece = LineIndex::kMaxRowBytes;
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

void WaitForIndex(const ResponseView& view)
{
    while (!view.indexComplete()) {
        QApplication::processEvents();
    }
}

class ResponseViewTexts : public testing::TestWithParam<TextCase>
{
protected:
    ResponseViewTexts()
        : utf8(GetParam().text.toStdString())
    {
        view.resize(618, 400);
        view.show();
        view.setBody(std::make_shared<const std::string>(utf8), Charset::Utf8);
        WaitForIndex(view);
    }

    QString copied()
    {
        QGuiApplication::clipboard()->clear();
        view.copy();
        return QGuiApplication::clipboard()->text();
    }

    const std::string utf8;
    ResponseView view;
};

TEST_P(ResponseViewTexts, ReadsBackExactlyTheTextItWasGiven)
{
    const QString& text = GetParam().text;
    const QString read = SourceText(view.source(), 0, view.source().size());
    EXPECT_EQ(read.size(), text.size());
    EXPECT_TRUE(read == text);

    // No row is laid out whole when a line is long: every row stays near the cut length.
    const LineSource& rows = view.source();
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        EXPECT_LE(rows.rowEnd(row) - rows.rowStart(row), LineIndex::kMaxRowBytes + 8) << "row " << row;
    }
}

TEST_P(ResponseViewTexts, CopiesTheSelectionAsItCame)
{
    const QString& text = GetParam().text;
    view.selectAll();
    const QString all = copied();
    EXPECT_EQ(all.size(), text.size());
    EXPECT_TRUE(all == text);

    // From inside the first marker to inside the last, across rows, cuts and line breaks (the markers are ASCII).
    const size_t from = utf8.find(kFrom.toStdString()) + 3;
    const size_t to = utf8.find(kTo.toStdString()) + kTo.size() - 2;
    view.selectRange(from, to);
    const qsizetype textFrom = text.indexOf(kFrom) + 3;
    const qsizetype textTo = text.indexOf(kTo) + kTo.size() - 2;
    EXPECT_TRUE(copied() == text.mid(textFrom, textTo - textFrom));
}

TEST_P(ResponseViewTexts, ClearingOrAnotherTextReadsBackAsGiven)
{
    view.clear();
    EXPECT_EQ(SourceText(view.source(), 0, view.source().size()), QString());
    view.setBody(std::make_shared<const std::string>("short\r\nagain"), Charset::Utf8);
    EXPECT_EQ(SourceText(view.source(), 0, view.source().size()), QStringLiteral("short\r\nagain"));
}

INSTANTIATE_TEST_SUITE_P(Texts, ResponseViewTexts, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Many decoding chunks, invalid bytes, lines cut and kept whole, against the whole text decoded at once.
TEST(ResponseViewTexts, ByteTextIsShownAsItsWholeDecoding)
{
    std::string ansi;
    while (ansi.size() < 3 * (size_t(1) << 20)) {
        ansi += "\xD6\xD0\xCE\xC4 line\r\n<a>\xFF\x81\n";
        if (ansi.size() % 97 == 0) {
            ansi += std::string(20000, 'w') + "\r";
        }
    }
    // One long line with units broken next to the bytes it may be cut after.
    while (ansi.size() < 6 * (size_t(1) << 20)) {
        ansi += "<a>\xD6\xD0\x81\x30\x81>\x81\x30 \x81\r\n\x95\x32\x82\x36/x\xFE";
    }
    ansi += "\x81"; // a code cut off by the end
    ResponseView view;
    view.setBody(std::make_shared<const std::string>(ansi), Charset::Gb18030);
    WaitForIndex(view);
    EXPECT_TRUE(SourceText(view.source(), 0, view.source().size()) == AnsiToQString(ansi));
}

TEST(ResponseViewTexts, ScrollsToAByteAndKeepsTheScrollBarInProportion)
{
    ResponseView view;
    view.resize(618, 400);
    view.show();
    const int lines = 20000;
    const std::string body = Lines(lines, QStringLiteral("\r\n"), QStringLiteral("line %1 of many")).toStdString();
    view.setBody(std::make_shared<const std::string>(body), Charset::Utf8);
    WaitForIndex(view);
    QApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBar()->value(), 0) << "a new text starts at its top";
    EXPECT_GT(view.verticalScrollBar()->maximum(), lines - 100) << "the scroll bar counts lines";

    const std::string found = "line 15000 of";
    const size_t at = body.find(found);
    view.scrollToByte(at);
    view.selectRange(at, at + found.size());
    QApplication::processEvents();
    EXPECT_EQ(view.selectedUtf8(), QByteArray::fromStdString(found));
    EXPECT_TRUE(view.viewport()->rect().contains(view.cursorRect(at).center())) << "scrolled into view";
    const int value = view.verticalScrollBar()->value();
    EXPECT_GT(value, 14000);
    EXPECT_LT(value, 15001);

    view.verticalScrollBar()->setValue(5000);
    QApplication::processEvents();
    const ByteRange top = view.lineAt(view.offsetAt(QPoint(5, 5)));
    EXPECT_EQ(body.substr(top.from, top.to - top.from), "line 5000 of many")
        << "the scroll bar's value is the top line";
}

TEST(ResponseViewTexts, WrapsAtTheViewWidth)
{
    ResponseView view;
    view.resize(618, 400);
    view.show();
    std::string body;
    for (int word = 0; body.size() < 900; ++word) {
        body += "word" + std::to_string(word) + " ";
    }
    view.setBody(std::make_shared<const std::string>(body), Charset::Utf8);
    QApplication::processEvents();
    const QRect first = view.cursorRect(0);
    const QRect last = view.cursorRect(body.size() - 2);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_GT(last.top(), first.top()) << "one line of the body on several lines of the view";
    EXPECT_LT(last.right(), view.viewport()->width());
}

} // namespace
