#pragma once

#include <QUrl>
#include <QWidget>
#include <string>

class OfflinePageRequestFilter;
class OfflinePageSchemeHandler;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;
class WebBrowserPage;

// The window's browser control: a web engine view on a profile of its own, so that its cookies and
// proxy never mix with those of any other browser on the system. Profile, page and view are made on
// first use; until then the control costs no browser process.
class WebBrowser : public QWidget
{
    Q_OBJECT

public:
    // How far the document the control was last asked for has come.
    enum ReadyState {
        Uninitialized = 0, // nothing asked for yet
        Loading = 1,
        Loaded = 2, // the new document has replaced the old one
        Interactive = 3, // parsed: its DOMContentLoaded has fired
        Complete = 4, // loaded with everything it holds, or failed
    };

    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    void Navigate(const QUrl& url);
    // Renders `html`, GB18030 bytes, as a page of its own that reaches nothing outside itself.
    void LoadFromMemory(const std::string& html);
    void Stop();
    int readyState() const { return m_readyState; }

    // Each creates the profile, page and view when they do not exist yet.
    QWebEngineView* view();
    QWebEngineProfile* profile();
    WebBrowserPage* page();

Q_SIGNALS:
    void readyStateChanged(int state);

private:
    void startLoad(const QUrl& url);
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onUrlChanged();
    void onMainFrameReady(const QUrl& documentUrl);
    void advanceTo(ReadyState state);

    QWebEngineView* m_view = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    OfflinePageSchemeHandler* m_offlinePages = nullptr;
    OfflinePageRequestFilter* m_requestFilter = nullptr;
    WebBrowserPage* m_page = nullptr;

    // The ready state follows the load asked for last; signals of loads it replaced are not its own.
    QUrl m_target;
    bool m_targetStarted = false;
    ReadyState m_readyState = Uninitialized;
};
