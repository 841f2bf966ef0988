#include "ui/WebBrowserCookies.h"

#include "ui/CookieRowPieces.h"

#include <QNetworkCookie>

namespace {

QByteArray Bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::optional<QNetworkCookie> BrowserCookieOf(const std::string& piece)
{
    const std::optional<StoredPair> pair = StoredPairOf(piece);
    if (!pair) {
        return std::nullopt;
    }
    // The attributes after the pair (path, domain, expiry) are the piece's own; name and value are taken as the
    // store will read them back, not as Qt's parser reads quotes.
    const QList<QNetworkCookie> parsed = QNetworkCookie::parseCookies(Bytes(piece));
    QNetworkCookie cookie = parsed.isEmpty() ? QNetworkCookie() : parsed.first();
    cookie.setName(Bytes(pair->name));
    cookie.setValue(Bytes(pair->value));
    return cookie;
}
