// The response view (ui/ResponseView.cpp) is covered here, in ResponseViewTest.cpp and ResponseViewTextsTest.cpp.
// A triple-click and Ctrl+Up/Ctrl+Down work on the lines of the text, as in any text box, although the view cuts
// long lines into several rows.
#include "ui/ResponseView.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kLineCount = 200;
constexpr int kLongLine = 70;
constexpr int kEmptyLine = 130;

// CR LF lines; one line long enough to be cut into rows, one empty, the last without a break.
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

class ResponseViewLines : public testing::Test
{
protected:
    ResponseViewLines()
        : lines(TheLines())
        , text(lines.join(QStringLiteral("\r\n")))
        , utf8(text.toStdString())
    {
        view.resize(618, 460);
        view.show();
        view.setBody(std::make_shared<const std::string>(utf8), Charset::Utf8);
        view.setFocus();
        while (!view.indexComplete()) {
            QApplication::processEvents();
        }
    }

    // Scrolls to just inside `marker` when it is out of sight, and returns its point in the viewport.
    QPoint pointAt(const QString& marker)
    {
        const size_t at = utf8.find(marker.toStdString());
        EXPECT_NE(at, std::string::npos) << marker.toStdString();
        if (view.cursorRect(at + 2).isEmpty()) {
            view.scrollToByte(at + 2);
            QApplication::processEvents();
        }
        const QRect rect = view.cursorRect(at + 2);
        EXPECT_FALSE(rect.isEmpty()) << marker.toStdString();
        return rect.center();
    }
    // Puts the caret just inside `marker`, as a click there does.
    void clickAt(const QString& marker) { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointAt(marker)); }

    // Leaves the button held after the third click.
    void tripleClickAt(QPoint point)
    {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, point);
    }
    void dragTo(QPoint point)
    {
        QMouseEvent move(QEvent::MouseMove, point, view.viewport()->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(&view, key, modifiers); }

    // Copying nothing leaves the clipboard as it was.
    QString copied()
    {
        QGuiApplication::clipboard()->clear();
        view.copy();
        return QGuiApplication::clipboard()->text();
    }
    bool nothingSelected() const { return view.selection().from == view.selection().to; }

    QString linesFrom(int first, int count) const { return lines.mid(first, count).join(QStringLiteral("\r\n")); }

    const QStringList lines;
    const QString text;
    const std::string utf8;
    ResponseView view;
};

TEST_F(ResponseViewLines, TripleClickSelectsTheClickedLineWithoutItsBreak)
{
    struct Click
    {
        int line;
        QString marker;
    };
    // The first and last lines, and the middle of a line cut into rows.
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
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, point);
        EXPECT_TRUE(copied() == lines[click.line]) << "line " << click.line;
    }
}

TEST_F(ResponseViewLines, DraggingOnAfterATripleClickSelectsWholeLines)
{
    const QPoint line10 = pointAt(QStringLiteral("line 10 "));
    const int lineHeight = view.fontMetrics().height();
    const QPoint line12 = line10 + QPoint(0, 2 * lineHeight);
    const QPoint line8 = line10 - QPoint(0, 2 * lineHeight);
    tripleClickAt(line10);
    dragTo(line12);
    EXPECT_TRUE(copied() == linesFrom(10, 3));
    dragTo(line8);
    EXPECT_TRUE(copied() == linesFrom(8, 3));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, line8);

    // A click away from the double-click is an ordinary one.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, line12);
    EXPECT_TRUE(nothingSelected());
}

TEST_F(ResponseViewLines, CtrlDownGoesToTheStartOfTheNextLine)
{
    press(Qt::Key_Home, Qt::ControlModifier);
    // Over the line cut into rows and the empty line, up to the end of the last line.
    for (int moved = 1; moved <= kLineCount; ++moved) {
        press(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        const QString expected = moved < kLineCount ? linesFrom(0, moved) + QStringLiteral("\r\n") : text;
        ASSERT_TRUE(copied() == expected) << "after " << moved << " lines";
    }
    press(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(copied() == text) << "the end stays the end";

    // Without Shift the caret moves alone, to the same place.
    press(Qt::Key_Home, Qt::ControlModifier);
    for (int moved = 0; moved < kLongLine + 1; ++moved) {
        press(Qt::Key_Down, Qt::ControlModifier);
    }
    EXPECT_TRUE(nothingSelected());
    press(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(copied() == linesFrom(kLongLine + 1, kLineCount));
}

TEST_F(ResponseViewLines, CtrlUpGoesToTheStartOfTheLineThenOfTheOneBefore)
{
    // From inside the line cut into rows to its start, not to the start of its row.
    clickAt(QStringLiteral("w2500 "));
    press(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    const QString& longLine = lines[kLongLine];
    EXPECT_TRUE(copied() == longLine.left(longLine.indexOf(QStringLiteral("w2500 ")) + 2));

    press(Qt::Key_End, Qt::ControlModifier);
    for (int moved = 1; moved <= kLineCount; ++moved) {
        press(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(copied() == linesFrom(kLineCount - moved, moved)) << "after " << moved << " lines";
    }
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(view.caret(), 0u);
    EXPECT_TRUE(nothingSelected());
}

} // namespace
