#pragma once

#include "ui/BrowserControl.h"
#include "ui/DevToolsWindow.h"
#include "util/Charset.h"

#include <QUrl>
#include <string>

class QMenu;
class QWebEngineHttpRequest;
class WebBrowserRequestFilter;
class OfflinePageSchemeHandler;
class OfflinePageStill;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;
class WebBrowserPage;

// The page shown in place of an offline page larger than `limit` bytes.
QString OfflinePageTooLargeNote(size_t limit);

// The window's browser control: a web engine view on a profile of its own, so that its cookies and
// proxy never mix with those of any other browser on the system. Profile, page and view are made on
// first use; until then the control costs no browser process.
class WebBrowser : public BrowserControl
{
    Q_OBJECT

public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    void Navigate(const QUrl& url) override;
    // A live page: the request as given, with `accept` as the main frame's Accept header (empty: the
    // browser's own), past the cache (the profile keeps none) and leaving no history entry behind.
    void Navigate2(const QWebEngineHttpRequest& request, const QByteArray& accept);
    void Navigate2(const LiveNavigation& navigation) override;
    // Renders `html`, bytes in `charset`, as a page of its own that reaches nothing outside itself; with page
    // resources on and `source` an http or https address, its images, style sheets, scripts and fonts load from
    // where `source` names (the page's origin stays its own).
    void LoadFromMemory(const std::string& html, Charset charset = Charset::Gb18030,
                        const QUrl& source = QUrl()) override;
    // The largest text shown as an offline page. The browser takes the page from memory in small pieces, which for
    // far larger texts takes minutes without end in sight; a larger text gets a page that says so instead.
    static constexpr size_t kOfflinePageLimit = 16u * 1024 * 1024;
    // Whether offline pages loaded from now on load their resources; off at first.
    void SetPageResources(bool on) override { m_pageResources = on; }
    bool PageResources() const override { return m_pageResources; }
    void Stop() override;
    int readyState() const override { return m_readyState; }
    // The address of the document shown; an offline page is the empty page the held text was written into.
    QString LocationURL() const override;

    // Chromium's developer tools for the page shown, in a window of their own (made on first use; the window's
    // owner is this control's window). InspectElement opens them at the element under the last context menu.
    DevToolsWindow* ShowDevTools() override;
    void InspectElement() override;
    DevToolsWindow* devToolsWindow() const override { return m_devTools; }
    // The context menu for the page shown; the caller owns it.
    QMenu* createContextMenu(QWidget* parent);

    void SetCookie(const std::string& url, const std::string& piece) override;
    void DeleteAllCookies() override;

    // Each creates the profile, page and view when they do not exist yet.
    // Whether a still picture of a large offline page's top stands in for the page while it loads.
    bool showsStillPicture() const;
    QWebEngineView* view();
    QWebEngineProfile* profile();
    WebBrowserPage* page();

private:
    void startLoad(const QUrl& url, const QByteArray& accept);
    void showContextMenu(const QPoint& position);
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onUrlChanged(const QUrl& url);
    void onMainFrameReady(const QUrl& documentUrl);
    void onFrameComplete(bool mainFrame, const QUrl& documentUrl);
    void advanceTo(ReadyState state);
    bool isTarget(const QUrl& url) const;
    bool isLeftBehind(const QUrl& url) const;
    // Whether a report of the main frame's document under `documentUrl` is the target's.
    bool isTargetDocument(const QUrl& documentUrl) const;

    QWebEngineView* m_view = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    OfflinePageSchemeHandler* m_offlinePages = nullptr;
    WebBrowserRequestFilter* m_requestFilter = nullptr;
    WebBrowserPage* m_page = nullptr;
    DevToolsWindow* m_devTools = nullptr;
    OfflinePageStill* m_still = nullptr;

    // The ready state follows the load asked for last; signals of loads it replaced are not its own.
    QUrl m_target;
    // The documents the target replaces: the page's address when the target was asked for, and the target before,
    // whose document may already be shown while Qt has yet to report its address.
    QUrl m_leftBehind;
    QUrl m_targetBefore;
    bool m_targetStarted = false;
    bool m_clearHistoryWhenComplete = false;
    bool m_pageResources = false;
    ReadyState m_readyState = Uninitialized;
};
