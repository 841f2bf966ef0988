/*
 * Declares the main window of an HTTP request tool: the user fills in URL, data and header rows,
 * and the window sends them through an HttpEngine and shows the response. Controls, menus and
 * handlers are members of one class, so the handlers share state through the control pointers and
 * the F... fields. The send handler is divided into private steps that take the engine by
 * reference. Creation is divided too, with separate methods for panels, status bar and menus, and
 * others for tab order and connections.
 */
#pragma once

#include "app/ResponseTextBox.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

// Forward declarations are enough here because these types appear only as pointers, references or
// unique_ptr arguments. Code that calls into them has to include their own headers.
class BrowserWait;
class HeaderTable;
class HttpEngine;
struct HttpEngineKind;
struct LivePageRequest;
class IniFile;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QWidget;
class StatusBarPanels;
class WebBrowser;

class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Qt ownership applies: given a parent, the window is deleted with it; with nullptr the caller
    // decides its lifetime.
    explicit TFrmMain(QWidget* parent = nullptr);
    // Has to be defined where IniFile is a complete type, since destroying FIniFile deletes one.
    ~TFrmMain() override;

    // Header table operations, run on lvwHeaders.
    int FindHeader(const std::string& name) const;
    void AddHeader(const std::string& name, const std::string& value);
    void DeleteHeader(const std::string& name);
    std::string BuildHeaderBlock() const;
    void PushCookiesToBrowser();

    // Settings.
    void LoadSettings();
    void SaveSettings();

    // Event handlers (public so that other windows and tests can run them as a click would).
    void btnSendReqestClick();
    void btnSaveToFileClick();
    void cbbResultTypeClick();
    void chkUseProxyClick();
    void mniFontUIClick();
    void mniFontHTMLClick();
    void mniProxyClick();
    void mniHelpClick();
    void mniAboutClick();
    void mniClearIECookiesClick();
    void mniAddReqHeaderClick();
    void mniEditReqHeaderClick();
    void mniDelReqHeaderClick();
    void mniDelReqHeaderClearClick();
    void mniReqHeaderImportFromClipbrdClick();
    void lvwHeadersDblClick();
    // Takes the bare key code rather than a QKeyEvent, so a caller needs no event object; modifier
    // keys are not passed on.
    void lvwHeadersKeyDown(int key);

    // Returns a reference to the field, not a copy: it follows later changes of FHtml and ends
    // with the window.
    const std::string& html() const { return FHtml; }

    // Runs on every engine the send handler creates, right after creation (tests shorten the time limits).
    using EngineSetUp = std::function<void(HttpEngine&)>;
    // Static, so the callback belongs to no single window and can be set before one exists.
    static void setEngineSetUp(EngineSetUp setUp);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Qt calls this just for objects on which this window was installed as event filter. Returning
    // true keeps the event from the watched object, false lets it through.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void FormResize();
    void pnlBotResize();
    void edtUrlKeyDown(int key);
    void edtUrlDblClick();
    void edtDataDblClick();
    void LoadProxySettings();
    void restoreHeaderTable();
    // Const, yet the reference allows writing: constness of the window does not extend to the
    // object behind a unique_ptr.
    IniFile& settingsFile() const;
    void syncResponseCookies(HttpEngine& engine);

    void createTopPanel();
    void createButtonGroup();
    void createBottomPanel();
    void createStatusBar();
    void createMainMenu();
    void createHeaderMenu();
    void setTabOrders();
    void connectHandlers();
    void moveIndicatorToStatusBar();
    void placeBrowser();
    void showOfflinePage();
    // False when the wait ended before the control became interactive and the handler is to stop.
    bool waitUntilInteractive();
    void endBrowserWaits();
    void showLivePage();
    void OpenLivePage();
    void tellRowsNotSent(const LivePageRequest& live);
    void wb1DocumentComplete();
    void centreOnScreen();

    // Steps of the send handler.
    void askToDropAcceptEncoding();
    void prepareStatus();
    // Ownership passes to the caller; the steps below merely borrow the engine.
    std::unique_ptr<HttpEngine> createEngine(const HttpEngineKind& kind) const;
    void applyProxy(HttpEngine& engine, const HttpEngineKind& kind) const;
    void applyHeaderRows(HttpEngine& engine) const;
    void sendBody(HttpEngine& engine, const std::string& method, const std::string& postData);
    void exchange(HttpEngine& engine, const std::string& body);
    void showResponse(HttpEngine& engine);

    // Fields, in the order the window keeps them.
    std::string FHtml;
    std::unique_ptr<IniFile> FIniFile;
    std::string FHeadersFile;
    std::string FSaveFileName;
    std::string FProxy;
    std::string FProxyUser;
    std::string FProxyPwd;
    // Headers.dat existed but could not be read at start: an empty table must not delete it.
    bool m_headersFileUnread = false;
    BrowserWait* m_browserWait = nullptr;

public:
    // Controls; each also carries its name as objectName.
    QWidget* pnlTop = nullptr;
    QLabel* lblUrl = nullptr;
    QLineEdit* edtUrl = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edtData = nullptr;
    QLabel* lblHeaders = nullptr;
    HeaderTable* lvwHeaders = nullptr;
    QGroupBox* grpBtns = nullptr;
    QComboBox* cbbComponent = nullptr;
    QComboBox* cbbMethod = nullptr;
    QPushButton* btnSaveToFile = nullptr;
    QComboBox* cbbResultType = nullptr;
    QPushButton* btnSendReqest = nullptr;
    QCheckBox* chkGetRespCookie = nullptr;
    QCheckBox* chkUseProxy = nullptr;
    QSplitter* splVertical = nullptr;
    QWidget* pnlBot = nullptr;
    ResponseTextBox* mmoHtml = nullptr;
    QSplitter* splBLR = nullptr;
    QPlainTextEdit* mmoRespHeaders = nullptr;
    WebBrowser* wb1 = nullptr;
    QLabel* imgStaBar = nullptr;
    StatusBarPanels* StatusBar1 = nullptr;

    QMenuBar* mmMain = nullptr;
    QMenu* mniMenu = nullptr;
    QAction* mniProxy = nullptr;
    QMenu* mniSetFormFont = nullptr;
    QAction* mniFontUI = nullptr;
    QAction* mniFontHTML = nullptr;
    QAction* mniHelp = nullptr;
    QAction* mniAbout = nullptr;
    QMenu* mniTools = nullptr;
    QAction* mniClearIECookies = nullptr;

    QMenu* pmLvwHeaders = nullptr;
    QAction* mniAddReqHeader = nullptr;
    QAction* mniEditReqHeader = nullptr;
    QAction* mniDelReqHeader = nullptr;
    QAction* mniDelReqHeaderClear = nullptr;
    QAction* mniReqHeaderImportFromClipbrd = nullptr;
};
