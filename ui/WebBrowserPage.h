#pragma once

#include <QList>
#include <QUrl>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

// The browser control's page. It loads what the program asks for; an offline page may run its scripts but
// can neither leave itself, reach the network, nor open a dialog that would block the window.
class WebBrowserPage : public QWebEnginePage
{
    Q_OBJECT

public:
    WebBrowserPage(QWebEngineProfile* profile, QObject* parent);

    // Navigations of the program's own; the page's own navigations go through the policy below.
    void loadOwn(const QUrl& url);
    void loadOwn(const QWebEngineHttpRequest& request);

Q_SIGNALS:
    // The main frame's document has been parsed (its DOMContentLoaded), reported from a script of our own world.
    void mainFrameReady(const QUrl& documentUrl);
    // The main frame's document has painted for the first time.
    void mainFramePainted(const QUrl& documentUrl);
    // A frame of the page (the main frame or any other) has fired its load event.
    void frameComplete(bool mainFrame, const QUrl& documentUrl);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    void installReportScripts();
    void installOfflinePageGuard();
    bool isOffline(const QUrl& securityOrigin) const;

    // Reports of our scripts start with this; a page cannot read another world's script to forge one.
    QString m_reportTag;
    QList<QUrl> m_ownLoads;
};

// Any request made by an offline page for something other than the page itself is blocked, whatever the
// element, script or frame that makes it; with its resources on, only its images, style sheets, scripts and fonts
// pass, over http and https. The main frame's requests of a live page carry the Accept header
// asked for: the browser overrides one given with the navigation.
class WebBrowserRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    // Empty: the browser's own Accept.
    void setMainFrameAccept(const QByteArray& accept) { m_accept = accept; }
    // Whether the offline page may load its images, style sheets, scripts and fonts over http and https.
    void setOfflinePageResources(bool on) { m_offlineResources = on; }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    bool isOfflinePageResource(const QWebEngineUrlRequestInfo& info) const;

    QByteArray m_accept;
    bool m_offlineResources = false;
};
