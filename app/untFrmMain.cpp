/*
 * Builds the main window, restores its settings at start and saves them at close. The constructor
 * makes the areas, status bar and menus first, then wires their signals to handlers, and only then
 * runs FormCreate, which loads saved state into widgets that must already exist. Later, close and
 * resize events pass through RunGuarded to FormClose and FormResize. Menu commands and signals
 * from the areas meet in connectHandlers, so the areas need no knowledge of each other.
 */
#include "app/untFrmMain.h"

#include "app/ActionBar.h"
#include "app/BrowserWait.h"
#include "app/ExchangeInputGate.h"
#include "app/MainStatusBar.h"
#include "app/MainWindowControls.h"
#include "app/RequestArea.h"
#include "app/ResponseArea.h"
#include "forms/untFrmHistory.h"
#include "platform/AnsiQString.h"
#include "platform/AppPaths.h"
#include "platform/DataProtection.h"
#include "platform/ExchangeDetails.h"
#include "platform/HistoryStore.h"
#include "platform/IniFile.h"
#include "platform/VersionUnit.h"
#include "ui/HandlerGuard.h"
#include "ui/MenuIcons.h"
#include "ui/NamedWidgets.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kTopPanelHeight = 200;

// The tab order of the window's controls, across its areas.
constexpr const char* kTabOrder[] = {
    "edtUrl",      "cbbMethod", "btnSendReqest", "chkGetRespCookie", "cbbResultType",  "cbbComponent", "btnSaveToFile",
    "chkUseProxy", "edtData",   "lvwHeaders",    "mmoHtml",          "mmoRespHeaders", "wb1",
};

QString authorCredit()
{
    return QStringLiteral("by Pollinator 开发组");
}

// The menu owns the action it creates, so callers keep a plain pointer and never delete it.
QAction* menuItem(QMenu* menu, const char* name, const QString& caption)
{
    return named(menu->addAction(caption), name);
}

// Creates the menu without showing it anywhere: the parent gives ownership only, and an entry
// appears where and when addMenu is called.
QMenu* subMenu(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QMenu(caption, parent), name);
}

} // namespace

TFrmMain::TFrmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setFont(MainWindowLayoutFont());
    resize(900, 700);
    // Room for the action bar beside a URL box that still shows an address.
    setMinimumSize(640, 480);

    splVertical = named(new QSplitter(Qt::Vertical, this), "splVertical");
    splVertical->setHandleWidth(1);
    splVertical->setChildrenCollapsible(false);
    setCentralWidget(splVertical);
    // A splitter takes its children in the order they are created, so the request area becomes
    // index 0 and the response area index 1. The stretch factors and sizes below rely on that
    // order.
    m_request = new RequestArea(splVertical);
    m_actions = new ActionBar(m_request);
    m_request->placeActionBar(m_actions);
    m_response = new ResponseArea(splVertical);
    m_browserWait = new BrowserWait(this);
    m_inputGate = new ExchangeInputGate(*this);
    // With factors 0 and 1, a taller window gives its extra height to the response area. At the
    // initial height of 700 the sizes set are 200 and 500.
    splVertical->setStretchFactor(0, 0);
    splVertical->setStretchFactor(1, 1);
    splVertical->setSizes({kTopPanelHeight, height() - kTopPanelHeight});

    m_statusBar = new MainStatusBar(this);
    setStatusBar(m_statusBar);
    createMainMenu();
    createShortcuts();
    setTabOrders();
    connectHandlers();

    RunGuarded(this, [this] { FormCreate(); });
    centreOnScreen();
}

// The history window is held by a QPointer, which reads null once that window has been destroyed,
// so the delete is then harmless.
TFrmMain::~TFrmMain()
{
    // The history window reads the store, which goes with the window's fields, before its children.
    delete m_historyWindow.data();
    // Done in the destructor's body because the string itself is released only after the body
    // ends.
    WipeText(FProxyPwd);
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
    // Added here, not where the submenu was made, which puts the font entry between the proxy and
    // help entries.
    mniMenu->addMenu(mniSetFormFont);
    mniHelp = menuItem(mniMenu, "mniHelp", QStringLiteral("使用帮助(&H)"));
    mniHelp->setIcon(MenuIconAt(MenuIcon::HelpBook));
    mniAbout = menuItem(mniMenu, "mniAbout", QStringLiteral("关于(&A)"));
    mniAbout->setIcon(MenuIconAt(MenuIcon::QuestionMark));
    mniHistory = menuItem(mniMenu, "mniHistory", QStringLiteral("历史记录"));
    createCharsetMenus();
    createBrowserToolsMenu();
    mmMain->addMenu(mniMenu);

    // Never on the menu bar: its command is run from code only.
    mniTools = subMenu(mmMain, "mniTools", QStringLiteral("工具(&T)"));
    mniClearIECookies = menuItem(mniTools, "mniClearIECookies", QStringLiteral("清除IE所有Cookie"));
    mmMain->addMenu(mniTools)->setVisible(false);
    createDetailsMenu();
}

void TFrmMain::setTabOrders()
{
    // Each call places one widget directly after its predecessor, so the pairs must run from front
    // to back: edtUrl to cbbMethod, then cbbMethod to btnSendReqest. The 13 names give 12 calls.
    // Lookup is by object name, so renaming a control means changing the table too.
    for (size_t i = 1; i < std::size(kTabOrder); ++i) {
        setTabOrder(findChild<QWidget*>(QLatin1String(kTabOrder[i - 1])),
                    findChild<QWidget*>(QLatin1String(kTabOrder[i])));
    }
}

void TFrmMain::connectHandlers()
{
    ConnectGuarded(this, m_actions, &ActionBar::sendClicked, &TFrmMain::btnSendReqestClick);
    ConnectGuarded(this, m_actions, &ActionBar::saveToFileClicked, &TFrmMain::btnSaveToFileClick);
    ConnectGuarded(this, m_actions, &ActionBar::resultTypeChosen, &TFrmMain::cbbResultTypeClick);
    ConnectGuarded(this, m_actions, &ActionBar::useProxyToggled, &TFrmMain::chkUseProxyClick);
    // Shares its handler with the send button, so both ways of sending take the same path.
    ConnectGuarded(this, m_request, &RequestArea::sendAsked, &TFrmMain::btnSendReqestClick);
    ConnectGuarded(this, m_response, &ResponseArea::pageComplete, &TFrmMain::wb1DocumentComplete);
    ConnectGuarded(this, m_response, &ResponseArea::jsonUnescapeChanged, &TFrmMain::jsonUnescapeToggled);

    ConnectGuarded(this, mniProxy, &QAction::triggered, &TFrmMain::mniProxyClick);
    ConnectGuarded(this, mniFontUI, &QAction::triggered, &TFrmMain::mniFontUIClick);
    ConnectGuarded(this, mniFontHTML, &QAction::triggered, &TFrmMain::mniFontHTMLClick);
    ConnectGuarded(this, mniHelp, &QAction::triggered, &TFrmMain::mniHelpClick);
    ConnectGuarded(this, mniAbout, &QAction::triggered, &TFrmMain::mniAboutClick);
    ConnectGuarded(this, mniClearIECookies, &QAction::triggered, &TFrmMain::mniClearIECookiesClick);
    ConnectGuarded(this, m_request, &RequestArea::curlCommandGiven, &TFrmMain::importCurlCommand);
    ConnectGuarded(this, m_request, &RequestArea::curlExportAsked, &TFrmMain::copyAsCurlCommand);
    ConnectGuarded(this, mniHistory, &QAction::triggered, &TFrmMain::mniHistoryClick);
}

void TFrmMain::FormCreate()
{
    setWindowTitle(QStringLiteral("Http测试工具 Pollinator v") + AnsiToQString(GetAppVersion()) + QStringLiteral("   ")
                   + authorCredit());

    const AppPaths paths = CurrentAppPaths();
    FHeadersFile = paths.headersFile.string();
    // Must come before the loading calls, which need the settings file object.
    FIniFile = std::make_unique<IniFile>(paths.settingsFile);
    try {
        LoadSettings();
    } catch (...) {
        // A damaged settings file is dropped silently; the next close writes a fresh one.
        std::error_code ignored;
        // The error_code form does not throw when the removal fails, so start-up goes on to the
        // steps below.
        std::filesystem::remove(paths.settingsFile, ignored);
    }
    // These two loads stand outside the try block: an exception from them leaves the settings file
    // in place and skips the rest of FormCreate.
    loadCharsetSettings();
    loadBrowserToolSettings();

    m_statusBar->placeIndicator();
    openHistoryStoreLater(paths.settingsFile.parent_path());
}

void TFrmMain::centreOnScreen()
{
    // There may be no screen, in which case the window keeps its default place. The available area
    // leaves out space reserved for panels. For example, a 900 by 700 frame in an area of 1920 by
    // 1040 at the origin has its centre moved to (959, 519) and its top left corner to (510, 170).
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
    RunGuarded(this, [this] { FormResize(); });
}

void TFrmMain::FormResize()
{
    // Needs the status bar and response area to exist. The constructor calls resize before making
    // them, but Qt holds back the resize event of a hidden window until it is shown.
    m_statusBar->shareWidth();
    m_response->placeBrowser();
}
