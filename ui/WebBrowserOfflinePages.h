#pragma once

#include "util/Charset.h"

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

// The offline page is served from memory under a scheme of our own that the browser treats as local:
// such a page reaches neither the network nor the user's files, and nothing is written anywhere for it.

extern const QByteArray kOfflinePageScheme;

// Marks the scheme local. Must run before the application object exists: registered later, the browser only
// warns and treats the page as an ordinary remote one.
void RegisterOfflinePageScheme();

bool IsOfflinePageUrl(const QUrl& url);

// `html` (bytes in `charset`) with a base element naming `base` put first, after a byte-order mark or a doctype
// where the text opens with one (before a doctype it would switch the page into quirks mode). Relative addresses
// of the page's images, style sheets and scripts then resolve against the address the text came from.
QByteArray WithBaseAddress(const QByteArray& html, Charset charset, const QUrl& base);

// Serves the one page published last; every other address of the scheme is not found.
class OfflinePageSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Holds `html` (bytes in `charset`) and returns the address it is served at. Each page gets a host never used
    // before: a page stuck in an endless script keeps its host's renderer busy, and would hold up the next one.
    QUrl publish(QByteArray html, Charset charset = Charset::Gb18030);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QUrl m_url;
    QByteArray m_html;
    QByteArray m_contentType;
    quint64 m_published = 0;
};
