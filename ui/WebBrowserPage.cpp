#include "ui/WebBrowserPage.h"

#include "ui/WebBrowserOfflinePages.h"

#include <QFile>
#include <QRandomGenerator>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

QString randomTag()
{
    QString tag = QStringLiteral("pollinator-");
    for (int i = 0; i < 4; ++i) {
        tag += QString::number(QRandomGenerator::system()->generate64(), 36);
    }
    return tag;
}

// Subframes an offline page may hold: empty and inline frames, which share the page's own origin.
bool isInlineFrameUrl(const QUrl& url)
{
    return url.scheme() == QLatin1String("about") || IsOfflinePageUrl(url);
}

} // namespace

WebBrowserPage::WebBrowserPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_reportTag(randomTag())
{
    installReportScripts();
    installOfflinePageGuard();
}

void WebBrowserPage::installOfflinePageGuard()
{
    // In the page's own world and before its first script, so that no script of the page sees what it removes;
    // it acts only in the frames of an offline page.
    QFile source(QStringLiteral(":/browser/OfflinePageNoPeers.js"));
    source.open(QIODevice::ReadOnly);
    QWebEngineScript guard;
    guard.setName(QStringLiteral("offline-page-guard"));
    guard.setWorldId(QWebEngineScript::MainWorld);
    guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
    guard.setRunsOnSubFrames(true);
    guard.setSourceCode(QString::fromUtf8(source.readAll()));
    scripts().insert(guard);
}

void WebBrowserPage::installReportScripts()
{
    // The application world runs our script even where the page's own scripts are off, and the page cannot
    // touch it.
    QWebEngineScript ready;
    ready.setName(QStringLiteral("ready"));
    ready.setWorldId(QWebEngineScript::ApplicationWorld);
    ready.setInjectionPoint(QWebEngineScript::DocumentReady);
    ready.setRunsOnSubFrames(false);
    ready.setSourceCode(QStringLiteral("console.log('%1 ready ' + location.href);").arg(m_reportTag));
    scripts().insert(ready);

    QWebEngineScript complete;
    complete.setName(QStringLiteral("complete"));
    complete.setWorldId(QWebEngineScript::ApplicationWorld);
    complete.setInjectionPoint(QWebEngineScript::DocumentReady);
    complete.setRunsOnSubFrames(true);
    // The main frame names itself and its document: its load event is the one sure end of a navigation begun
    // while another was loading, for which Qt reports neither start nor end. A document already complete when the
    // script runs reports at once.
    complete.setSourceCode(
        QStringLiteral(
            "(function () {"
            " function report() {"
            " console.log('%1 ' + (window === window.top ? 'complete-main ' : 'complete ') + location.href); }"
            " if (document.readyState === 'complete') { report(); }"
            " else { window.addEventListener('load', report); } })();")
            .arg(m_reportTag));
    scripts().insert(complete);

    QWebEngineScript painted;
    painted.setName(QStringLiteral("painted"));
    painted.setWorldId(QWebEngineScript::ApplicationWorld);
    painted.setInjectionPoint(QWebEngineScript::DocumentCreation);
    painted.setRunsOnSubFrames(false);
    // The browser's paint timing entries come once the document's first paint is on its way to the screen.
    painted.setSourceCode(QStringLiteral("(function () {"
                                         " var told = false;"
                                         " try { new PerformanceObserver(function () {"
                                         " if (!told) { told = true; console.log('%1 painted ' + location.href); } })"
                                         ".observe({type: 'paint', buffered: true}); } catch (e) {} })();")
                              .arg(m_reportTag));
    scripts().insert(painted);
}

void WebBrowserPage::loadOwn(const QUrl& url)
{
    m_ownLoads.append(url);
    load(url);
}

void WebBrowserPage::loadOwn(const QWebEngineHttpRequest& request)
{
    m_ownLoads.append(request.url());
    load(request);
}

bool WebBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame) {
        return !IsOfflinePageUrl(this->url()) || isInlineFrameUrl(url);
    }
    const qsizetype own = m_ownLoads.indexOf(url);
    if (type == NavigationTypeTyped && own >= 0) {
        m_ownLoads.remove(0, own + 1);
        return true;
    }
    // An offline page stays where it is; no page of the control's reaches an offline address by itself.
    return !IsOfflinePageUrl(this->url()) && !IsOfflinePageUrl(url);
}

bool WebBrowserPage::isOffline(const QUrl& securityOrigin) const
{
    return IsOfflinePageUrl(securityOrigin) || IsOfflinePageUrl(url());
}

void WebBrowserPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg)
{
    if (!isOffline(securityOrigin)) {
        QWebEnginePage::javaScriptAlert(securityOrigin, msg);
    }
}

bool WebBrowserPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    if (isOffline(securityOrigin)) {
        return false;
    }
    return QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
}

bool WebBrowserPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                                      QString* result)
{
    if (isOffline(securityOrigin)) {
        return false;
    }
    return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
}

void WebBrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                              int lineNumber, const QString& sourceID)
{
    if (!message.startsWith(m_reportTag + QLatin1Char(' '))) {
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
        return;
    }
    const QString report = message.mid(m_reportTag.size() + 1);
    const qsizetype space = report.indexOf(QLatin1Char(' '));
    const QStringView kind = QStringView(report).left(space);
    const QUrl documentUrl(report.mid(space + 1));
    if (kind == QLatin1String("ready")) {
        Q_EMIT mainFrameReady(documentUrl);
    } else if (kind == QLatin1String("painted")) {
        Q_EMIT mainFramePainted(documentUrl);
    } else if (kind == QLatin1String("complete-main")) {
        Q_EMIT frameComplete(true, documentUrl);
    } else if (kind == QLatin1String("complete")) {
        Q_EMIT frameComplete(false, documentUrl);
    }
}

bool WebBrowserRequestFilter::isOfflinePageResource(const QWebEngineUrlRequestInfo& info) const
{
    if (!m_offlineResources) {
        return false;
    }
    const QString scheme = info.requestUrl().scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        return false;
    }
    switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        return true;
    default:
        return false;
    }
}

void WebBrowserRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (!m_accept.isEmpty() && info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
        info.setHttpHeader(QByteArrayLiteral("Accept"), m_accept);
    }
    const bool fromOfflinePage = IsOfflinePageUrl(info.firstPartyUrl()) || IsOfflinePageUrl(info.initiator());
    if (fromOfflinePage && !IsOfflinePageUrl(info.requestUrl()) && !isOfflinePageResource(info)) {
        info.block(true);
    }
}
