// TFrmMain (app/untFrmMain.cpp and its MainWindow*.cpp) is covered across MainWindow*Test.cpp, ResultTypesTest.cpp
// and OfflinePageTest.cpp; this file: the controls, their places and texts, the status panels, tab order and menus.
#include "gui/MainWindowFixture.h"
#include "ui/WebBrowser.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

namespace {

// Checks the main window as it stands after start, without sending a request: names, captions,
// geometry, stacking, focus order and menus. Controls are reached either by object name through
// control(), which also proves their type, or through the fixture's page object. Tests of geometry
// call resizeWindow() first, because it handles the pending events and so lets the layout settle
// before anything is measured. The expected numbers belong together: most follow from the window's
// width, the 265-pixel action bar and the one-pixel splitter handles.
struct ControlText
{
    const char* name;
    const char* text;
};

// Captions of labels, buttons and check boxes, and the tooltips of the two edit boxes.
constexpr ControlText kCaptions[] = {
    {"lblUrl", "网址"},
    {"Label1", "数据"},
    {"lblHeaders", "请\n求\n头"},
    {"btnSaveToFile", "保存到文件"},
    {"btnSendReqest", "获取HTML"},
    {"chkGetRespCookie", "同步Cookie"},
    {"chkUseProxy", "使用代理"},
};

// QAbstractButton covers push buttons and check boxes alike. Any other widget gives an empty
// string, which cannot equal one of the captions in the table.
QString TextOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    return QString();
}

class MainWindowLayout : public MainWindowTest
{
protected:
    // The search goes through all descendants and needs both name and type to match, so a control
    // of another class counts as not found. The check does not stop the test: the null is
    // returned, and a caller that goes on to use the pointer needs an ASSERT of its own.
    template <typename T>
    T* control(const char* name) const
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Actions are no widgets, but findChild() works on any QObject, so they are found by name in
    // the same way.
    QAction* action(const char* name) const { return control<QAction>(name); }
    void resizeWindow(int width, int height) const
    {
        window->resize(width, height);
        // A resize only takes full effect once its events are handled; geometry read before that
        // could still be the old one.
        QApplication::processEvents();
    }
};

TEST_F(MainWindowLayout, ControlsCarryTheirNamesKindsAndTexts)
{
    for (const ControlText& caption : kCaptions) {
        const QWidget* widget = control<QWidget>(caption.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(TextOf(widget), QString::fromUtf8(caption.text)) << caption.name;
    }
    EXPECT_EQ(control<QLineEdit>("edtUrl")->toolTip(), QStringLiteral("双击粘贴,按回车发送请求"));
    EXPECT_EQ(control<QLineEdit>("edtData")->toolTip(), QStringLiteral("Post Data,要发送的数据，双击粘贴/清空"));
    EXPECT_NE(control<QGroupBox>("grpBtns"), nullptr);
    EXPECT_NE(control<QSplitter>("splVertical"), nullptr);
    EXPECT_NE(control<QSplitter>("splBLR"), nullptr);
    EXPECT_NE(control<ResponseView>("mmoHtml"), nullptr);
    EXPECT_NE(control<QPlainTextEdit>("mmoRespHeaders"), nullptr);
    // A plain widget holds the browser control's place until the first page loads the browser plugin.
    EXPECT_NE(control<QWidget>("wb1"), nullptr);
    // Asks by class name through Qt's meta-object, so the test needs no cast to the type.
    EXPECT_TRUE(mainWindow().wb1()->inherits("BrowserControl"));
    EXPECT_NE(control<StatusBarPanels>("StatusBar1"), nullptr);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Http测试工具 Pollinator v")));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("   by ")));
}

TEST_F(MainWindowLayout, DropDownListsOfferTheirItemsWithoutTyping)
{
    // The order counts as well as the texts, because items are also picked by index: the history
    // tests take 0 for ServerXMLHTTP and 3 for libcurl.
    const std::pair<const char*, QStringList> lists[] = {
        {"cbbComponent",
         {QStringLiteral("ServerXMLHTTP"), QStringLiteral("XMLHTTP"), QStringLiteral("WinHTTP"),
          QStringLiteral("HTTP/2 (libcurl)")}},
        {"cbbMethod", {QStringLiteral("GET"), QStringLiteral("POST")}},
        {"cbbResultType",
         {QStringLiteral("HTML"), QStringLiteral("纯文本"), QStringLiteral("离线网页"), QStringLiteral("原始网页"),
          QStringLiteral("格式化"), QStringLiteral("十六进制")}},
    };
    for (const auto& [name, items] : lists) {
        const QComboBox* list = control<QComboBox>(name);
        ASSERT_NE(list, nullptr);
        QStringList shown;
        // Collected into one list, so a missing, extra or moved item shows in a single comparison.
        for (int i = 0; i < list->count(); ++i) {
            shown << list->itemText(i);
        }
        EXPECT_EQ(shown, items) << name;
        EXPECT_FALSE(list->isEditable()) << name;
    }
}

TEST_F(MainWindowLayout, ResponseBoxesAreReadOnlyAndTheBrowserStaysHiddenBehind)
{
    // The response view offers no editing at all: no key changes its text (ResponseAreaKeyboardTest.cpp).
    EXPECT_NE(qobject_cast<ResponseView*>(mainWindow().mmoHtml()), nullptr);
    EXPECT_EQ(mainWindow().mmoHtml()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(mainWindow().mmoRespHeaders()->isReadOnly());
    EXPECT_EQ(mainWindow().mmoRespHeaders()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(mainWindow().mmoRespHeaders()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(mainWindow().browserShown());
    // Qt stacks sibling widgets in the order of the parent's child list, the first at the bottom,
    // so index 0 means behind all the others.
    EXPECT_EQ(mainWindow().pnlBot()->children().indexOf(mainWindow().browserPlace()), 0) << "wb1 is not at the back";
    EXPECT_FALSE(mainWindow().chkGetRespCookie()->isChecked());
}

// Places of the key controls at the layout's window size, in their parents' coordinates.
TEST_F(MainWindowLayout, KeyControlsStandWhereTheLayoutPutsThem)
{
    // At 900 pixels the URL box runs from 32 to 618, the action bar starts at 621 and ends at 886,
    // and 14 pixels stay free on the right.
    resizeWindow(900, 700);
    EXPECT_EQ(mainWindow().pnlTop()->height(), 200);
    EXPECT_EQ(mainWindow().edtUrl()->geometry(), QRect(32, 8, 586, 27));
    EXPECT_EQ(mainWindow().edtData()->geometry(), QRect(32, 40, 586, 27));
    EXPECT_EQ(mainWindow().lvwHeaders()->geometry(), QRect(32, 64, 586, 132));
    EXPECT_EQ(mainWindow().grpBtns()->geometry(), QRect(621, 0, 265, 201));
    EXPECT_EQ(mainWindow().lblUrl()->pos(), QPoint(2, 12));
    EXPECT_EQ(mainWindow().Label1()->pos(), QPoint(2, 43));
    EXPECT_EQ(mainWindow().lblHeaders()->pos(), QPoint(9, 100));
    EXPECT_EQ(mainWindow().cbbComponent()->geometry().topLeft(), QPoint(6, 8));
    EXPECT_EQ(mainWindow().cbbComponent()->width(), 251);
    EXPECT_EQ(mainWindow().cbbMethod()->geometry().topLeft(), QPoint(6, 40));
    EXPECT_EQ(mainWindow().cbbResultType()->geometry().topLeft(), QPoint(6, 76));
    EXPECT_EQ(mainWindow().btnSaveToFile()->geometry(), QRect(134, 40, 105, 31));
    EXPECT_EQ(mainWindow().btnSendReqest()->geometry(), QRect(138, 80, 111, 105));
    EXPECT_EQ(mainWindow().chkGetRespCookie()->geometry(), QRect(6, 110, 107, 17));
    EXPECT_EQ(mainWindow().chkUseProxy()->geometry(), QRect(6, 138, 91, 17));
    EXPECT_EQ(mainWindow().mmoHtml()->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(mainWindow().mmoHtml()->width(), 618);
    // The response box takes 618 pixels and the splitter handle one, so the header box starts at
    // 619 and gets the remaining 281.
    EXPECT_EQ(mainWindow().mmoRespHeaders()->x(), 619);
    EXPECT_EQ(mainWindow().mmoRespHeaders()->width(), 900 - 619);
    // The top panel's 200 pixels and the one-pixel handle put the lower panel at 201.
    EXPECT_EQ(mainWindow().pnlBot()->y(), 201);
    EXPECT_EQ(mainWindow().StatusBar1()->height(), 22);
    EXPECT_EQ(mainWindow().StatusBar1()->width(), 900);
    // QRect::bottom() is the last row inside the rectangle, hence the window's height less one.
    EXPECT_EQ(mainWindow().StatusBar1()->geometry().bottom(), window->height() - 1);
}

TEST_F(MainWindowLayout, AnchoredControlsFollowTheWindow)
{
    // The window is 200 pixels wider than in the test above, so the boxes grow from 586 to 786 and
    // the action bar moves from 621 to 821 at an unchanged width.
    resizeWindow(1100, 800);
    EXPECT_EQ(mainWindow().edtUrl()->geometry(), QRect(32, 8, 786, 27));
    EXPECT_EQ(mainWindow().edtData()->geometry(), QRect(32, 40, 786, 27));
    EXPECT_EQ(mainWindow().lvwHeaders()->geometry(), QRect(32, 64, 786, 132));
    EXPECT_EQ(mainWindow().grpBtns()->geometry(), QRect(821, 0, 265, 201));
    EXPECT_EQ(mainWindow().lblUrl()->pos(), QPoint(2, 12));
    EXPECT_EQ(mainWindow().pnlTop()->height(), 200) << "the lower panel takes the new height";
    // The response box keeps its width; the lower panel's extra room goes to the header box beside
    // it.
    EXPECT_EQ(mainWindow().mmoHtml()->width(), 618);

    // 260 for the top, one for the handle and the rest for the bottom add up to the splitter's
    // height, so it has nothing to scale. The top panel grows by 60, and the header table with it,
    // from 132 to 192.
    mainWindow().splVertical()->setSizes({260, mainWindow().splVertical()->height() - 261});
    QApplication::processEvents();
    EXPECT_EQ(mainWindow().lvwHeaders()->geometry(), QRect(32, 64, 786, 192)) << "anchored at the bottom too";
    EXPECT_EQ(mainWindow().grpBtns()->geometry(), QRect(821, 0, 265, 201));
}

TEST_F(MainWindowLayout, StatusBarPanelsShareTheWidthAfterTheFirst)
{
    resizeWindow(887, 700);
    ASSERT_EQ(mainWindow().StatusBar1()->width(), 887);
    // The five panels of the original bar come first; indicators appended after them share the width too.
    const int count = mainWindow().StatusBar1()->panelCount();
    ASSERT_EQ(count, kPanelCount);
    ASSERT_GE(count, 5);
    const int last = count - 1;
    // Whole-number division: with five panels, 837 / 4 gives 209 and leaves one pixel over. The
    // last panel takes what is left, so its right edge is checked instead of its width.
    const int share = (887 - 50) / (count - 1);
    EXPECT_EQ(mainWindow().StatusBar1()->panelWidth(0), 50);
    for (int i = 1; i < last; ++i) {
        EXPECT_EQ(mainWindow().StatusBar1()->panelWidth(i), share) << i;
    }
    // The first panel's 50 pixels and the equal shares of the panels in between come before the
    // last one.
    EXPECT_EQ(mainWindow().StatusBar1()->panelRect(last).left(), 50 + (last - 1) * share);
    EXPECT_EQ(mainWindow().StatusBar1()->panelRect(last).right(), 886) << "the last panel reaches the right edge";

    resizeWindow(900, 700);
    EXPECT_EQ(mainWindow().StatusBar1()->panelWidth(1), (900 - 50) / (count - 1));
    // The right edge is again the width less one, whatever remainder the new width leaves.
    EXPECT_EQ(mainWindow().StatusBar1()->panelRect(last).right(), 899);
}

TEST_F(MainWindowLayout, IndicatorLiesOnTheFirstPanelShowingTheGreyGlobe)
{
    EXPECT_EQ(mainWindow().imgStaBar()->parentWidget(), mainWindow().StatusBar1());
    // Two pixels stay free above and below the picture in the 22-pixel bar, and its right end, at
    // 23, lies well within the first panel's 50.
    EXPECT_EQ(mainWindow().imgStaBar()->geometry(), QRect(5, 2, 18, 18));
    EXPECT_TRUE(mainWindow().imgStaBar()->isVisible());
    ASSERT_FALSE(mainWindow().imgStaBar()->pixmap().isNull());
    const QImage shown = mainWindow().imgStaBar()->pixmap().toImage();
    // A colour with equal red, green and blue is grey, so one pixel from the middle is enough to
    // tell the idle picture from a coloured one.
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_EQ(centre.red(), centre.green()) << "grey";
    EXPECT_EQ(centre.green(), centre.blue()) << "grey";
}

TEST_F(MainWindowLayout, BrowserIsPlacedOverTheHtmlBoxOnEveryResize)
{
    // The browser's place is compared with the current size of the response box, not with fixed
    // numbers, so the same check serves after each change; the text says which step failed.
    const auto expectOverHtmlBox = [this](const char* when) {
        EXPECT_EQ(mainWindow().browserPlace()->geometry(), QRect(QPoint(0, 0), mainWindow().mmoHtml()->size())) << when;
    };
    expectOverHtmlBox("at start");
    resizeWindow(1000, 760);
    expectOverHtmlBox("after a window resize");
    // Moves only the splitter and leaves the window's size alone, so the browser must also follow
    // a change inside the window.
    mainWindow().splVertical()->setSizes({120, mainWindow().splVertical()->height() - 121});
    QApplication::processEvents();
    expectOverHtmlBox("after the splitter moved");
}

TEST_F(MainWindowLayout, CheckBoxesKeepTheirOwnFontWhenTheWindowFontChanges)
{
    // Taken before the change, as the family the check boxes must still have afterwards.
    const QFont before = mainWindow().chkUseProxy()->font();
    QFont changed(QStringLiteral("Noto Serif"));
    changed.setPointSize(16);
    changed.setBold(true);
    window->setFont(changed);
    for (const QCheckBox* box : {mainWindow().chkUseProxy(), mainWindow().chkGetRespCookie()}) {
        EXPECT_EQ(box->font().family(), before.family());
        // A font set in points reports a pixel size of -1, so 13 also shows that the 16-point
        // window font did not reach the box.
        EXPECT_EQ(box->font().pixelSize(), 13);
        EXPECT_FALSE(box->font().bold());
    }
    EXPECT_EQ(mainWindow().edtUrl()->font().pointSize(), 16) << "the other controls follow the window";
}

TEST_F(MainWindowLayout, TabOrderRunsThroughTheTopPanelThenTheResponseBoxes)
{
    // The list starts and ends with edtUrl, so the last step proves that the order wraps round.
    // Getting past the table and the response boxes also shows that they do not keep the Tab key
    // for themselves.
    const char* const order[] = {"edtUrl",       "cbbMethod",      "btnSendReqest", "chkGetRespCookie", "cbbResultType",
                                 "cbbComponent", "btnSaveToFile",  "chkUseProxy",   "edtData",          "lvwHeaders",
                                 "mmoHtml",      "mmoRespHeaders", "edtUrl"};
    window->activateWindow();
    // Keyboard focus moves properly only in an active window, so the test waits for that before
    // the first key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    mainWindow().edtUrl()->setFocus();
    for (size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        // Stops the test here, because both the next check and the next key press use this
        // pointer.
        ASSERT_NE(window->focusWidget(), nullptr);
        EXPECT_EQ(window->focusWidget()->objectName(), QString::fromLatin1(order[i])) << "step " << i;
    }
}

TEST_F(MainWindowLayout, MainMenuHoldsItsItemsWithCaptionsAndPictures)
{
    EXPECT_EQ(window->menuBar()->objectName(), QStringLiteral("mmMain"));
    const QList<QAction*> bar = window->menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("菜单(&M)"));
    EXPECT_TRUE(bar[0]->isVisible());
    EXPECT_EQ(bar[1]->text(), QStringLiteral("工具(&T)"));
    EXPECT_FALSE(bar[1]->isVisible()) << "the tools menu never shows";

    // The four original entries, in their order; entries added since lie between the font menu and the help.
    QList<QAction*> menu = control<QMenu>("mniMenu")->actions();
    // A submenu stands in its parent's action list as its menuAction(), so the two charset menus
    // are compared in that form.
    const QList<QAction*> added
        = {control<QMenu>("mniResponseCharset")->menuAction(), control<QMenu>("mniRequestCharset")->menuAction(),
           action("mniInspectElement"), action("mniPageResources")};
    // The four added entries must stand together at positions 2 to 5. They are then cut out, so
    // the help, at 6 in the full menu, is checked below as menu[2].
    ASSERT_EQ(menu.mid(2, added.size()), added);
    menu.remove(2, added.size());
    ASSERT_EQ(menu.size(), 5);
    EXPECT_EQ(menu[0], action("mniProxy"));
    EXPECT_EQ(menu[1]->menu(), control<QMenu>("mniSetFormFont"));
    EXPECT_EQ(menu[2], action("mniHelp"));
    EXPECT_EQ(menu[3], action("mniAbout"));
    EXPECT_EQ(menu[4], action("mniHistory"));
    EXPECT_EQ(action("mniHistory")->text(), QStringLiteral("历史记录"));
    EXPECT_EQ(action("mniProxy")->text(), QStringLiteral("代理服务器"));
    EXPECT_EQ(menu[1]->text(), QStringLiteral("字体(&F)"));
    EXPECT_EQ(action("mniFontUI")->text(), QStringLiteral("界面字体(&U)"));
    EXPECT_EQ(action("mniFontHTML")->text(), QStringLiteral("HTML面板字体"));
    EXPECT_EQ(action("mniHelp")->text(), QStringLiteral("使用帮助(&H)"));
    EXPECT_EQ(action("mniAbout")->text(), QStringLiteral("关于(&A)"));
    // Found by name from the window, so this check does not depend on the menu that holds it being
    // visible.
    EXPECT_EQ(action("mniClearIECookies")->text(), QStringLiteral("清除IE所有Cookie"));
    // Only the first four remaining entries are asked for a picture; the history entry, menu[4],
    // is left out.
    for (const QAction* pictured : {menu[0], menu[1], menu[2], menu[3]}) {
        EXPECT_FALSE(pictured->icon().isNull()) << pictured->text().toStdString();
    }
    EXPECT_TRUE(action("mniFontUI")->icon().isNull());
}

TEST_F(MainWindowLayout, HeaderTablePopUpMenuOffersTheFiveCommands)
{
    // With this policy Qt opens no menu itself but emits a signal with the position, and the
    // handler has to show the menu.
    EXPECT_EQ(mainWindow().lvwHeaders()->contextMenuPolicy(), Qt::CustomContextMenu);
    const QList<QAction*> items = mainWindow().pmLvwHeaders()->actions();
    const char* const names[] = {"mniAddReqHeader",
                                 "mniEditReqHeader",
                                 "mniDelReqHeader",
                                 "mniDelReqHeaderClear",
                                 "mniReqHeaderImportFromClipbrd",
                                 "mniReqHeaderImportCurl",
                                 "mniReqHeaderCopyAsCurl",
                                 "mniReqHeaderCopyAsCurlWithProxyPwd"};
    const char* const captions[] = {"添加",         "编辑",           "删除",           "清空",
                                    "从剪贴板导入", "从cURL命令导入", "复制为cURL命令", "复制为cURL命令(含代理密码)"};
    // Must stop the test on a mismatch, since the loop below indexes the list and both arrays up
    // to 7.
    ASSERT_EQ(items.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(items[i]->objectName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(items[i]->text(), QString::fromUtf8(captions[i]));
    }
}

TEST_F(MainWindowLayout, HeaderTableIsAReadOnlyTwoColumnReport)
{
    const QTreeWidget* table = mainWindow().lvwHeaders();
    ASSERT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->headerItem()->text(0), QStringLiteral("字段名"));
    EXPECT_EQ(table->headerItem()->text(1), QStringLiteral("字段值"));
    EXPECT_EQ(table->columnWidth(0), 120);
    // The viewport leaves out the table's frame, so the two columns together fill exactly the
    // visible width.
    EXPECT_EQ(table->columnWidth(1), table->viewport()->width() - 120) << "the value column fills the rest";
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Without root decoration the tree widget has no expand marks and reads as a flat list.
    EXPECT_FALSE(table->rootIsDecorated());
    // With sorting off, rows keep the order in which they were put in.
    EXPECT_FALSE(table->isSortingEnabled());
}

TEST_F(MainWindowLayout, ShrinksNoFurtherThanRoomForTheActionBarBesideAUsableUrlBox)
{
    EXPECT_EQ(window->minimumSize(), QSize(640, 480));
    // The size asked for lies far below the minimum, and Qt limits resize() to the minimum, so the
    // window ends at 640 by 480.
    resizeWindow(150, 107);
    EXPECT_EQ(window->size(), QSize(640, 480));
    // With the anchoring seen at 900 pixels, 260 fewer would put the bar at 361 and leave the URL
    // box 326 wide. The checks below ask for less than that: the bar whole, the box at least 200
    // wide and the two not overlapping.
    const QRect bar = mainWindow().grpBtns()->geometry();
    const QRect url = mainWindow().edtUrl()->geometry();
    EXPECT_EQ(bar.width(), 265);
    EXPECT_LE(bar.right(), mainWindow().pnlTop()->width() - 1) << "the action bar stands whole in the window";
    EXPECT_GE(url.width(), 200);
    EXPECT_LT(url.right(), bar.left()) << "the URL box ends before the action bar";
    // The smallest height must still leave the header table room for some rows.
    EXPECT_GE(mainWindow().lvwHeaders()->height(), 100);
}

} // namespace
