// TFrmHeader (forms/untFrmHeader.cpp), the header editor.
#include "ClipboardStates.h"
#include "FakeMessages.h"
#include "HeaderTableRows.h"
#include "TempExecutable.h"

#include "app/untFrmMain.h"
#include "forms/untFrmHeader.h"
#include "platform/AppPaths.h"
#include "support/TempDir.h"
#include "util/AnsiCodePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Drives the header editor against a real main window. A test fills the header table, opens an
// editor to add a row or edit one, works its controls, and then reads back the table, the messages
// shown and whether the editor was released. The table is the state that editor and main window
// share, so some tests change it while an editor is open. The controls hold Unicode text and the
// table holds bytes in the ANSI code page, which is why expected rows with Chinese text go through
// Utf8ToAnsi.
const QStringList kContentTypes = {
    QStringLiteral("application/x-www-form-urlencoded"),
    QStringLiteral("multipart/form-data"),
    QStringLiteral("application/json"),
    QStringLiteral("application/xml"),
    QStringLiteral("application/octet-stream"),
    QStringLiteral("text/html"),
    QStringLiteral("text/plain"),
    QStringLiteral("text/xml"),
};

QStringList Items(const QComboBox& box)
{
    // Copies the texts in box order, so that one comparison covers content, order and count.
    QStringList items;
    for (int i = 0; i < box.count(); ++i) {
        items << box.itemText(i);
    }
    return items;
}

class HeaderEditor : public testing::Test
{
protected:
    void addRows(const Rows& rows) { AppendRows(main, rows); }

    Rows rows() const { return RowsOf(main); }

    // As the add command prepares it.
    TFrmHeader* openAdd()
    {
        // Caption and button text are set here because the test bypasses the main window's
        // command; in edit mode EditItem sets both.
        auto* editor = new TFrmHeader(*mainWindow().lvwHeaders());
        editor->setWindowTitle(QStringLiteral("添加头部字段"));
        editor->btnEdit->setText(QStringLiteral("添加"));
        editor->show();
        return editor;
    }

    TFrmHeader* openEdit(int row)
    {
        auto* editor = new TFrmHeader(*mainWindow().lvwHeaders());
        // The row is a position from 0 at the time of opening; later changes to the table may move
        // the row, which the tests below rely on.
        editor->EditItem(row);
        editor->show();
        return editor;
    }

    // A closed editor is released at once; its deletion is posted.
    static bool released(const QPointer<TFrmHeader>& editor)
    {
        // Without an event loop running, a posted deletion would stay pending, so it is delivered
        // here for whatever objects wait for it. The QPointer turns null once its editor is
        // destroyed, so it has to be taken before the editor closes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return editor.isNull();
    }

    // The order of these three members matters: the temporary program path is set before the main
    // window is built, and reset only after the window is destroyed, since members go in reverse
    // order.
    FakeMessages messages;
    TempExecutable executable;
    TFrmMain main;

    // Wraps the same main window anew on each call, so callers need not keep the result.
    MainWindowPage mainWindow() const { return MainWindowPage(main); }
};

struct SuggestionCase
{
    // Becomes the end of the test's name, so it must be unique in its suite and hold only letters,
    // digits and underscores.
    const char* name;
    QString typed;
    QStringList suggestions; // empty: the list stays hidden
};

class HeaderEditorSuggestions : public HeaderEditor, public testing::WithParamInterface<SuggestionCase>
{ };

TEST_P(HeaderEditorSuggestions, FollowTheTypedName)
{
    TFrmHeader* editor = openAdd();
    // Start from a shown list, so that hiding it is seen too.
    QTest::keyClicks(editor->edtHeaderName, QStringLiteral("User-Agent"));
    ASSERT_TRUE(editor->cbbHeaderOptions->isVisible());
    // Clearing and inserting puts the text in as a whole, without passing through its prefixes.
    // For the empty case the insert adds nothing, so clearing alone has to hide the list.
    editor->edtHeaderName->clear();
    editor->edtHeaderName->insert(GetParam().typed);

    EXPECT_EQ(editor->cbbHeaderOptions->isVisible(), !GetParam().suggestions.isEmpty());
    EXPECT_EQ(Items(*editor->cbbHeaderOptions), GetParam().suggestions);
    // No entry is preselected: the list offers values but has chosen none.
    EXPECT_EQ(editor->cbbHeaderOptions->currentIndex(), -1);
    EXPECT_EQ(editor->edtHeaderName->text(), GetParam().typed) << "typing changes nothing else";
}

// The name has to match as a whole, with letter case ignored: "CONTENT-TYPE" gets the list, while
// "User", a mere start of "User-Agent", and "Content-Type " with its blank get none.
INSTANTIATE_TEST_SUITE_P(Names, HeaderEditorSuggestions,
                         testing::Values(SuggestionCase{"lower", QStringLiteral("content-type"), kContentTypes},
                                         SuggestionCase{"upper", QStringLiteral("CONTENT-TYPE"), kContentTypes},
                                         SuggestionCase{"mixed", QStringLiteral("Content-Type"), kContentTypes},
                                         SuggestionCase{"trailing_blank", QStringLiteral("Content-Type "), {}},
                                         SuggestionCase{"no_suggestions", QStringLiteral("Accept"), {}},
                                         SuggestionCase{"prefix_only", QStringLiteral("User"), {}},
                                         SuggestionCase{"chinese", QStringLiteral("内容类型"), {}},
                                         SuggestionCase{"empty_names_nothing", QString(), {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeaderEditor, UserAgentHasTwelveSuggestionsInResourceOrder)
{
    TFrmHeader* editor = openAdd();
    // Typed in lower case, so this list too is found whatever the case of the name.
    QTest::keyClicks(editor->edtHeaderName, QStringLiteral("user-agent"));
    const QStringList items = Items(*editor->cbbHeaderOptions);
    ASSERT_EQ(items.size(), 12);
    EXPECT_TRUE(items.front().startsWith(QStringLiteral("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Win64")));
    EXPECT_EQ(items.back(), QStringLiteral("Opera/9.80 (Windows NT 6.1; U; zh-cn) Presto/2.9.168 Version/11.50"));
}

TEST_F(HeaderEditor, PickingASuggestionReplacesTheWholeValue)
{
    TFrmHeader* editor = openAdd();
    editor->mmoHeaderValue->setPlainText(QStringLiteral("old\nvalue"));
    QTest::keyClicks(editor->edtHeaderName, QStringLiteral("Content-Type"));
    // The signal is emitted by hand, which does not move the box's own current index, so the value
    // must come from the index the signal carries. Counted from 0, entry 2 of the content types is
    // application/json.
    emit editor->cbbHeaderOptions->activated(2);
    EXPECT_EQ(editor->mmoHeaderValue->toPlainText(), QStringLiteral("application/json"));
}

TEST_F(HeaderEditor, CataloguePickFollowsTheLowerCaseBox)
{
    TFrmHeader* editor = openAdd();
    // The position is looked up by name and then pinned to 6 of 16, so a catalogue that is
    // reordered or changes length fails here and not in the picks below.
    const int contentType = editor->cbbHeaderNames->findText(QStringLiteral("Content-Type"));
    ASSERT_EQ(editor->cbbHeaderNames->count(), 16);
    ASSERT_EQ(contentType, 6);

    emit editor->cbbHeaderNames->activated(contentType);
    EXPECT_EQ(editor->edtHeaderName->text(), QStringLiteral("Content-Type"));

    // Ticking folds the name already in the box at once; the picks that follow are folded as they
    // arrive.
    editor->chkHeaderLowerCase->click();
    EXPECT_EQ(editor->edtHeaderName->text(), QStringLiteral("content-type"));
    emit editor->cbbHeaderNames->activated(editor->cbbHeaderNames->findText(QStringLiteral("X-Requested-With")));
    EXPECT_EQ(editor->edtHeaderName->text(), QStringLiteral("x-requested-with"));
    emit editor->cbbHeaderNames->activated(contentType);
    EXPECT_EQ(editor->edtHeaderName->text(), QStringLiteral("content-type"));
    // The suggestions follow a name that came from the catalogue just as they follow a typed one.
    EXPECT_EQ(Items(*editor->cbbHeaderOptions), kContentTypes);

    editor->chkHeaderLowerCase->click();
    EXPECT_FALSE(editor->chkHeaderLowerCase->isChecked());
    EXPECT_EQ(editor->edtHeaderName->text(), QStringLiteral("content-type")) << "unticking keeps the lower case";
}

TEST_F(HeaderEditor, LowerCaseFoldsOnlyLatinCapitals)
{
    TFrmHeader* editor = openAdd();
    // 癆 is 0xB0 0x41 in GBK: its second byte looks like "A" and must not be folded.
    const QString name = QStringLiteral("X-癆ÄB");
    editor->edtHeaderName->setText(name);
    editor->chkHeaderLowerCase->click();
    // X and B are folded. Ä is a capital too, but lies outside A to Z and stays as it is.
    EXPECT_EQ(editor->edtHeaderName->text(), QStringLiteral("x-癆Äb"));
}

TEST_F(HeaderEditor, ValueBoxTakesPastedLineBreaksButNotEnter)
{
    TFrmHeader* editor = openAdd();
    QApplication::clipboard()->setText(QStringLiteral("first\nsecond"));
    editor->mmoHeaderValue->setFocus();
    QTest::keyClicks(editor->mmoHeaderValue, QStringLiteral("a"));
    // Return and the keypad's Enter are different keys in Qt, so each is tried.
    QTest::keyClick(editor->mmoHeaderValue, Qt::Key_Return);
    QTest::keyClick(editor->mmoHeaderValue, Qt::Key_Enter);
    EXPECT_EQ(editor->mmoHeaderValue->toPlainText(), QStringLiteral("a"));

    // The paste lands behind the typed "a", and its line break reaches the table as a plain line
    // feed: "afirst\nsecond".
    editor->mmoHeaderValue->paste();
    editor->edtHeaderName->setText(QStringLiteral("X-Lines"));
    editor->btnEdit->click();
    EXPECT_EQ(rows(), (Rows{{"X-Lines", "afirst\nsecond"}}));
}

struct QuickPasteCase
{
    const char* name;
    Clip clip;
    QString expected;
};

class HeaderEditorQuickPaste : public HeaderEditor, public testing::WithParamInterface<QuickPasteCase>
{ };

TEST_P(HeaderEditorQuickPaste, ReplacesTheWholeValueByTheClipboardsText)
{
    TFrmHeader* editor = openAdd();
    editor->mmoHeaderValue->setPlainText(QStringLiteral("old value"));
    PutOnClipboard(GetParam().clip, QStringLiteral("粘贴的值"));
    // A scrolling text box receives its mouse events through the viewport, so the double click has
    // to be sent there.
    QTest::mouseDClick(editor->mmoHeaderValue->viewport(), Qt::LeftButton);
    EXPECT_EQ(editor->mmoHeaderValue->toPlainText(), GetParam().expected);
    EXPECT_TRUE(messages.errors.isEmpty());
}

// A clipboard without text counts as empty text: the old value is replaced by nothing in these
// three cases, and no error is shown.
INSTANTIATE_TEST_SUITE_P(Clipboards, HeaderEditorQuickPaste,
                         testing::Values(QuickPasteCase{"Text", Clip::Text, QStringLiteral("粘贴的值")},
                                         QuickPasteCase{"Nothing", Clip::Nothing, QString()},
                                         QuickPasteCase{"NoOwner", Clip::NoOwner, QString()},
                                         QuickPasteCase{"ImageOnly", Clip::ImageOnly, QString()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeaderEditor, KeyboardPasteFromAClipboardWithoutOwnerKeepsTheValue)
{
    TFrmHeader* editor = openAdd();
    editor->mmoHeaderValue->setPlainText(QStringLiteral("typed"));
    editor->mmoHeaderValue->moveCursor(QTextCursor::End);
    // The same clipboard state empties the value on a double click; the ordinary paste key inserts
    // at the cursor and here has nothing to insert.
    PutOnClipboard(Clip::NoOwner);
    editor->mmoHeaderValue->setFocus();
    QTest::keyClick(editor->mmoHeaderValue, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->mmoHeaderValue->toPlainText(), QStringLiteral("typed"));
}

TEST_F(HeaderEditor, AddModeRefusesAnEmptyNameAndStaysOpen)
{
    QPointer<TFrmHeader> editor = openAdd();
    editor->mmoHeaderValue->setPlainText(QStringLiteral("v"));
    editor->btnEdit->click();
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("字段名不能为空")});
    // The check delivers pending deletions first, so an editor that had closed itself would be
    // caught here.
    EXPECT_FALSE(released(editor));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(rows().empty());
}

TEST_F(HeaderEditor, AddModeAddsNameAndValueUntrimmedAndCloses)
{
    QPointer<TFrmHeader> editor = openAdd();
    // A single blank is not an empty name, so it passes the check that refused the empty one, and
    // it is stored as it stands.
    editor->edtHeaderName->setText(QStringLiteral(" "));
    editor->mmoHeaderValue->setPlainText(QStringLiteral(" 值 "));
    editor->btnEdit->click();
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(rows(), (Rows{{" ", Utf8ToAnsi(" 值 ")}}));
    EXPECT_TRUE(released(editor));
}

TEST_F(HeaderEditor, AddModeWithAPresentNameShowsAddHeadersMessageAndCloses)
{
    addRows({{"cookie", "a=1"}});
    QPointer<TFrmHeader> editor = openAdd();
    editor->edtHeaderName->setText(QStringLiteral("Cookie"));
    editor->btnEdit->click();
    // Names are compared without regard to case, so "Cookie" collides with "cookie". The message
    // quotes the name as typed, the present row keeps its own spelling and value, and the editor
    // closes, unlike after an empty name.
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("字段 Cookie 已存在")});
    EXPECT_EQ(rows(), (Rows{{"cookie", "a=1"}}));
    EXPECT_TRUE(released(editor));
}

TEST_F(HeaderEditor, CancelAndTheFrameCloseWithoutChanges)
{
    addRows({{"Accept", "*/*"}});
    QPointer<TFrmHeader> cancelled = openEdit(0);
    cancelled->mmoHeaderValue->setPlainText(QStringLiteral("text/html"));
    cancelled->btnCancle->click();
    QPointer<TFrmHeader> closed = openAdd();
    closed->edtHeaderName->setText(QStringLiteral("Dnt"));
    closed->close();
    // Both editors were closed before this line, so the first check already delivers both
    // deletions.
    EXPECT_TRUE(released(cancelled));
    EXPECT_TRUE(released(closed));
    EXPECT_EQ(rows(), (Rows{{"Accept", "*/*"}}));
}

TEST_F(HeaderEditor, EditModeShowsTheRowWithItsSuggestions)
{
    addRows({{"Accept", "*/*"}, {"User-Agent", "agent"}});
    TFrmHeader* editor = openEdit(1);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("头部字段编辑"));
    EXPECT_EQ(editor->btnEdit->text(), QStringLiteral("修改"));
    EXPECT_EQ(editor->edtHeaderName->text(), QStringLiteral("User-Agent"));
    EXPECT_EQ(editor->mmoHeaderValue->toPlainText(), QStringLiteral("agent"));
    // In edit mode the name cannot be typed over; the lower case box stays usable and is the way
    // left to change it.
    EXPECT_FALSE(editor->edtHeaderName->isEnabled());
    EXPECT_FALSE(editor->cbbHeaderNames->isVisible());
    EXPECT_TRUE(editor->chkHeaderLowerCase->isEnabled());
    EXPECT_TRUE(editor->cbbHeaderOptions->isVisible());
    EXPECT_EQ(editor->cbbHeaderOptions->count(), 12);
    EXPECT_EQ(editor->cbbHeaderOptions->y(), 72) << "beside the value label";
}

TEST_F(HeaderEditor, EditModeWritesTheRowInItsPlace)
{
    addRows({{"Accept", "*/*"}, {"Content-Type", "text/html"}, {"Dnt", "1"}});
    QPointer<TFrmHeader> editor = openEdit(1);
    editor->chkHeaderLowerCase->click();
    editor->mmoHeaderValue->setPlainText(QStringLiteral(" 新值 "));
    editor->btnEdit->click();
    // The row keeps its place between its neighbours, and the blanks around the value are kept as
    // in add mode.
    EXPECT_EQ(rows(), (Rows{{"Accept", "*/*"}, {"content-type", Utf8ToAnsi(" 新值 ")}, {"Dnt", "1"}}));
    EXPECT_TRUE(released(editor));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(HeaderEditor, EditKeepsTheExactBytesOfWhatTheUserLeftAlone)
{
    // A byte the code page cannot show, and a line break the value box would rewrite.
    const Rows restored{{"X-\xFF", "a\r\nb"}, {"Dnt", "1\r2"}};
    addRows(restored);
    // Confirms without touching anything. The value box gives its line breaks back as a line feed,
    // so writing back its text would turn "a\r\nb" into "a\nb"; the row must keep its original
    // bytes instead.
    openEdit(0)->btnEdit->click();
    EXPECT_EQ(rows(), restored);

    TFrmHeader* editor = openEdit(1);
    editor->mmoHeaderValue->setPlainText(QStringLiteral("0"));
    editor->btnEdit->click();
    // Only the changed value is written anew; the row edited before still has its exact bytes.
    EXPECT_EQ(rows(), (Rows{restored[0], {"Dnt", "0"}}));
}

TEST_F(HeaderEditor, EditFollowsItsRowWhenRowsBeforeItGo)
{
    addRows({{"Accept", "*/*"}, {"Dnt", "1"}, {"Referer", "r"}});
    TFrmHeader* editor = openEdit(2);
    // Taking an item out of the tree hands it to the caller, hence the delete. Referer moves from
    // position 2 to 1, and Origin then takes position 2, so an editor that remembered the number
    // would overwrite Origin.
    delete mainWindow().lvwHeaders()->takeTopLevelItem(0);
    mainWindow().lvwHeaders()->AddHeader("Origin", "o");
    editor->mmoHeaderValue->setPlainText(QStringLiteral("changed"));
    editor->btnEdit->click();
    EXPECT_EQ(rows(), (Rows{{"Dnt", "1"}, {"Referer", "changed"}, {"Origin", "o"}}));
}

struct LostRowCase
{
    const char* name;
    // Takes the main window as an argument because the cases are made before any fixture exists; a
    // plain function pointer is enough for lambdas that capture nothing.
    void (*loseRow)(TFrmMain& main);
};

class HeaderEditorLostRow : public HeaderEditor, public testing::WithParamInterface<LostRowCase>
{ };

TEST_P(HeaderEditorLostRow, ConfirmWritesNothingAndSaysSo)
{
    addRows({{"Accept", "*/*"}, {"Cookie", "a=1"}});
    QPointer<TFrmHeader> editor = openEdit(1);
    GetParam().loseRow(main);
    // The new row fills the gap: after the single deletion Referer stands at position 1, where
    // Cookie was. A write by position would hit it, which the check of its value below would show.
    mainWindow().lvwHeaders()->AddHeader("Referer", "r");
    editor->mmoHeaderValue->setPlainText(QStringLiteral("b=2"));
    editor->btnEdit->click();

    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("字段 Cookie 已不存在，修改未保存")});
    // The lost row is not added again either.
    EXPECT_EQ(mainWindow().findHeader("Cookie"), -1);
    EXPECT_EQ(mainWindow().lvwHeaders()->value(mainWindow().findHeader("Referer")), "r");
    // An assertion and not an expectation, since the lines below use the editor and it must still
    // exist.
    ASSERT_FALSE(released(editor)) << "stays open, so the typed value is not lost";
    EXPECT_EQ(editor->mmoHeaderValue->toPlainText(), QStringLiteral("b=2"));
    editor->btnCancle->click();
    EXPECT_TRUE(released(editor));
}

// Two ways to lose the row: deleting it by name, here in another letter case than the row's
// "Cookie", and clearing the whole table from the menu.
INSTANTIATE_TEST_SUITE_P(
    Ways, HeaderEditorLostRow,
    testing::Values(
        LostRowCase{"deleted", [](TFrmMain& main) { MainWindowPage(main).lvwHeaders()->DeleteHeader("cookie"); }},
        LostRowCase{"cleared", [](TFrmMain& main) { MainWindowPage(main).mniDelReqHeaderClear()->trigger(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeaderEditor, LayoutFollowsTheAnchors)
{
    TFrmHeader* editor = openAdd();
    EXPECT_EQ(editor->font(), main.font());
    EXPECT_EQ(editor->mmoHeaderValue->toolTip(), QStringLiteral("双击快速粘贴"));
    EXPECT_EQ(editor->lblHeaderName->text(), QStringLiteral("头部字段名"));
    EXPECT_EQ(editor->lblHeaderValue->text(), QStringLiteral("头部字段值"));
    EXPECT_EQ(editor->chkHeaderLowerCase->text(), QStringLiteral("字段名小写"));
    EXPECT_EQ(editor->btnCancle->text(), QStringLiteral("返回"));
    EXPECT_FALSE(editor->isModal());
    EXPECT_EQ(editor->focusWidget(), editor->mmoHeaderValue) << "the value box is first in the tab order";
    // Taken before the resize, so the checks below compare against the layout's own start and not
    // against fixed numbers.
    const QRect value = editor->mmoHeaderValue->geometry();
    const QRect cancel = editor->btnCancle->geometry();
    const QRect confirm = editor->btnEdit->geometry();
    const QRect name = editor->edtHeaderName->geometry();

    editor->resize(editor->width() + 100, editor->height() + 50);
    // Delivers layout work that the resize may have posted, so the geometries read next are final.
    QCoreApplication::sendPostedEvents();
    // With 100 more in width and 50 in height, the value box grows by both, the cancel button
    // moves by both, the confirm button moves down only, and the name box stays put.
    EXPECT_EQ(editor->mmoHeaderValue->geometry(), value.adjusted(0, 0, 100, 50));
    EXPECT_EQ(editor->btnCancle->geometry(), cancel.translated(100, 50));
    EXPECT_EQ(editor->btnEdit->geometry(), confirm.translated(0, 50));
    EXPECT_EQ(editor->edtHeaderName->geometry(), name);
    // The suggestion list starts 419 wide and takes up the added width.
    EXPECT_EQ(editor->cbbHeaderOptions->width(), 419 + 100);
}

} // namespace
