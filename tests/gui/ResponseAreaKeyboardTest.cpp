// The response area's boxes (app/ResponseArea.cpp): the response view mmoHtml (ui/ResponseView.cpp, also covered in
// ResponseViewTest.cpp, ResponseViewTextsTest.cpp and ResponseViewLinesTest.cpp) and the header box.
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

// 300 lines are far more than the box shows, so it has to scroll. The Chinese characters take more
// than one byte each, so byte and character positions drift apart within a line. The last line has
// no break after it.
QString LongText()
{
    QStringList lines;
    for (int i = 0; i < 300; ++i) {
        lines << QStringLiteral("line %1: <td>某个值</td>").arg(i);
    }
    return lines.join(QLatin1Char('\n'));
}

// Positions count characters in the header box and bytes of the code page in the response view; each test compares
// a box with itself.
class ResponseBoxKeyboard : public MainWindowTest, public testing::WithParamInterface<const char*>
{
protected:
    ResponseBoxKeyboard()
    {
        box = window->findChild<QAbstractScrollArea*>(QString::fromLatin1(GetParam()));
        // Just one of view and edit is set, depending on the box under test. The helpers below ask
        // for view first and use edit otherwise.
        view = qobject_cast<ResponseView*>(box);
        edit = qobject_cast<QPlainTextEdit*>(box);
        text = LongText();
        if (view) {
            mainWindow().setResponseBoxText(text);
        } else {
            edit->setPlainText(text);
        }
        box->setFocus();
        // Lets pending layout and focus events run, so that paging and the scroll bar work on the
        // finished layout.
        QApplication::processEvents();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(box, key, modifiers);
    }
    uint64_t position() const { return view ? view->caret() : uint64_t(edit->textCursor().position()); }
    size_t line() const
    {
        return view ? view->source().rowAt(view->caret()) : size_t(edit->textCursor().blockNumber());
    }
    // characterCount includes the final paragraph separator, behind which no cursor can stand,
    // hence the minus one.
    uint64_t endPosition() const
    {
        return view ? view->source().size() : uint64_t(edit->document()->characterCount() - 1);
    }
    // Where the second line starts.
    uint64_t secondLine() const
    {
        return view ? view->source().rowEnd(0) : uint64_t(edit->document()->firstBlock().length());
    }
    uint64_t selectionStart() const
    {
        // Start is the smaller position whichever way the selection was made, so it need not be
        // where the selecting began.
        return view ? view->selection().from : uint64_t(edit->textCursor().selectionStart());
    }
    uint64_t selectionEnd() const { return view ? view->selection().to : uint64_t(edit->textCursor().selectionEnd()); }
    QString selectedText() const
    {
        // QTextCursor gives line breaks in a selection as U+2029 and not as \n, so this compares
        // directly with ordinary text just for selections within one line.
        return view ? QString::fromUtf8(view->selectedUtf8()) : edit->textCursor().selectedText();
    }
    QString shownText() const { return view ? mainWindow().responseText() : edit->toPlainText(); }

    QAbstractScrollArea* box = nullptr;
    ResponseView* view = nullptr;
    QPlainTextEdit* edit = nullptr;
    QString text;
};

TEST_P(ResponseBoxKeyboard, CtrlEndAndCtrlHomeReachBothEnds)
{
    ASSERT_NE(box, nullptr);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(position(), endPosition());
    EXPECT_EQ(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
    // If everything fitted without scrolling, value and maximum would both be 0 and the check
    // above would prove nothing.
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);

    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(position(), 0u);
    EXPECT_EQ(box->verticalScrollBar()->value(), 0);
}

TEST_P(ResponseBoxKeyboard, PageAndArrowKeysMoveTheCursor)
{
    press(Qt::Key_PageDown);
    const size_t afterPage = line();
    EXPECT_GT(afterPage, 3u) << "a page is many lines";
    EXPECT_GT(box->verticalScrollBar()->value(), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(line(), afterPage + 1);
    press(Qt::Key_PageUp);
    press(Qt::Key_PageUp);
    EXPECT_EQ(line(), 0u);

    // Starts from position 0, where the page keys left the cursor. The first characters are plain
    // ASCII, so one step is one position in both boxes.
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    EXPECT_EQ(position(), 2u);
    press(Qt::Key_Left);
    EXPECT_EQ(position(), 1u);
    press(Qt::Key_End);
    // The line break takes one position, so the end of the first line lies one before the start of
    // the second.
    EXPECT_EQ(position(), secondLine() - 1) << "End goes to the end of the line";
}

TEST_P(ResponseBoxKeyboard, ShiftArrowsSelect)
{
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Right, Qt::ShiftModifier);
    }
    EXPECT_EQ(selectedText(), QStringLiteral("line"));
    // Down keeps the column: from column 4 of the first line to column 4 of the second, while the
    // other end stays at 0. Left then takes back one character.
    press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectionStart(), 0u);
    EXPECT_EQ(selectionEnd(), secondLine() + 4);
    press(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(selectionEnd(), secondLine() + 3);
}

TEST_P(ResponseBoxKeyboard, CtrlACtrlCCopiesTheWholeText)
{
    // A text known to be different, so a copy that did nothing cannot pass.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    // Compared inside EXPECT_TRUE, so a failure does not print both long texts.
    EXPECT_TRUE(QGuiApplication::clipboard()->text() == text);
}

TEST_P(ResponseBoxKeyboard, NoKeyChangesTheText)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    // With everything selected, a key that did edit would replace or remove the whole text. The
    // clipboard is filled as well, so that Ctrl+V has something to paste.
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
    // The response view is no QPlainTextEdit and has no such flag to ask, so for it just the
    // unchanged text below counts.
    EXPECT_TRUE(edit == nullptr || edit->isReadOnly());
    EXPECT_TRUE(shownText() == text);
}

// The parameters are the object names looked up in the constructor, and they serve as test names
// too.
INSTANTIATE_TEST_SUITE_P(Boxes, ResponseBoxKeyboard, testing::Values("mmoHtml", "mmoRespHeaders"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
