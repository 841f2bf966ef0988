#include "app/ResponseTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <gtest/gtest.h>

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

struct TextCase
{
    const char* name;
    QString text;
    bool cut; // whether the box shows the text in pieces
};

// What an ordinary plain text box reads back for the same text: the yardstick for every case.
QString AsPlainBoxReadsIt(const QString& text)
{
    QPlainTextEdit plain;
    plain.setPlainText(text);
    return plain.toPlainText();
}

std::vector<TextCase> Cases()
{
    const qsizetype piece = ResponseTextBox::kPieceLength;
    const QString tags = Repeat(QStringLiteral("<div class=\"a\">中文</div>"), 3 * piece + 17);
    const QString noBreakAtAll = Repeat(QStringLiteral("x"), 2 * piece + 1);
    QString surrogates
        = Repeat(QStringLiteral("y"), piece - 1) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("z");
    surrogates += Repeat(QString::fromUtf8("\xF0\x9F\x98\x80"), piece);
    return {
        {"Short", QStringLiteral("<p>a</p>\r\n<p>b</p>\n"), false},
        {"LinesJustBelowTheLimit",
         Repeat(QStringLiteral("a"), piece) + QStringLiteral("\r\n") + Repeat(QStringLiteral("b"), piece), false},
        {"OneLongLineOfTags", tags, true},
        {"NoBreakOpportunity", noBreakAtAll, true},
        {"LongLineAmongCrLfLines",
         QStringLiteral("HTTP\r\nfirst\r\n") + tags + QStringLiteral("\r\n\r\nlast\rafter cr\n"), true},
        {"SurrogatePairsAtTheCut", surrogates, true},
        {"NonBreakingSpaces", Repeat(QString(QChar::Nbsp) + QStringLiteral("w "), 2 * piece), true},
    };
}

class ResponseTextBoxCases : public testing::TestWithParam<TextCase>
{
protected:
    ResponseTextBoxCases()
    {
        box.resize(618, 400);
        box.show();
        box.setPlainText(GetParam().text);
        QApplication::processEvents();
    }

    ResponseTextBox box;
};

TEST_P(ResponseTextBoxCases, ReadsBackWhatAnOrdinaryBoxWould)
{
    const QString expected = AsPlainBoxReadsIt(GetParam().text);
    const QString read = box.toPlainText();
    EXPECT_EQ(read.size(), expected.size());
    EXPECT_TRUE(read == expected);
    const int ordinaryBlocks = static_cast<int>(expected.count(QLatin1Char('\n'))) + 1;
    EXPECT_EQ(box.blockCount() > ordinaryBlocks, GetParam().cut) << box.blockCount() << " blocks";
}

TEST_P(ResponseTextBoxCases, CopiesTheSelectionWithoutTheCuts)
{
    const QString expected = AsPlainBoxReadsIt(GetParam().text);
    box.selectAll();
    box.copy();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied.size(), expected.size());
    EXPECT_TRUE(copied == expected);

    // A selection that starts inside the first piece and ends in a later one.
    QTextCursor part = box.textCursor();
    const int from = std::min(5, box.document()->characterCount() - 1);
    const int to = std::max(from, box.document()->characterCount() - 3);
    part.setPosition(from);
    part.setPosition(to, QTextCursor::KeepAnchor);
    box.setTextCursor(part);
    box.copy();
    const QString partial = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(expected.contains(partial));
    EXPECT_TRUE(partial.startsWith(expected.mid(from, 3)));
}

TEST_P(ResponseTextBoxCases, ClearingOrAnotherTextDropsTheCuts)
{
    box.clear();
    EXPECT_EQ(box.toPlainText(), QString());
    static_cast<QPlainTextEdit&>(box).setPlainText(QStringLiteral("set through the base class"));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("set through the base class"));
    box.setPlainText(QStringLiteral("short again"));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("short again"));
}

INSTANTIATE_TEST_SUITE_P(Texts, ResponseTextBoxCases, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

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
