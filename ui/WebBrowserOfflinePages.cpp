#include "ui/WebBrowserOfflinePages.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

const QByteArray kOfflinePageScheme = QByteArrayLiteral("offline");

void RegisterOfflinePageScheme()
{
    QWebEngineUrlScheme scheme(kOfflinePageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

bool IsOfflinePageUrl(const QUrl& url)
{
    return url.scheme().toLatin1() == kOfflinePageScheme;
}

QUrl OfflinePageSchemeHandler::publish(QByteArray html, Charset charset)
{
    m_html = std::move(html);
    // The charset given here wins over any the page declares: it is the one the held text is in.
    const std::string_view label = CharsetDisplayName(charset);
    m_contentType
        = QByteArrayLiteral("text/html;charset=") + QByteArray(label.data(), static_cast<qsizetype>(label.size()));
    m_url = QUrl(QStringLiteral("%1://p%2.local/").arg(QLatin1String(kOfflinePageScheme)).arg(++m_published));
    return m_url;
}

void OfflinePageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    if (job->requestMethod() != "GET" || job->requestUrl() != m_url) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The buffer shares the held bytes; it lives as long as the job reads from it.
    auto* buffer = new QBuffer;
    buffer->setData(m_html);
    buffer->open(QIODevice::ReadOnly);
    connect(job, &QObject::destroyed, buffer, &QObject::deleteLater);
    job->reply(m_contentType, buffer);
}
