#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

class ActionBar;
class BrowserWait;
class HttpEngine;
class IniFile;
class MainStatusBar;
class QAction;
class QMenu;
class QMenuBar;
class QSplitter;
class RequestArea;
class ResponseArea;
struct ExchangeOutcome;
struct ExchangeRequest;
struct LivePageRequest;
struct ResultType;

// The main window: the request area with the action bar at its right, the response area below, the status bar and
// the menus. The window wires the areas together and runs what the user starts; each area keeps its controls.
class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The body of the response held, decoded from UTF-8 where it was UTF-8.
    const std::string& html() const { return *FHtml; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void FormResize();
    void createMainMenu();
    void setTabOrders();
    void connectHandlers();
    void centreOnScreen();

    // Settings (MainWindowSettings.cpp, MainWindowProxy.cpp).
    void LoadSettings();
    void SaveSettings();
    void LoadProxySettings();
    void restoreHeaderTable();
    IniFile& settingsFile() const;

    // Sending (MainWindowSend.cpp).
    void btnSendReqestClick();
    void btnSaveToFileClick();
    // A send as the send button starts it, from every control that starts one: its error ends only the send, and
    // a browser wait under way leaves the rest of its steps to it. An empty name shows the response in the window.
    void startSend(const std::string& saveFileName);
    void sendRequest(const std::string& saveFileName);
    void askToDropAcceptEncoding();
    void prepareStatus();
    ExchangeRequest composeRequest(const std::string& saveFileName) const;
    // Runs the engine's blocking send while the window paints, shows the bytes received and hears Esc.
    void runSend(HttpEngine& engine, const std::function<void()>& send);
    void showOutcome(ExchangeOutcome& outcome);
    void showResponse(ExchangeOutcome& outcome);
    void syncResponseCookies(const std::string& head);

    // Result views (MainWindowViews.cpp, MainWindowLivePage.cpp).
    void cbbResultTypeClick();
    void showResultText(const ResultType& type);
    void showFormattedBody();
    void jsonUnescapeToggled(bool on);
    void showOfflinePage();
    // False when the wait ended before the page became interactive and the handler is to stop.
    bool waitUntilInteractive();
    void endBrowserWaits();
    void showLivePage();
    void OpenLivePage();
    void PushCookiesToBrowser();
    void tellRowsNotSent(const LivePageRequest& live);
    void wb1DocumentComplete();
    void mniClearIECookiesClick();

    // Menu commands.
    void chkUseProxyClick(bool checked);
    void mniProxyClick();
    void mniFontUIClick();
    void mniFontHTMLClick();
    void mniHelpClick();
    void mniAboutClick();

    // Fields, in the order the window keeps them.
    // Shared with the response view, which reads it in place.
    std::shared_ptr<const std::string> FHtml = std::make_shared<const std::string>();
    // The Content-Type of the response held, which tells the formatted view JSON from XML.
    std::string m_heldContentType;
    std::unique_ptr<IniFile> FIniFile;
    std::string FHeadersFile;
    std::string FSaveFileName;
    std::string FProxy;
    std::string FProxyUser;
    std::string FProxyPwd;
    // Headers.dat existed but could not be read at start: an empty table must not delete it.
    bool m_headersFileUnread = false;
    BrowserWait* m_browserWait = nullptr;

    QSplitter* splVertical = nullptr;
    RequestArea* m_request = nullptr;
    ActionBar* m_actions = nullptr;
    ResponseArea* m_response = nullptr;
    MainStatusBar* m_statusBar = nullptr;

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
};
