// HeaderTable (ui/HeaderTable.cpp): its operations, run on the main window's table.
#include "gui/HeaderTableRows.h"
#include "gui/MainWindowFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeWidget>

namespace {

class HeaderTableOps : public MainWindowTest
{ };

struct FindCase
{
    const char* name;
    Rows rows;
    std::string wanted;
    int expected;
};

class FindHeaderCases : public HeaderTableOps, public testing::WithParamInterface<FindCase>
{ };

TEST_P(FindHeaderCases, FoldsOnlyTheLettersAToZ)
{
    AppendRows(*window, GetParam().rows);
    EXPECT_EQ(mainWindow().findHeader(GetParam().wanted), GetParam().expected);
}

const FindCase kFinds[] = {
    {"EmptyTable", {}, "Cookie", -1},
    {"LowerFindsCapitalised", {{"Accept", "*/*"}, {"Cookie", "a=1"}}, "cookie", 1},
    {"UpperFindsCapitalised", {{"Cookie", "a=1"}}, "COOKIE", 0},
    {"FirstOfTwoThatDifferInCase", {{"X", "1"}, {"Accept", "a"}, {"accept", "b"}}, "ACCEPT", 1},
    {"Absent", {{"Accept", "a"}}, "Accept-Encoding", -1},
    {"PrefixIsNoMatch", {{"Accept-Encoding", "gzip"}}, "Accept", -1},
    {"BlanksCount", {{" Accept", "a"}}, "Accept", -1},
    {"EmptyNameFindsEmptyRow", {{"A", "1"}, {"", "v"}}, "", 1},
    // 0xC1 and 0xE1 differ like A and a, but only A to Z fold.
    {"HighBytesDoNotFold", {{"X-\xC1", "1"}}, "x-\xE1", -1},
    {"HighBytesMatchExactly", {{"X-\xC1", "1"}}, "x-\xC1", 0},
    {"ChineseName", {{"\xD6\xD0\xCE\xC4", "1"}}, "\xD6\xD0\xCE\xC4", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, FindHeaderCases, testing::ValuesIn(kFinds),
                         [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST_F(HeaderTableOps, AddHeaderRefusesANameThatIsPresentInAnyCase)
{
    AppendRows(*window, {{"Cookie", "a=1"}});
    mainWindow().lvwHeaders()->AddHeader("COOKIE", "b=2");
    EXPECT_EQ(RowsOf(*window), (Rows{{"Cookie", "a=1"}}));
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("字段 COOKIE 已存在")});
}

TEST_F(HeaderTableOps, RefusalIsAPlainBoxWithAnOkButtonCaptionedWithTheTitle)
{
    AppendRows(*window, {{"Cookie", "a=1"}});
    const ShownBox box
        = captureMessageBox([this] { mainWindow().lvwHeaders()->AddHeader("cookie", "b=2"); }, QMessageBox::Ok);
    EXPECT_EQ(box.caption, QStringLiteral("Pollinator"));
    EXPECT_EQ(box.text, QStringLiteral("字段 cookie 已存在"));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
    EXPECT_EQ(box.owner, window.get());
    EXPECT_EQ(RowsOf(*window), (Rows{{"Cookie", "a=1"}}));
}

TEST_F(HeaderTableOps, AddHeaderAppendsAtTheEndExactlyAsGiven)
{
    mainWindow().lvwHeaders()->AddHeader("Accept", "*/*");
    mainWindow().lvwHeaders()->AddHeader(" X-Blanks ", "  v  ");
    mainWindow().lvwHeaders()->AddHeader("", "");
    mainWindow().lvwHeaders()->AddHeader("Referer", "http://\xD6\xD0\xCE\xC4/");
    EXPECT_EQ(RowsOf(*window),
              (Rows{{"Accept", "*/*"}, {" X-Blanks ", "  v  "}, {"", ""}, {"Referer", "http://\xD6\xD0\xCE\xC4/"}}));
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(mainWindow().lvwHeaders()->topLevelItem(3)->text(1), QStringLiteral("http://中文/"));
}

TEST_F(HeaderTableOps, RowsKeepBytesThatTheCodePageCannotShow)
{
    const std::string invalid("\xFF\x80\x81", 3);
    mainWindow().appendHeaderRow("X-Raw" + invalid, "v" + invalid);
    EXPECT_EQ(mainWindow().lvwHeaders()->name(0), "X-Raw" + invalid);
    EXPECT_EQ(mainWindow().lvwHeaders()->value(0), "v" + invalid);
    mainWindow().lvwHeaders()->setValue(0, invalid + "w");
    EXPECT_EQ(mainWindow().lvwHeaders()->value(0), invalid + "w");
    EXPECT_EQ(mainWindow().lvwHeaders()->name(0), "X-Raw" + invalid);
}

struct DeleteCase
{
    const char* name;
    std::string deleted;
    Rows expected;
};

class DeleteHeaderCases : public HeaderTableOps, public testing::WithParamInterface<DeleteCase>
{ };

TEST_P(DeleteHeaderCases, DeletesOnlyTheFirstRowOfThatName)
{
    AppendRows(*window, {{"Accept", "a"}, {"Cookie", "c"}, {"accept", "b"}, {"", "empty"}});
    mainWindow().lvwHeaders()->DeleteHeader(GetParam().deleted);
    EXPECT_EQ(RowsOf(*window), GetParam().expected);
}

const DeleteCase kDeletes[] = {
    {"EmptyNameDoesNothing", "", {{"Accept", "a"}, {"Cookie", "c"}, {"accept", "b"}, {"", "empty"}}},
    {"AbsentDoesNothing", "Referer", {{"Accept", "a"}, {"Cookie", "c"}, {"accept", "b"}, {"", "empty"}}},
    {"FirstMatchOnly", "ACCEPT", {{"Cookie", "c"}, {"accept", "b"}, {"", "empty"}}},
    {"Middle", "cookie", {{"Accept", "a"}, {"accept", "b"}, {"", "empty"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DeleteHeaderCases, testing::ValuesIn(kDeletes),
                         [](const testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

struct BlockCase
{
    const char* name;
    Rows rows;
    std::string expected;
};

class BuildHeaderBlockCases : public HeaderTableOps, public testing::WithParamInterface<BlockCase>
{ };

TEST_P(BuildHeaderBlockCases, TrimmedUsableRowsAsLines)
{
    AppendRows(*window, GetParam().rows);
    const Rows before = RowsOf(*window);
    EXPECT_EQ(mainWindow().lvwHeaders()->BuildHeaderBlock(), GetParam().expected);
    EXPECT_EQ(RowsOf(*window), before) << "the table is not changed";
}

const BlockCase kBlocks[] = {
    {"EmptyTable", {}, ""},
    {"BlankValueLeftOut", {{"Accept", "text/html"}, {"Referer", "  "}}, "Accept: text/html\r\n\r\n"},
    {"TwoRows", {{"Accept", "*/*"}, {"Cookie", "a=1; b=2"}}, "Accept: */*\r\nCookie: a=1; b=2\r\n\r\n"},
    {"ControlCharactersTrimmed", {{"\t X-A \r", "\x01 v w \x1F"}}, "X-A: v w\r\n\r\n"},
    {"NoUsableRows", {{"", "v"}, {"N", ""}, {" ", "\t"}}, ""},
    {"ChineseKept", {{"X-Name", " \xD6\xD0\xCE\xC4 "}}, "X-Name: \xD6\xD0\xCE\xC4\r\n\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BuildHeaderBlockCases, testing::ValuesIn(kBlocks),
                         [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// The table's header measures its captions in the regular face it draws them in, where Qt's own header measures
// them in bold: it must stand as high as Qt's and look the same, in the window's font and in fonts a user picks.
TEST(HeaderTableCaptions, StandAsHighAndLookAsInQtsOwnHeader)
{
    QFont windowFont(QStringLiteral("微软雅黑"));
    windowFont.setPixelSize(13);
    const QFont fonts[] = {windowFont, QFont(QStringLiteral("DejaVu Sans"), 20),
                           QFont(QStringLiteral("Noto Sans CJK SC"), 9), QFont(QStringLiteral("DejaVu Serif"), 31)};
    for (const QFont& font : fonts) {
        HeaderTable table;
        QTreeWidget plain;
        plain.setColumnCount(2);
        plain.setHeaderLabels({QStringLiteral("字段名"), QStringLiteral("字段值")});
        plain.setColumnWidth(0, table.columnWidth(0));
        plain.setRootIsDecorated(false);
        for (QTreeWidget* tree : {static_cast<QTreeWidget*>(&table), &plain}) {
            tree->setFont(font);
            tree->resize(400, 160);
            tree->show();
        }
        QApplication::processEvents();
        const std::string name = font.family().toStdString() + " " + std::to_string(QFontInfo(font).pixelSize());
        EXPECT_EQ(table.header()->sizeHint(), plain.header()->sizeHint()) << name;
        ASSERT_EQ(table.header()->geometry(), plain.header()->geometry()) << name;
        EXPECT_EQ(table.header()->grab().toImage(), plain.header()->grab().toImage()) << name;
    }
}

} // namespace
