#include "ui/WebBrowser.h"

#include "ui/BrowserCertificates.h"
#include "ui/BrowserGraphics.h"
#include "ui/DevToolsWindow.h"
#include "ui/InternetSettings.h"
#include "ui/OfflinePageStill.h"
#include "ui/WebBrowserContextMenu.h"
#include "ui/WebBrowserOfflinePages.h"
#include "ui/WebBrowserPage.h"

#include <QMenu>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

namespace {

// Whether two addresses name one document: an empty path is "/", and the fragment is a place in it.
bool sameDocumentAddress(const QUrl& one, const QUrl& other)
{
    const auto normal = [](QUrl address) {
        if (address.path().isEmpty()) {
            address.setPath(QStringLiteral("/"));
        }
        return address.adjusted(QUrl::RemoveFragment);
    };
    return normal(one) == normal(other);
}

} // namespace

QString OfflinePageTooLargeNote(size_t limit)
{
    return QStringLiteral(
               "<p>网页内容超过 %1 MB，无法作为离线网页显示。请选择“原始网页”，或用“保存到文件”保存后查看。</p>")
        .arg(limit / (1024 * 1024));
}

WebBrowser::WebBrowser(QWidget* parent)
    : BrowserControl(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

WebBrowser::~WebBrowser()
{
    // The page must go before its profile; child order alone would release the profile first.
    delete m_devTools;
    delete m_view;
    delete m_page;
}

QWebEngineView* WebBrowser::view()
{
    page();
    return m_view;
}

bool WebBrowser::showsStillPicture() const
{
    return m_still && m_still->showsStill();
}

QWebEngineProfile* WebBrowser::profile()
{
    page();
    return m_profile;
}

WebBrowserPage* WebBrowser::page()
{
    if (m_page) {
        return m_page;
    }
    MakeBrowserGraphics();
    // Before the engine's first profile, which fixes the schemes it knows; the browser is loaded after the
    // application object, on its first page.
    if (QWebEngineUrlScheme::schemeByName(kOfflinePageScheme).name().isEmpty()) {
        RegisterOfflinePageScheme();
    }
    ApplyHeldProxy();
    m_profile = new QWebEngineProfile(this);
    // Local content (the offline page) may read neither the user's files nor anything remote.
    m_profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    m_profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Set before the first page exists: an off-the-record profile ignores a later change.
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    m_offlinePages = new OfflinePageSchemeHandler(m_profile);
    m_profile->installUrlSchemeHandler(kOfflinePageScheme, m_offlinePages);

    m_page = new WebBrowserPage(m_profile, nullptr);
    m_requestFilter = new WebBrowserRequestFilter(m_page);
    m_page->setUrlRequestInterceptor(m_requestFilter);
    AnswerProxyAuthentication(*m_page);
    AcceptTestCertificates(*m_page);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebBrowser::onLoadingChanged);
    connect(m_page, &QWebEnginePage::urlChanged, this, &WebBrowser::onUrlChanged);
    connect(m_page, &WebBrowserPage::mainFrameReady, this, &WebBrowser::onMainFrameReady);
    connect(m_page, &WebBrowserPage::frameComplete, this, &WebBrowser::onFrameComplete);
    connect(m_page, &WebBrowserPage::mainFramePainted, this, [this](const QUrl& documentUrl) {
        if (isTargetDocument(documentUrl)) {
            m_still->pagePainted();
        }
    });
    // A view shown without a page would make one on a profile of its own: it gets ours from the start.
    m_view = new QWebEngineView(m_page, this);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &WebBrowser::showContextMenu);
    layout()->addWidget(m_view);
    m_still = new OfflinePageStill(m_view, m_page);
    return m_page;
}

void WebBrowser::Navigate(const QUrl& url)
{
    startLoad(url, QByteArray());
    m_page->loadOwn(url);
}

void WebBrowser::Navigate2(const QWebEngineHttpRequest& request, const QByteArray& accept)
{
    startLoad(request.url(), accept);
    m_clearHistoryWhenComplete = true;
    m_page->loadOwn(request);
}

QString WebBrowser::LocationURL() const
{
    if (!m_page) {
        return QString();
    }
    const QUrl url = m_page->url();
    return IsOfflinePageUrl(url) ? QStringLiteral("about:blank") : url.toString();
}

void WebBrowser::LoadFromMemory(const std::string& html, Charset charset, const QUrl& source)
{
    page();
    if (html.size() > kOfflinePageLimit) {
        LoadFromMemory(OfflinePageTooLargeNote(kOfflinePageLimit).toStdString(), Charset::Utf8);
        return;
    }
    QByteArray bytes(html.data(), static_cast<qsizetype>(html.size()));
    const bool resources = m_pageResources && source.isValid()
        && (source.scheme() == QLatin1String("http") || source.scheme() == QLatin1String("https"));
    if (resources) {
        bytes = WithBaseAddress(bytes, charset, source);
    }
    const qsizetype size = bytes.size();
    const QUrl url = m_offlinePages->publish(std::move(bytes), charset);
    startLoad(url, QByteArray());
    m_still->pageStarted(size);
    // The browser keeps local content from remote addresses altogether; the request filter then lets through only
    // the page's resources.
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, resources);
    m_requestFilter->setOfflinePageResources(resources);
    m_page->loadOwn(url);
}

DevToolsWindow* WebBrowser::ShowDevTools()
{
    page();
    if (!m_devTools) {
        // A window of its own, owned by the control's window so that it closes with the program; not a child of
        // the control, whose hiding would hide it too.
        m_devTools = new DevToolsWindow(window());
        connect(m_devTools, &QObject::destroyed, this, [this] { m_devTools = nullptr; });
        Q_EMIT devToolsCreated(m_devTools);
    }
    m_devTools->inspect(m_page);
    return m_devTools;
}

void WebBrowser::InspectElement()
{
    ShowDevTools();
    m_page->triggerAction(QWebEnginePage::InspectElement);
}

QMenu* WebBrowser::createContextMenu(QWidget* parent)
{
    page();
    return MakeBrowserContextMenu(
        m_page, !IsOfflinePageUrl(m_page->url()), [this] { InspectElement(); }, parent);
}

void WebBrowser::showContextMenu(const QPoint& position)
{
    QMenu* menu = createContextMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->mapToGlobal(position));
}

void WebBrowser::Stop()
{
    if (m_page) {
        m_page->triggerAction(QWebEnginePage::Stop);
    }
}

void WebBrowser::startLoad(const QUrl& url, const QByteArray& accept)
{
    page();
    m_requestFilter->setMainFrameAccept(accept);
    m_targetBefore = m_target;
    m_target = url;
    m_leftBehind = m_page->url();
    m_targetStarted = false;
    m_clearHistoryWhenComplete = false;
    m_readyState = Loading;
    m_still->pageStarted(0);
    Q_EMIT readyStateChanged(m_readyState);
}

// Qt reports no start for a navigation that begins while another is still loading, and no end for the one it
// replaced; so an event is the target's when it names the target, or comes once the target is known to have begun.
void WebBrowser::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    const bool target = isTarget(info.url());
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        m_targetStarted = m_targetStarted || target;
        return;
    }
    // Once the target has begun, any end ends it as well: a navigation the page starts itself and the control
    // refuses stops the document where it stands, and no other end is reported for it. Only the end of the document
    // left behind, which may come after the target's start, is not the target's.
    if (target || (m_targetStarted && !isLeftBehind(info.url()))) {
        advanceTo(Complete);
    }
}

void WebBrowser::onUrlChanged(const QUrl& url)
{
    m_targetStarted = m_targetStarted || isTarget(url);
    if (m_targetStarted) {
        advanceTo(Loaded);
    }
}

void WebBrowser::onMainFrameReady(const QUrl& documentUrl)
{
    if (isTargetDocument(documentUrl)) {
        advanceTo(Interactive);
    }
}

void WebBrowser::onFrameComplete(bool mainFrame, const QUrl& documentUrl)
{
    // The main frame's load event completes the document: Qt's own report of the end goes missing when the
    // navigation began while the one before was still loading.
    if (mainFrame && isTargetDocument(documentUrl)) {
        advanceTo(Complete);
    }
    Q_EMIT DocumentComplete();
}

bool WebBrowser::isTarget(const QUrl& url) const
{
    return sameDocumentAddress(url, m_target);
}

bool WebBrowser::isTargetDocument(const QUrl& documentUrl) const
{
    // A redirected target reports under the address it ended at; the document left behind still reports under its
    // own until the target replaces it, and those reports may come after the target's start.
    return isTarget(documentUrl) || (m_targetStarted && documentUrl == m_page->url() && !isLeftBehind(documentUrl));
}

bool WebBrowser::isLeftBehind(const QUrl& url) const
{
    return url == m_leftBehind || sameDocumentAddress(url, m_targetBefore);
}

void WebBrowser::advanceTo(ReadyState state)
{
    // Reports may arrive out of order (the document's own report after the load's end): the state never falls back.
    if (state <= m_readyState) {
        return;
    }
    if (m_readyState < Loaded && state >= Loaded) {
        m_still->pageCommitted();
    }
    m_readyState = state;
    if (state >= Interactive) {
        m_still->pageParsed();
    }
    if (state == Complete) {
        // The navigation's own headers end with it; pages opened from it are the browser's.
        m_requestFilter->setMainFrameAccept(QByteArray());
        if (m_clearHistoryWhenComplete) {
            m_page->history()->clear();
        }
    }
    Q_EMIT readyStateChanged(m_readyState);
}
