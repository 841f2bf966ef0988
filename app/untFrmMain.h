#pragma once

#include "ui/BrowserProxyBypass.h"
#include "util/RequestCharset.h"
#include "util/ResponseCharset.h"

#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ActionBar;
class BrowserWait;
class ExchangeInputGate;
class HistoryStore;
class HttpEngine;
class IniFile;
class MainStatusBar;
class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QSplitter;
class RequestArea;
class ResponseArea;
class TFrmExchangeDetails;
struct ExchangeDetails;
class TFrmHistory;
struct CurlCommand;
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
    // Qt ownership applies: given a parent, the window is deleted with it; with nullptr the caller
    // decides its lifetime.
    explicit TFrmMain(QWidget* parent = nullptr);
    // Has to be defined where IniFile is a complete type, since destroying FIniFile deletes one.
    ~TFrmMain() override;

    // The body of the response held, as GB18030 text of the charset it is read in; decoded on each call.
    std::string html() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void FormResize();
    void createMainMenu();
    // Keys of the window's commands (MainWindowShortcuts.cpp).
    void createShortcuts();
    void focusUrl();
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
    // Runs the engine's blocking send while the window paints, shows the bytes received and hears Esc and a close.
    void runSend(HttpEngine& engine, const std::function<void()>& send);
    // `charset`: the one decision for the body shown, which the history entry records too.
    void showOutcome(ExchangeOutcome& outcome, const ResponseCharset& charset);
    void showResponse(ExchangeOutcome& outcome, const ResponseCharset& charset);
    void syncResponseCookies(const ExchangeOutcome& outcome);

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

    // Exchange details and the switches of a send (MainWindowDetails.cpp).
    void createDetailsMenu();
    void mniExchangeDetailsClick();
    void mniIgnoreCertErrorsClick(bool ignore);
    void mniNoFollowRedirectsClick(bool noFollow);
    void mniHttp2PriorKnowledgeClick(bool on);
    void StatusBar1PanelDoubleClick(int panel);
    void StatusBar1ContextMenu(const QPoint& at);
    // Keeps the send's details for the details window and the status panels' tooltips.
    void recordDetails(const ExchangeDetails& details);
    // The engine's notes on rows it could not send as given, once after the send.
    void tellNotes(const ExchangeDetails& details);
    // cURL commands in and out (MainWindowCurl.cpp).
    void importCurlCommand(const QString& command);
    void placeImportedRows(const CurlCommand& command);
    void askToUseImportedProxy(const CurlCommand& command);
    void askToMatchImportedSwitches(const CurlCommand& command);
    void copyAsCurlCommand(bool withProxyPassword);
    // Ctrl+Shift+C: the command without the proxy password.
    void copyAsCurl();

    // The request history (MainWindowHistory.cpp).
    void openHistoryStoreLater(const std::filesystem::path& folder);
    void openHistoryStoreWhenIdle();
    // The store, opened at its first use; null when the settings folder is unknown.
    HistoryStore* historyStore();
    void recordExchange(const ExchangeRequest& request, const ExchangeOutcome& outcome,
                        const ResponseCharset& shownCharset, int64_t startMs, int64_t durationMs);
    void showHistoryProblem();
    void mniHistoryClick();
    void restoreFromHistory(qint64 id);
    // Charsets both ways (MainWindowCharsets.cpp).
    void createCharsetMenus();
    void loadCharsetSettings();
    void mniResponseCharsetClick(QAction* item);
    void mniRequestCharsetClick(QAction* item);
    void mniUrlQueryGb18030Click(bool checked);
    // Holds the received bytes and reads them in the charset the choice gives.
    // The charset the choice gives a body of that Content-Type (empty for none).
    ResponseCharset responseCharsetFor(std::string_view contentType, std::string_view body) const;
    void holdResponseBody(std::string body, const std::string& head, const ResponseCharset& charset);
    void chooseHeldBodyCharset();
    void readHeldBodyIn(const ResponseCharset& charset);
    void showHeldBodyAgain();
    void encodeRequestTexts(ExchangeRequest& request) const;
    // The browser's developer tools, the offline page's resources and the notes on the browser
    // (MainWindowBrowserTools.cpp).
    void createBrowserToolsMenu();
    void loadBrowserToolSettings();
    void mniInspectElementClick();
    void mniPageResourcesClick(bool on);
    void devToolsCreated(QWidget* tools);
    // The status panel's notes on the browser, each once a run: the sandbox off as root, loopback past the proxy.
    void tellBrowserNotes(const QUrl& livePage);

    // Fields, in the order the window keeps them.
    // The body of the response held, as received; shared with the views, which read it in place.
    std::shared_ptr<const std::string> FHtml = std::make_shared<const std::string>();
    // The Content-Type of the response held, which tells the formatted view JSON from XML.
    std::unique_ptr<IniFile> FIniFile;
    std::string FHeadersFile;
    std::string FSaveFileName;
    std::string FProxy;
    std::string FProxyUser;
    std::string FProxyPwd;
    // Headers.dat existed but could not be read at start: an empty table must not delete it.
    bool m_headersFileUnread = false;
    BrowserWait* m_browserWait = nullptr;
    ExchangeInputGate* m_inputGate = nullptr;
    std::unique_ptr<HistoryStore> m_history;
    std::optional<std::filesystem::path> m_historyFolder;
    QPointer<TFrmHistory> m_historyWindow;
    // What its Content-Type said, the charset FHtml is read in, and the text the views read: FHtml itself in that
    // charset, or, for a charset that cannot be read a row at a time (ISO-2022-JP's shifts span rows), its GB18030
    // text.
    std::string m_responseContentType;
    QUrl m_responseUrl; // where the held body came from, after any redirects
    ResponseCharset m_responseCharset;
    std::shared_ptr<const std::string> m_bodyText = FHtml;
    Charset m_bodyTextCharset = Charset::Gb18030;
    ResponseCharsetChoice m_responseCharsetChoice;
    RequestCharset m_requestCharset = RequestCharset::FollowContentType;
    UrlQueryCharset m_urlQueryCharset = UrlQueryCharset::Utf8;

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
    QAction* mniHistory = nullptr;
    QMenu* mniTools = nullptr;
    QAction* mniClearIECookies = nullptr;
    QAction* mniExchangeDetails = nullptr;
    QAction* mniNoFollowRedirects = nullptr;
    QAction* mniIgnoreCertErrors = nullptr;
    QAction* mniHttp2PriorKnowledge = nullptr;
    QMenu* pmStatusBar = nullptr;
    std::unique_ptr<ExchangeDetails> m_lastDetails;
    TFrmExchangeDetails* m_detailsWindow = nullptr;
    QMenu* mniResponseCharset = nullptr;
    QActionGroup* m_responseCharsetItems = nullptr;
    QMenu* mniRequestCharset = nullptr;
    QActionGroup* m_requestCharsetItems = nullptr;
    QAction* mniUrlQueryGb18030 = nullptr;
    QAction* mniInspectElement = nullptr;
    QAction* mniPageResources = nullptr;
    ProxyBypassNote m_proxyBypassNote;
    bool m_sandboxNoteShown = false;
};
