#pragma once

#include <QNetworkCookie>
#include <optional>
#include <string>

class QWebEngineProfile;

// The browser control's cookie store. Texts are ANSI byte text.

// Hands one cookie piece ("name=value;") to the store for `url`, taken as http:// when it names no scheme, as
// the engines take it (the store refuses an origin without a scheme). The store takes the piece's first
// name=value pair as the cookie and what follows its first ";" as attributes; a pair it cannot hold (no name,
// no "=", control bytes) is not handed over.
void SetBrowserCookie(QWebEngineProfile& profile, const std::string& url, const std::string& piece);
// The cookie SetBrowserCookie hands over for `piece`; nothing for a pair the store cannot hold.
std::optional<QNetworkCookie> BrowserCookieOf(const std::string& piece);

// Deletes every cookie of the profile. Later cookie calls take effect after it, in the order made.
void DeleteAllBrowserCookies(QWebEngineProfile& profile);
