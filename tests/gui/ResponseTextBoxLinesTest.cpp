// ResponseTextBox (app/ResponseTextBox.cpp) is covered here, in ResponseTextBoxTest.cpp and in
// ResponseAreaKeyboardTest.cpp.
// A triple-click and Ctrl+Up/Ctrl+Down work on the lines of the text, as in any text box, although the response
// box keeps many lines in one block and cuts long lines into several.
#include "app/ResponseTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kLineCount = 200;
constexpr int kLongLine = 70;
constexpr int kEmptyLine = 130;

// CR LF lines, more than three blocks' worth; one line long enough to be cut into blocks, one empty, the last
// without a break.
QStringList TheLines()
{
    QStringList lines;
    for (int i = 0; i < kLineCount; ++i) {
        lines << QStringLiteral("line %1 <td>中文</td>").arg(i);
    }
    QString longLine = QStringLiteral("long:");
    for (int word = 0; word < 4000; ++word) {
        longLine += QStringLiteral("w%1 ").arg(word);
    }
    lines[kLongLine] = longLine;
    lines[kEmptyLine].clear();
    return lines;
}

class ResponseTextBoxLines : public testing::Test
{
protected:
    ResponseTextBoxLines()
        : lines(TheLines())
        , text(lines.join(QStringLiteral("\r\n")))
    {
        box.resize(618, 460);
        box.show();
        box.setPlainText(text);
        box.setFocus();
        QApplication::processEvents();
    }

    // Puts the cursor just inside `marker`, scrolled into view, and returns its point in the viewport.
    QPoint pointAt(const QString& marker)
    {
        box.moveCursor(QTextCursor::Start);
        EXPECT_TRUE(box.find(marker)) << marker.toStdString();
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(cursor.selectionStart() + 2);
        box.setTextCursor(cursor);
        box.ensureCursorVisible();
        QApplication::processEvents();
        return box.cursorRect(cursor).center();
    }

    void tripleClickAt(QPoint point)
    {
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, point);
        QTest::mousePress(box.viewport(), Qt::LeftButton, {}, point);
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(&box, key, modifiers); }

    // Copying nothing leaves the clipboard as it was.
    QString copied()
    {
        QGuiApplication::clipboard()->clear();
        box.copy();
        return QGuiApplication::clipboard()->text();
    }

    QString linesFrom(int first, int count) const { return lines.mid(first, count).join(QStringLiteral("\r\n")); }

    const QStringList lines;
    const QString text;
    ResponseTextBox box;
};

TEST_F(ResponseTextBoxLines, TripleClickSelectsTheClickedLineWithoutItsBreak)
{
    struct Click
    {
        int line;
        QString marker;
    };
    // The first and last lines of the text and of blocks, and the middle of a line cut into blocks.
    const Click clicks[] = {
        {0, QStringLiteral("line 0 ")},
        {5, QStringLiteral("line 5 ")},
        {63, QStringLiteral("line 63 ")},
        {64, QStringLiteral("line 64 ")},
        {kLongLine, QStringLiteral("w2500 ")},
        {128, QStringLiteral("line 128 ")},
        {kLineCount - 1, QStringLiteral("line 199 ")},
    };
    for (const Click& click : clicks) {
        const QPoint point = pointAt(click.marker);
        tripleClickAt(point);
        QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, point);
        EXPECT_TRUE(copied() == lines[click.line]) << "line " << click.line;
    }
}

TEST_F(ResponseTextBoxLines, DraggingOnAfterATripleClickSelectsWholeLines)
{
    const QPoint line10 = pointAt(QStringLiteral("line 10 "));
    const QPoint line12 = box.cursorRect(box.textCursor()).center() + QPoint(0, 2 * box.fontMetrics().height());
    const QPoint line8 = box.cursorRect(box.textCursor()).center() - QPoint(0, 2 * box.fontMetrics().height());
    tripleClickAt(line10);
    QTest::mouseMove(box.viewport(), line12);
    EXPECT_TRUE(copied() == linesFrom(10, 3));
    QTest::mouseMove(box.viewport(), line8);
    EXPECT_TRUE(copied() == linesFrom(8, 3));
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, line8);

    // A click away from the double-click is an ordinary one.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, line12);
    EXPECT_FALSE(box.textCursor().hasSelection());
}

TEST_F(ResponseTextBoxLines, CtrlDownGoesToTheStartOfTheNextLine)
{
    box.moveCursor(QTextCursor::Start);
    // Across blocks, over the line cut into blocks and the empty line, up to the end of the last line.
    for (int moved = 1; moved <= kLineCount; ++moved) {
        press(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        const QString expected = moved < kLineCount ? linesFrom(0, moved) + QStringLiteral("\r\n") : text;
        ASSERT_TRUE(copied() == expected) << "after " << moved << " lines";
    }
    press(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(copied() == text) << "the end stays the end";

    // Without Shift the cursor moves alone, to the same place.
    box.moveCursor(QTextCursor::Start);
    for (int moved = 0; moved < kLongLine + 1; ++moved) {
        press(Qt::Key_Down, Qt::ControlModifier);
    }
    EXPECT_FALSE(box.textCursor().hasSelection());
    press(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(copied() == linesFrom(kLongLine + 1, kLineCount));
}

TEST_F(ResponseTextBoxLines, CtrlUpGoesToTheStartOfTheLineThenOfTheOneBefore)
{
    // From inside the line cut into blocks to its start, not to the start of its block.
    pointAt(QStringLiteral("w2500 "));
    press(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    const QString& longLine = lines[kLongLine];
    EXPECT_TRUE(copied() == longLine.left(longLine.indexOf(QStringLiteral("w2500 ")) + 2));

    box.moveCursor(QTextCursor::End);
    for (int moved = 1; moved <= kLineCount; ++moved) {
        press(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(copied() == linesFrom(kLineCount - moved, moved)) << "after " << moved << " lines";
    }
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(box.textCursor().position(), 0);
    EXPECT_FALSE(box.textCursor().hasSelection());
}

} // namespace
