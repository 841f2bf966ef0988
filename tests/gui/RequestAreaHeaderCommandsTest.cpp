// RequestArea's header table commands (app/RequestAreaHeaderCommands.cpp); its edit boxes are in
// RequestAreaEditBoxTest.cpp.
#include "ClipboardStates.h"
#include "FakeMessages.h"
#include "HeaderTableRows.h"
#include "TempExecutable.h"

#include "app/untFrmMain.h"
#include "forms/untFrmHeader.h"
#include "platform/AppPaths.h"
#include "support/TempDir.h"
#include "ui/HeaderTable.h"
#include "util/AnsiCodePage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Shows the real main window and drives it through its menu actions, keys and mouse. The tests
// then compare the rows of the table, the open editors and the recorded messages.
class HeaderCommands : public testing::Test
{
protected:
    HeaderCommands()
    {
        // The mouse tests need real row positions, hence the wait until the window is on screen.
        // It is an EXPECT because ASSERT cannot be used in a constructor.
        main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    }

    void addRows(const Rows& rows) { AppendRows(main, rows); }

    Rows rows() const { return RowsOf(main); }

    // Finds editors among the main window's children, at any depth and whether visible or not, so
    // a hidden editor still counts until it is destroyed.
    QList<TFrmHeader*> editors() const { return main.findChildren<TFrmHeader*>(); }

    // Rows count from 0. The row has to exist, as topLevelItem returns null beyond the last one.
    void select(int row) { mainWindow().lvwHeaders()->setCurrentItem(mainWindow().lvwHeaders()->topLevelItem(row)); }

    // The point is in viewport coordinates, so clicks must be sent to the list's viewport and not
    // to the list itself.
    QPoint centreOfRow(int row) const
    {
        return mainWindow().lvwHeaders()->visualItemRect(mainWindow().lvwHeaders()->topLevelItem(row)).center();
    }

    // The order of these members matters: messages and executable are built before the main window
    // and destroyed after it, so both are in place for its whole life.
    FakeMessages messages;
    TempExecutable executable;
    TFrmMain main;

    MainWindowPage mainWindow() const { return MainWindowPage(main); }
};

TEST_F(HeaderCommands, PopUpMenuHoldsTheFiveCommands)
{
    // Captions are gathered in menu order and compared as a whole list, so a command that is
    // added, lost or moved fails the test.
    QStringList captions;
    for (const QAction* action : mainWindow().pmLvwHeaders()->actions()) {
        captions << action->text();
        EXPECT_TRUE(action->isEnabled() && action->isVisible());
    }
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("添加"), QStringLiteral("编辑"), QStringLiteral("删除"),
                           QStringLiteral("清空"), QStringLiteral("从剪贴板导入"), QStringLiteral("从cURL命令导入"),
                           QStringLiteral("复制为cURL命令"), QStringLiteral("复制为cURL命令(含代理密码)")}));
}

TEST_F(HeaderCommands, AddOpensEditorsThatDoNotBlock)
{
    // Triggered twice in a row: an editor that blocked would hold the first call, and the second
    // editor would not open.
    mainWindow().mniAddReqHeader()->trigger();
    mainWindow().mniAddReqHeader()->trigger();
    const QList<TFrmHeader*> open = editors();
    ASSERT_EQ(open.size(), 2);
    for (TFrmHeader* editor : open) {
        EXPECT_TRUE(editor->isVisible());
        EXPECT_FALSE(editor->isModal());
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("添加头部字段"));
        EXPECT_EQ(editor->btnEdit->text(), QStringLiteral("添加"));
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The editor opened second is confirmed first. The rows come out as Dnt, then Origin, so the
    // order of confirming decides and not the order of opening.
    open[1]->edtHeaderName->setText(QStringLiteral("Dnt"));
    open[1]->mmoHeaderValue->setPlainText(QStringLiteral("1"));
    open[1]->btnEdit->click();
    open[0]->edtHeaderName->setText(QStringLiteral("Origin"));
    // The value box was left untouched here: a header with an empty value is accepted as a row.
    open[0]->btnEdit->click();
    EXPECT_EQ(rows(), (Rows{{"Dnt", "1"}, {"Origin", ""}}));
}

TEST_F(HeaderCommands, EditOpensAnEditorForTheSelectedRowOnly)
{
    addRows({{"Accept", "*/*"}, {"Referer", "http://h/"}});
    // Rows are there but none is selected, and then the command opens nothing.
    mainWindow().mniEditReqHeader()->trigger();
    EXPECT_TRUE(editors().isEmpty()) << "no row selected";

    // Selects the second row, so an editor that took the first row instead would show Accept and
    // fail.
    select(1);
    mainWindow().mniEditReqHeader()->trigger();
    ASSERT_EQ(editors().size(), 1);
    TFrmHeader* editor = editors().front();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->btnEdit->text(), QStringLiteral("修改"));
    EXPECT_EQ(editor->edtHeaderName->text(), QStringLiteral("Referer"));
    EXPECT_EQ(editor->mmoHeaderValue->toPlainText(), QStringLiteral("http://h/"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(HeaderCommands, DeleteTakesTheSelectedRowWithoutAsking)
{
    addRows({{"Accept", "*/*"}, {"Dnt", "1"}, {"Origin", "o"}});
    mainWindow().mniDelReqHeader()->trigger();
    // The rows were just added, and adding them must not select one, or this delete would already
    // take it.
    EXPECT_EQ(rows().size(), 3u) << "no row selected";

    select(1);
    mainWindow().mniDelReqHeader()->trigger();
    // The middle row was deleted, so both neighbours have to stay and keep their order.
    EXPECT_EQ(rows(), (Rows{{"Accept", "*/*"}, {"Origin", "o"}}));
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(HeaderCommands, ClearTakesEveryRow)
{
    addRows({{"Accept", "*/*"}, {"Dnt", "1"}});
    // One row is selected, yet both must go: clearing does not depend on the selection.
    select(0);
    mainWindow().mniDelReqHeaderClear()->trigger();
    EXPECT_TRUE(rows().empty());
    // Clearing a table that is already empty must be harmless and still ask nothing.
    mainWindow().mniDelReqHeaderClear()->trigger();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(messages.questions.isEmpty());
}

TEST_F(HeaderCommands, DoubleClickOnAnEmptyAreaOpensAnAddEditor)
{
    addRows({{"Accept", "*/*"}});
    // Five pixels above the lower edge of the viewport, in line with the middle of the row. The
    // assertion below makes sure that no row reaches down to that point.
    const QPoint empty(centreOfRow(0).x(), mainWindow().lvwHeaders()->viewport()->height() - 5);
    ASSERT_EQ(mainWindow().lvwHeaders()->itemAt(empty), nullptr);
    QTest::mouseDClick(mainWindow().lvwHeaders()->viewport(), Qt::LeftButton, {}, empty);
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors().front()->btnEdit->text(), QStringLiteral("添加"));
}

TEST_F(HeaderCommands, DoubleClickOnARowOpensItsEditor)
{
    addRows({{"Accept", "*/*"}, {"Cookie", "a=1"}});
    // A single click comes first, as with a real mouse, and then the double-click at the same
    // point. Together they must open one editor, not two.
    QTest::mouseClick(mainWindow().lvwHeaders()->viewport(), Qt::LeftButton, {}, centreOfRow(1));
    QTest::mouseDClick(mainWindow().lvwHeaders()->viewport(), Qt::LeftButton, {}, centreOfRow(1));
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors().front()->btnEdit->text(), QStringLiteral("修改"));
    EXPECT_EQ(editors().front()->edtHeaderName->text(), QStringLiteral("Cookie"));
}

// The parameter is the set of modifier keys held while Delete is pressed.
class HeaderCommandsDeleteKey : public HeaderCommands, public testing::WithParamInterface<Qt::KeyboardModifiers>
{ };

TEST_P(HeaderCommandsDeleteKey, DeletesTheSelectedRowWhateverShiftKeysAreHeld)
{
    addRows({{"Accept", "*/*"}, {"Dnt", "1"}});
    mainWindow().lvwHeaders()->setFocus();
    select(0);
    QTest::keyClick(mainWindow().lvwHeaders(), Qt::Key_Delete, GetParam());
    EXPECT_EQ(rows(), (Rows{{"Dnt", "1"}}));
    // The first press removed Accept and left no row selected, so this one finds nothing to
    // delete. If the selection moved on to Dnt, holding the key down would empty the table.
    QTest::keyClick(mainWindow().lvwHeaders(), Qt::Key_Delete, GetParam());
    EXPECT_EQ(rows(), (Rows{{"Dnt", "1"}})) << "the next row is not selected by the deletion";
}

// Besides no modifier and each of the three alone, Shift with Ctrl checks that a combination is
// accepted too.
INSTANTIATE_TEST_SUITE_P(Modifiers, HeaderCommandsDeleteKey,
                         testing::Values(Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                         Qt::ShiftModifier | Qt::ControlModifier));

TEST_F(HeaderCommands, OtherKeysKeepTheirEffectInTheList)
{
    addRows({{"Accept", "*/*"}, {"Dnt", "1"}});
    mainWindow().lvwHeaders()->setFocus();
    mainWindow().lvwHeaders()->setCurrentItem(mainWindow().lvwHeaders()->topLevelItem(0));
    // The list must still handle the keys the table's Delete command does not use: Down moves from
    // row 0 to row 1.
    QTest::keyClick(mainWindow().lvwHeaders(), Qt::Key_Down);
    EXPECT_EQ(mainWindow().lvwHeaders()->currentItem(), mainWindow().lvwHeaders()->topLevelItem(1));
    // Backspace is a different key from Delete and must leave both rows, although one is current.
    QTest::keyClick(mainWindow().lvwHeaders(), Qt::Key_Backspace);
    EXPECT_EQ(rows().size(), 2u);
}

// Rows in the table before the import, the clipboard text, and what must be there after it. The
// messages are listed in the order they appear, one for each refused line.
struct ImportCase
{
    const char* name;
    Rows before;
    QString clipboard;
    Rows after;
    QStringList messages;
};

class HeaderCommandsImport : public HeaderCommands, public testing::WithParamInterface<ImportCase>
{ };

TEST_P(HeaderCommandsImport, AddsTheClipboardsHeaderLines)
{
    addRows(GetParam().before);
    // The clipboard has to be filled before the command is triggered, which reads it at that
    // moment.
    QApplication::clipboard()->setText(GetParam().clipboard);
    mainWindow().mniReqHeaderImportFromClipbrd()->trigger();
    EXPECT_EQ(rows(), GetParam().after);
    // Refused lines are reported as ordinary messages, so the list of errors stays empty even in
    // the case with duplicates.
    EXPECT_EQ(messages.messages, GetParam().messages);
    EXPECT_TRUE(messages.errors.isEmpty());
}

// Names are compared without regard to case: COOKIE meets the row cookie, and accept meets the
// Accept imported two lines earlier. The message quotes the spelling from the clipboard. A request
// line such as "GET / HTTP/1.1" gives no row. A leading colon is dropped, so ":method:GET" becomes
// method with GET. After that the first colon splits the line, so "X-名字: a: b" keeps "a: b" as its
// value. Rows hold text in the ANSI code page, hence Utf8ToAnsi in the expected Chinese rows.
INSTANTIATE_TEST_SUITE_P(
    Clipboards, HeaderCommandsImport,
    testing::Values(ImportCase{"two_lines",
                               {},
                               QStringLiteral("Host: localhost\r\nAccept: text/html\r\n"),
                               {{"Host", "localhost"}, {"Accept", "text/html"}},
                               {}},
                    ImportCase{"after_the_rows_there",
                               {{"Cookie", "a=1"}},
                               QStringLiteral("GET / HTTP/1.1\r\nHost: localhost"),
                               {{"Cookie", "a=1"}, {"Host", "localhost"}},
                               {}},
                    ImportCase{"refused_lines_say_so_one_box_each_and_the_import_goes_on",
                               {{"cookie", "a=1"}},
                               QStringLiteral("Accept: a\r\nCOOKIE: b=2\r\naccept: c\r\nDnt: 1"),
                               {{"cookie", "a=1"}, {"Accept", "a"}, {"Dnt", "1"}},
                               {QStringLiteral("字段 COOKIE 已存在"), QStringLiteral("字段 accept 已存在")}},
                    ImportCase{"lines_ended_by_lf_alone",
                               {},
                               QStringLiteral("GET / HTTP/1.1\nHost: localhost\nAccept: text/html\n"),
                               {{"Host", "localhost"}, {"Accept", "text/html"}},
                               {}},
                    ImportCase{"pseudo_headers",
                               {},
                               QStringLiteral(":authority:localhost\r\n:method:GET"),
                               {{"authority", "localhost"}, {"method", "GET"}},
                               {}},
                    ImportCase{"chinese",
                               {},
                               QStringLiteral("自定义: 中文值\r\nX-名字: a: b"),
                               {{Utf8ToAnsi("自定义"), Utf8ToAnsi("中文值")}, {Utf8ToAnsi("X-名字"), "a: b"}},
                               {}},
                    ImportCase{"empty", {{"Dnt", "1"}}, QString(), {{"Dnt", "1"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes the state of the clipboard as its parameter, for the cases that cannot be written as a
// text in ImportCase.
class HeaderCommandsImportWithoutText : public HeaderCommands, public testing::WithParamInterface<Clip>
{ };

TEST_P(HeaderCommandsImportWithoutText, DoesNothing)
{
    PutOnClipboard(GetParam());
    mainWindow().mniReqHeaderImportFromClipbrd()->trigger();
    EXPECT_TRUE(rows().empty());
    // With no text to import the command stays silent: neither a message nor an error tells the
    // user so.
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(messages.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Clipboards, HeaderCommandsImportWithoutText,
                         testing::Values(Clip::Nothing, Clip::NoOwner, Clip::ImageOnly));

} // namespace
