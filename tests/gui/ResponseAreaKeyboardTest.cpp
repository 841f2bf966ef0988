// The response area's boxes (app/ResponseArea.cpp, app/ResponseTextBox.cpp); ResponseTextBox is also covered in
// ResponseTextBoxTest.cpp and ResponseTextBoxLinesTest.cpp.
// The read-only response boxes are read with the keyboard as any text view: moving, paging,
// selecting and copying, while no key changes their text.
#include "gui/MainWindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

namespace {

QString LongText()
{
    QStringList lines;
    for (int i = 0; i < 300; ++i) {
        lines << QStringLiteral("line %1: <td>某个值</td>").arg(i);
    }
    return lines.join(QLatin1Char('\n'));
}

class ResponseBoxKeyboard : public MainWindowTest, public testing::WithParamInterface<const char*>
{
protected:
    ResponseBoxKeyboard()
    {
        box = window->findChild<QPlainTextEdit*>(QString::fromLatin1(GetParam()));
        text = LongText();
        box->setPlainText(text);
        box->setFocus();
        QApplication::processEvents();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(box, key, modifiers);
    }
    int position() const { return box->textCursor().position(); }
    int line() const { return box->textCursor().blockNumber(); }
    int endPosition() const { return box->document()->characterCount() - 1; }

    QPlainTextEdit* box = nullptr;
    QString text;
};

TEST_P(ResponseBoxKeyboard, CtrlEndAndCtrlHomeReachBothEnds)
{
    ASSERT_NE(box, nullptr);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(position(), endPosition());
    EXPECT_EQ(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);

    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(box->verticalScrollBar()->value(), 0);
}

TEST_P(ResponseBoxKeyboard, PageAndArrowKeysMoveTheCursor)
{
    press(Qt::Key_PageDown);
    const int afterPage = line();
    EXPECT_GT(afterPage, 3) << "a page is many lines";
    EXPECT_GT(box->verticalScrollBar()->value(), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(line(), afterPage + 1);
    press(Qt::Key_PageUp);
    press(Qt::Key_PageUp);
    EXPECT_EQ(line(), 0);

    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(position(), 2);
    press(Qt::Key_Left);
    EXPECT_EQ(position(), 1);
    press(Qt::Key_End);
    EXPECT_EQ(position(), box->document()->firstBlock().length() - 1) << "End goes to the end of the line";
}

TEST_P(ResponseBoxKeyboard, ShiftArrowsSelect)
{
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Right, Qt::ShiftModifier);
    }
    EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("line"));
    press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(box->textCursor().selectionStart(), 0);
    EXPECT_EQ(box->textCursor().selectionEnd(), box->document()->firstBlock().length() + 4);
    press(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(box->textCursor().selectionEnd(), box->document()->firstBlock().length() + 3);
}

TEST_P(ResponseBoxKeyboard, CtrlACtrlCCopiesTheWholeText)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text() == text);
}

TEST_P(ResponseBoxKeyboard, NoKeyChangesTheText)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    press(Qt::Key_A, Qt::ControlModifier);
    for (const auto& [key, modifiers] : std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_X, Qt::NoModifier},
             {Qt::Key_Delete, Qt::NoModifier},
             {Qt::Key_Backspace, Qt::NoModifier},
             {Qt::Key_Return, Qt::NoModifier},
             {Qt::Key_V, Qt::ControlModifier},
             {Qt::Key_X, Qt::ControlModifier},
             {Qt::Key_Z, Qt::ControlModifier},
         }) {
        press(key, modifiers);
    }
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(box->toPlainText() == text);
}

INSTANTIATE_TEST_SUITE_P(Boxes, ResponseBoxKeyboard, testing::Values("mmoHtml", "mmoRespHeaders"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
