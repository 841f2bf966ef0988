/*
 * Applies cookie changes to the store of the profile passed in; a piece that yields no cookie
 * leaves the store untouched, and the caller gets no result.
 */
#include "platform/AnsiQString.h"
#include "ui/WebBrowserCookies.h"

#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

void SetBrowserCookie(QWebEngineProfile& profile, const std::string& url, const std::string& piece)
{
    if (const std::optional<QNetworkCookie> cookie = BrowserCookieOf(piece)) {
        profile.cookieStore()->setCookie(*cookie, QUrl::fromUserInput(AnsiToQString(url)));
    }
}

void DeleteAllBrowserCookies(QWebEngineProfile& profile)
{
    profile.cookieStore()->deleteAllCookies();
}
