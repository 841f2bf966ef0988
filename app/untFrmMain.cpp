/*
 * Builds the main window in code and ties its widgets to their handlers. The constructor creates
 * the panels, status bar and menus, then sets the tab order, connects signals and event filters,
 * and only then runs FormCreate, which loads the settings. Buttons and menu items arrive as
 * signals; keys, double-clicks and the text box's resize arrive through eventFilter, with a guard
 * around the Click, KeyDown and DblClick handlers. The browser belongs to no layout: it lies over
 * the response text box and is moved by hand when sizes change. Closing the window saves the
 * settings.
 */
#include "app/untFrmMain.h"

#include "app/BrowserWait.h"
#include "app/MainStatusPanels.h"
#include "app/OwnFont.h"
#include "app/StatusBarPanels.h"
#include "platform/AnsiQString.h"
#include "platform/AppPaths.h"
#include "platform/DataProtection.h"
#include "platform/HttpEngineKinds.h"
#include "platform/IniFile.h"
#include "platform/VersionUnit.h"
#include "ui/AnchorLayout.h"
#include "ui/ClearAndPaste.h"
#include "ui/HandlerGuard.h"
#include "ui/HeaderTable.h"
#include "ui/MenuIcons.h"
#include "ui/NamedWidgets.h"
#include "ui/WebBrowser.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <filesystem>
#include <limits>
#include <system_error>

namespace {

// The starting width of the panels. Panel 0 is left at its width by FormResize, which shares out
// the rest of the bar among the others.
constexpr int kPanelWidth = 50;
constexpr int kStatusBarHeight = 22;
constexpr int kTopPanelHeight = 200;
constexpr int kHtmlBoxWidth = 618;
constexpr int kComboHeight = 25;
// The panel size that the rectangles in createTopPanel are written for: the edit boxes end at 32 +
// 586 = 618, just left of the button group at 621. Change them together.
const QSize kTopPanelDesignSize(900, kTopPanelHeight);

QFont layoutFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    // Pixels, not points: the controls are placed in fixed pixel rectangles, so the text must not
    // grow with the screen's DPI setting.
    font.setPixelSize(13);
    return font;
}

QString authorCredit()
{
    return QStringLiteral("by Pollinator 开发组");
}

// Qt cuts an edit box at 32767 characters by default; a long post body or URL must arrive whole.
QLineEdit* editBox(QWidget* parent, const char* name, const QString& hint)
{
    auto* box = named(new QLineEdit(parent), name);
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setToolTip(hint);
    return box;
}

QComboBox* dropDownList(QWidget* parent, const char* name, const QStringList& items, QRect place)
{
    auto* list = named(new QComboBox(parent), name);
    list->setEditable(false);
    list->addItems(items);
    // Adding items to an empty combo box selects the first one. Going back to -1 leaves nothing
    // chosen until an index is set, and cbbResultTypeClick matches no view for -1.
    list->setCurrentIndex(-1);
    list->setGeometry(place);
    return list;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* box = named(new QCheckBox(text, parent), name);
    // The check boxes have fixed widths, so they keep the layout font when the window font
    // changes.
    box->setFont(OwnFont(layoutFont()));
    box->setGeometry(place);
    return box;
}

QAction* menuItem(QMenu* menu, const char* name, const QString& caption)
{
    return named(menu->addAction(caption), name);
}

// The parent only owns the menu. It appears nowhere until the caller adds it to a menu or a bar,
// or pops it up.
QMenu* subMenu(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QMenu(caption, parent), name);
}

} // namespace

TFrmMain::TFrmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setFont(layoutFont());
    resize(900, 700);

    splVertical = named(new QSplitter(Qt::Vertical, this), "splVertical");
    splVertical->setHandleWidth(1);
    splVertical->setChildrenCollapsible(false);
    setCentralWidget(splVertical);
    createTopPanel();
    createBottomPanel();
    splVertical->setStretchFactor(0, 0);
    splVertical->setStretchFactor(1, 1);
    // Gives the top panel 200 and the lower one 700 - 200 = 500. With stretch factors 0 and 1,
    // height gained later goes to the lower panel.
    splVertical->setSizes({kTopPanelHeight, height() - kTopPanelHeight});

    createStatusBar();
    createMainMenu();
    createHeaderMenu();
    setTabOrders();
    connectHandlers();

    // Comes after connectHandlers, so that a proxy check box set while the settings load already
    // reaches its handler, and after createStatusBar, since FormCreate moves the indicator into
    // that bar.
    RunGuarded(this, [this] { FormCreate(); });
    centreOnScreen();
}

TFrmMain::~TFrmMain()
{
    // Done in the destructor's body, while the member still exists; members are destroyed only
    // after the body ends.
    WipeText(FProxyPwd);
}

void TFrmMain::createTopPanel()
{
    pnlTop = named(new QWidget(splVertical), "pnlTop");
    pnlTop->setMinimumHeight(30);
    auto* anchors = new AnchorLayout(pnlTop, kTopPanelDesignSize);
    using A = AnchorLayout;

    lblUrl = autoSizedLabel(pnlTop, "lblUrl", QStringLiteral("网址"), QPoint(2, 12));
    anchors->addWidget(lblUrl, lblUrl->geometry(), A::Left | A::Top);

    edtUrl = editBox(pnlTop, "edtUrl", QStringLiteral("双击粘贴,按回车发送请求"));
    anchors->addWidget(edtUrl, QRect(32, 8, 586, 27), A::Left | A::Top | A::Right);

    Label1 = autoSizedLabel(pnlTop, "Label1", QStringLiteral("数据"), QPoint(2, 43));
    anchors->addWidget(Label1, Label1->geometry(), A::Left | A::Top);

    edtData = editBox(pnlTop, "edtData", QStringLiteral("Post Data,要发送的数据，双击粘贴/清空"));
    anchors->addWidget(edtData, QRect(32, 40, 586, 27), A::Left | A::Top | A::Right);

    lblHeaders = autoSizedLabel(pnlTop, "lblHeaders", QStringLiteral("请\n求\n头"), QPoint(9, 100));
    anchors->addWidget(lblHeaders, lblHeaders->geometry(), A::Left | A::Top);

    lvwHeaders = named(new HeaderTable(pnlTop), "lvwHeaders");
    // With this policy a right-click only emits customContextMenuRequested, which connectHandlers
    // answers by popping up pmLvwHeaders.
    lvwHeaders->setContextMenuPolicy(Qt::CustomContextMenu);
    anchors->addWidget(lvwHeaders, QRect(32, 64, 586, 132), A::Left | A::Top | A::Right | A::Bottom);

    grpBtns = named(new QGroupBox(pnlTop), "grpBtns");
    anchors->addWidget(grpBtns, QRect(621, 0, 265, 201), A::Top | A::Right);
    createButtonGroup();
}

void TFrmMain::createButtonGroup()
{
    QStringList engines;
    // The list follows the order of kHttpEngineKinds, so an index in the combo box is also the
    // index of the engine in that table.
    for (const HttpEngineKind& engine : kHttpEngineKinds) {
        engines << QString::fromLatin1(engine.caption);
    }
    cbbComponent = dropDownList(grpBtns, "cbbComponent", engines, QRect(6, 8, 251, kComboHeight));
    cbbMethod = dropDownList(grpBtns, "cbbMethod", {QStringLiteral("GET"), QStringLiteral("POST")},
                             QRect(6, 40, 105, kComboHeight));
    btnSaveToFile = named(new QPushButton(QStringLiteral("保存到文件"), grpBtns), "btnSaveToFile");
    btnSaveToFile->setGeometry(134, 40, 105, 31);
    // The order of the items is fixed by the ResultType values that cbbResultTypeClick compares
    // the index with: 0 HTML source, 1 plain text, 2 offline page, 3 live page. An item inserted
    // in the middle would shift the views after it.
    cbbResultType = dropDownList(
        grpBtns, "cbbResultType",
        {QStringLiteral("HTML"), QStringLiteral("纯文本"), QStringLiteral("离线网页"), QStringLiteral("原始网页")},
        QRect(6, 76, 105, kComboHeight));
    btnSendReqest = named(new QPushButton(QStringLiteral("获取HTML"), grpBtns), "btnSendReqest");
    btnSendReqest->setGeometry(138, 80, 111, 105);
    chkGetRespCookie = checkBox(grpBtns, "chkGetRespCookie", QStringLiteral("同步Cookie"), QRect(6, 110, 107, 17));
    chkUseProxy = checkBox(grpBtns, "chkUseProxy", QStringLiteral("使用代理"), QRect(6, 138, 91, 17));
}

void TFrmMain::createBottomPanel()
{
    pnlBot = named(new QWidget(splVertical), "pnlBot");
    pnlBot->setMinimumHeight(30);
    auto* fill = new QVBoxLayout(pnlBot);
    // Without margins the splitter fills the panel and the text box starts at its corner.
    // placeBrowser counts on this when it puts the browser at (0, 0) with the text box's size.
    fill->setContentsMargins(0, 0, 0, 0);

    splBLR = named(new QSplitter(Qt::Horizontal, pnlBot), "splBLR");
    splBLR->setHandleWidth(1);
    splBLR->setChildrenCollapsible(false);
    fill->addWidget(splBLR);

    mmoHtml = named(new ResponseTextBox(splBLR), "mmoHtml");
    // A scroll bar that is always there keeps the wrapping width the same for short and long
    // texts, so its appearance never forces a long text to be wrapped again.
    mmoHtml->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoHtml->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoHtml->setTabChangesFocus(true);

    mmoRespHeaders = named(new QPlainTextEdit(splBLR), "mmoRespHeaders");
    mmoRespHeaders->setReadOnly(true);
    // Must follow setReadOnly, which sets the interaction flags itself and would drop selection by
    // keyboard.
    mmoRespHeaders->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    mmoRespHeaders->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoRespHeaders->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoRespHeaders->setTabChangesFocus(true);

    splBLR->setStretchFactor(0, 0);
    splBLR->setStretchFactor(1, 1);
    // At the starting width of 900 the header box gets 900 - 618 - 1 = 281; the 1 is the
    // splitter's handle.
    splBLR->setSizes({kHtmlBoxWidth, width() - kHtmlBoxWidth - 1});

    // A child of the panel, not of the splitter, so that it can cover the text box instead of
    // taking a share of the width. It stays hidden and at the back until a page view raises it.
    wb1 = named(new WebBrowser(pnlBot), "wb1");
    wb1->setVisible(false);
    wb1->lower();
    m_browserWait = new BrowserWait(this);

    // Only created here: moveIndicatorToStatusBar later gives it the status bar as parent and its
    // final size, to which the picture is then scaled.
    imgStaBar = named(new QLabel(pnlBot), "imgStaBar");
    imgStaBar->setScaledContents(true);
    imgStaBar->setPixmap(IndicatorPicture(false));
}

void TFrmMain::createStatusBar()
{
    StatusBar1 = named(new StatusBarPanels(kPanelCount, kPanelWidth, this), "StatusBar1");
    StatusBar1->setFixedHeight(kStatusBarHeight);
    setStatusBar(StatusBar1);
}

void TFrmMain::createMainMenu()
{
    mmMain = named(menuBar(), "mmMain");

    mniMenu = subMenu(mmMain, "mniMenu", QStringLiteral("菜单(&M)"));
    mniProxy = menuItem(mniMenu, "mniProxy", QStringLiteral("代理服务器"));
    mniProxy->setIcon(MenuIconAt(MenuIcon::GreenGlobe));
    mniSetFormFont = subMenu(mniMenu, "mniSetFormFont", QStringLiteral("字体(&F)"));
    mniSetFormFont->setIcon(MenuIconAt(MenuIcon::FontSheet));
    mniFontUI = menuItem(mniSetFormFont, "mniFontUI", QStringLiteral("界面字体(&U)"));
    mniFontHTML = menuItem(mniSetFormFont, "mniFontHTML", QStringLiteral("HTML面板字体"));
    mniMenu->addMenu(mniSetFormFont);
    mniHelp = menuItem(mniMenu, "mniHelp", QStringLiteral("使用帮助(&H)"));
    mniHelp->setIcon(MenuIconAt(MenuIcon::HelpBook));
    mniAbout = menuItem(mniMenu, "mniAbout", QStringLiteral("关于(&A)"));
    mniAbout->setIcon(MenuIconAt(MenuIcon::QuestionMark));
    mmMain->addMenu(mniMenu);

    // Never on the menu bar: its command is run from code only.
    mniTools = subMenu(mmMain, "mniTools", QStringLiteral("工具(&T)"));
    mniClearIECookies = menuItem(mniTools, "mniClearIECookies", QStringLiteral("清除IE所有Cookie"));
    mmMain->addMenu(mniTools)->setVisible(false);
}

void TFrmMain::createHeaderMenu()
{
    // Parented to the window but added to no menu bar; it opens only as the header table's context
    // menu.
    pmLvwHeaders = subMenu(this, "pmLvwHeaders", QString());
    mniAddReqHeader = menuItem(pmLvwHeaders, "mniAddReqHeader", QStringLiteral("添加"));
    mniEditReqHeader = menuItem(pmLvwHeaders, "mniEditReqHeader", QStringLiteral("编辑"));
    mniDelReqHeader = menuItem(pmLvwHeaders, "mniDelReqHeader", QStringLiteral("删除"));
    mniDelReqHeaderClear = menuItem(pmLvwHeaders, "mniDelReqHeaderClear", QStringLiteral("清空"));
    mniReqHeaderImportFromClipbrd
        = menuItem(pmLvwHeaders, "mniReqHeaderImportFromClipbrd", QStringLiteral("从剪贴板导入"));
}

void TFrmMain::setTabOrders()
{
    QWidget* const order[]
        = {edtUrl,      cbbMethod, btnSendReqest, chkGetRespCookie, cbbResultType,  cbbComponent, btnSaveToFile,
           chkUseProxy, edtData,   lvwHeaders,    mmoHtml,          mmoRespHeaders, wb1};
    // Each call places the second widget right after the first, so the chain is built from the
    // front: edtUrl to cbbMethod, then cbbMethod to btnSendReqest, and so on to wb1.
    for (size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void TFrmMain::connectHandlers()
{
    ConnectGuarded(this, btnSendReqest, &QPushButton::clicked, &TFrmMain::btnSendReqestClick);
    ConnectGuarded(this, btnSaveToFile, &QPushButton::clicked, &TFrmMain::btnSaveToFileClick);
    // activated fires when the user picks an item, even the one already shown, and stays silent
    // when code sets the index. Picking the same view again therefore shows it afresh.
    ConnectGuarded(this, cbbResultType, &QComboBox::activated, &TFrmMain::cbbResultTypeClick);
    // A send takes over from a browser wait under way.
    connect(btnSendReqest, &QPushButton::clicked, this, &TFrmMain::endBrowserWaits);
    ConnectGuarded(this, wb1, &WebBrowser::DocumentComplete, &TFrmMain::wb1DocumentComplete);
    // Toggled, not clicked: a state set from code runs the handler too, as the settings load expects.
    ConnectGuarded(this, chkUseProxy, &QCheckBox::toggled, &TFrmMain::chkUseProxyClick);

    ConnectGuarded(this, mniProxy, &QAction::triggered, &TFrmMain::mniProxyClick);
    ConnectGuarded(this, mniFontUI, &QAction::triggered, &TFrmMain::mniFontUIClick);
    ConnectGuarded(this, mniFontHTML, &QAction::triggered, &TFrmMain::mniFontHTMLClick);
    ConnectGuarded(this, mniHelp, &QAction::triggered, &TFrmMain::mniHelpClick);
    ConnectGuarded(this, mniAbout, &QAction::triggered, &TFrmMain::mniAboutClick);
    ConnectGuarded(this, mniClearIECookies, &QAction::triggered, &TFrmMain::mniClearIECookiesClick);

    ConnectGuarded(this, mniAddReqHeader, &QAction::triggered, &TFrmMain::mniAddReqHeaderClick);
    ConnectGuarded(this, mniEditReqHeader, &QAction::triggered, &TFrmMain::mniEditReqHeaderClick);
    ConnectGuarded(this, mniDelReqHeader, &QAction::triggered, &TFrmMain::mniDelReqHeaderClick);
    ConnectGuarded(this, mniDelReqHeaderClear, &QAction::triggered, &TFrmMain::mniDelReqHeaderClearClick);
    ConnectGuarded(this, mniReqHeaderImportFromClipbrd, &QAction::triggered,
                   &TFrmMain::mniReqHeaderImportFromClipbrdClick);
    // A scroll area reports this position in its viewport's coordinates, so the viewport, not the
    // table, must turn it into the screen position that popup needs.
    connect(lvwHeaders, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& place) { pmLvwHeaders->popup(lvwHeaders->viewport()->mapToGlobal(place)); });

    edtUrl->installEventFilter(this);
    edtData->installEventFilter(this);
    // A scroll area gets mouse events on its viewport but key presses on itself, so the table
    // needs the filter on both: here for double-clicks, on the next line for keys.
    lvwHeaders->viewport()->installEventFilter(this);
    lvwHeaders->installEventFilter(this);
    mmoHtml->installEventFilter(this);
}

void TFrmMain::FormCreate()
{
    setWindowTitle(QStringLiteral("Http测试工具 Pollinator v") + AnsiToQString(GetAppVersion()) + QStringLiteral("   ")
                   + authorCredit());

    const AppPaths paths = CurrentAppPaths();
    FHeadersFile = paths.headersFile.string();
    FIniFile = std::make_unique<IniFile>(paths.settingsFile);
    // Caught here and not left to the guard in the constructor, which would skip the rest of
    // FormCreate and leave the indicator in the lower panel.
    try {
        LoadSettings();
    } catch (...) {
        // A damaged settings file is dropped silently; the next close writes a fresh one.
        std::error_code ignored;
        // The overload with an error code reports a failed removal without throwing, so nothing
        // escapes from this handler.
        std::filesystem::remove(paths.settingsFile, ignored);
    }

    moveIndicatorToStatusBar();
}

void TFrmMain::moveIndicatorToStatusBar()
{
    imgStaBar->setParent(StatusBar1);
    // The bar's fixed height of 22 gives a square of 18 with 2 pixels free above and below. It
    // spans 5 to 23 across, inside the first panel's starting width of 50.
    const int side = StatusBar1->height() - 4;
    imgStaBar->setGeometry(5, 2, side, side);
    // setParent hides a widget, so it has to be shown again; raise then keeps it above the panel
    // labels, which are its siblings now.
    imgStaBar->show();
    imgStaBar->raise();
}

void TFrmMain::centreOnScreen()
{
    // Without a screen the window stays where it is. On a free area of 1920 by 1040, a frame of
    // 900 by 700 goes to (510, 170).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place = frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

void TFrmMain::FormClose()
{
    SaveSettings();
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // A failed save is reported; the window closes all the same, or a read-only folder would keep it open.
    RunGuarded(this, [this] { FormClose(); });
    event->accept();
}

void TFrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Qt does not support exceptions that pass through its event dispatch, so handlers called from
    // an event function run under the guard.
    RunGuarded(this, [this] { FormResize(); });
}

void TFrmMain::FormResize()
{
    const int n = StatusBar1->panelCount();
    // Needs at least two panels, as it divides by n - 1. With five panels on a bar of 900 and
    // panel 0 at 50, the share is 850 / 4 = 212; the 2 pixels lost in rounding go to the last
    // panel, which placePanels stretches to the edge.
    const int share = (StatusBar1->width() - StatusBar1->panelWidth(0)) / (n - 1);
    for (int i = 1; i < n; ++i) {
        StatusBar1->setPanelWidth(i, share);
    }
    placeBrowser();
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtUrl && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        RunGuarded(this, [this, key] { edtUrlKeyDown(key); });
        // False passes the key on, so the box still handles typing and cursor keys itself.
        return false;
    }
    if (watched == lvwHeaders && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        RunGuarded(this, [this, key] { lvwHeadersKeyDown(key); });
        return false;
    }
    // Only a left double-click pastes or edits: a right double-click must not empty a box.
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == edtUrl) {
            RunGuarded(this, [this] { edtUrlDblClick(); });
            // True keeps the event from the edit box, whose own double-click would select a word
            // in the text just pasted.
            return true;
        }
        if (watched == edtData) {
            RunGuarded(this, [this] { edtDataDblClick(); });
            return true;
        }
        if (watched == lvwHeaders->viewport()) {
            RunGuarded(this, [this] { lvwHeadersDblClick(); });
            // Unlike the edit boxes, the table still gets the double-click for its own handling.
            return false;
        }
    }
    // The lower panel's resize, seen once its boxes have their new sizes: the panel's own event
    // comes before its layout has moved them.
    if (watched == mmoHtml && event->type() == QEvent::Resize) {
        RunGuarded(this, [this] { pnlBotResize(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::edtUrlKeyDown(int key)
{
    // Return and the keypad's Enter both, whatever modifiers are held.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // click() emits the same signal as the mouse, so this send takes the usual path,
        // endBrowserWaits included, and does nothing while the button is disabled.
        btnSendReqest->click();
    }
}

void TFrmMain::edtUrlDblClick()
{
    ClearAndPaste(edtUrl);
}

void TFrmMain::edtDataDblClick()
{
    ClearAndPaste(edtData);
}
