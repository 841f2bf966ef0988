#include "ui/WebBrowserCookies.h"

#include "platform/AnsiQString.h"

#include <QNetworkCookie>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

void SetBrowserCookie(QWebEngineProfile& profile, const std::string& url, const std::string& piece)
{
    const QList<QNetworkCookie> cookies
        = QNetworkCookie::parseCookies(QByteArray(piece.data(), static_cast<qsizetype>(piece.size())));
    if (cookies.isEmpty()) {
        return;
    }
    // A piece is one cookie; what follows its first ";" would be read as that cookie's attributes.
    profile.cookieStore()->setCookie(cookies.first(), QUrl::fromUserInput(AnsiToQString(url)));
}

void DeleteAllBrowserCookies(QWebEngineProfile& profile)
{
    profile.cookieStore()->deleteAllCookies();
}
