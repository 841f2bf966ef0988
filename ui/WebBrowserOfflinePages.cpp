#include "ui/WebBrowserOfflinePages.h"

#include <QBuffer>
#include <QStringEncoder>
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

namespace {

// Where the base element goes: past a byte-order mark, blanks and a doctype, searched in the document's first bytes
// only (ASCII-compatible encodings; for UTF-16 the element goes first).
qsizetype BaseElementPlace(const QByteArray& html)
{
    qsizetype at = html.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < html.size() && QByteArrayLiteral(" \t\r\n\f").contains(html[at])) {
        ++at;
    }
    const QByteArray doctype = QByteArrayLiteral("<!doctype");
    if (html.mid(at, doctype.size()).toLower() != doctype) {
        return html.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    }
    constexpr qsizetype kDoctypeLimit = 4096;
    const qsizetype end = html.indexOf('>', at);
    return end >= 0 && end - at < kDoctypeLimit ? end + 1 : 0;
}

} // namespace

QByteArray WithBaseAddress(const QByteArray& html, Charset charset, const QUrl& base)
{
    // The encoded address is ASCII with quotes and angle brackets escaped; only the ampersand needs a reference.
    QString element = QStringLiteral("<base href=\"%1\">")
                          .arg(QString::fromLatin1(base.toEncoded()).replace(QLatin1Char('&'), QLatin1String("&amp;")));
    if (charset == Charset::Utf16Be || charset == Charset::Utf16Le) {
        QStringEncoder encoder(charset == Charset::Utf16Be ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
        const QByteArray encoded = encoder.encode(element);
        const qsizetype bom = html.startsWith("\xFE\xFF") || html.startsWith("\xFF\xFE") ? 2 : 0;
        return html.left(bom) + encoded + html.mid(bom);
    }
    const qsizetype at = BaseElementPlace(html);
    return html.left(at) + element.toLatin1() + html.mid(at);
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
