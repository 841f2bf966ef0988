#include "platform/WebBrowser.h"

#include "platform/InternetSettings.h"
#include "platform/WebBrowserOfflinePages.h"
#include "platform/WebBrowserPage.h"

#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

WebBrowser::WebBrowser(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

WebBrowser::~WebBrowser()
{
    // The page must go before its profile; child order alone would release the profile first.
    delete m_view;
    delete m_page;
}

QWebEngineView* WebBrowser::view()
{
    page();
    return m_view;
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
    m_profile = new QWebEngineProfile(this);
    // Local content (the offline page) may read neither the user's files nor anything remote.
    m_profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    m_profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    m_offlinePages = new OfflinePageSchemeHandler(m_profile);
    m_profile->installUrlSchemeHandler(kOfflinePageScheme, m_offlinePages);

    m_page = new WebBrowserPage(m_profile, nullptr);
    m_requestFilter = new OfflinePageRequestFilter(m_page);
    m_page->setUrlRequestInterceptor(m_requestFilter);
    AnswerProxyAuthentication(*m_page);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebBrowser::onLoadingChanged);
    connect(m_page, &QWebEnginePage::urlChanged, this, &WebBrowser::onUrlChanged);
    connect(m_page, &WebBrowserPage::mainFrameReady, this, &WebBrowser::onMainFrameReady);
    // A view shown without a page would make one on a profile of its own: it gets ours from the start.
    m_view = new QWebEngineView(m_page, this);
    layout()->addWidget(m_view);
    return m_page;
}

void WebBrowser::Navigate(const QUrl& url)
{
    startLoad(url);
}

void WebBrowser::LoadFromMemory(const std::string& html)
{
    page();
    startLoad(m_offlinePages->publish(QByteArray(html.data(), static_cast<qsizetype>(html.size()))));
}

void WebBrowser::Stop()
{
    if (m_page) {
        m_page->triggerAction(QWebEnginePage::Stop);
    }
}

void WebBrowser::startLoad(const QUrl& url)
{
    m_target = url;
    m_targetStarted = false;
    m_readyState = Loading;
    Q_EMIT readyStateChanged(m_readyState);
    page()->loadOwn(url);
}

void WebBrowser::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        if (info.url() == m_target) {
            m_targetStarted = true;
        }
        return;
    }
    // The end of any navigation once ours has begun ends ours as well: a navigation the page starts itself and
    // the control refuses stops the document where it stands, and no other end is reported for it.
    if (m_targetStarted) {
        advanceTo(Complete);
    }
}

void WebBrowser::onUrlChanged()
{
    if (m_targetStarted) {
        advanceTo(Loaded);
    }
}

void WebBrowser::onMainFrameReady(const QUrl& documentUrl)
{
    if (m_targetStarted && (documentUrl == m_target || documentUrl == m_page->url())) {
        advanceTo(Interactive);
    }
}

void WebBrowser::advanceTo(ReadyState state)
{
    // Reports may arrive out of order (the document's own report after the load's end): the state never falls back.
    if (state > m_readyState) {
        m_readyState = state;
        Q_EMIT readyStateChanged(m_readyState);
    }
}
