#pragma once

#include <QNetworkCookie>
#include <optional>
#include <string>
#include <vector>

class QWebEngineProfile;

// The browser control's cookie store. Texts are ANSI byte text.

// Hands one cookie piece ("name=value;") to the store for `url`, taken as http:// when it names no scheme, as
// the engines take it (the store refuses an origin without a scheme). The store takes the piece's first
// name=value pair as the cookie and what follows its first ";" as attributes; a pair it cannot hold (no name,
// no "=", control bytes) is not handed over.
void SetBrowserCookie(QWebEngineProfile& profile, const std::string& url, const std::string& piece);
// The cookie SetBrowserCookie hands over for `piece`; nothing for a pair the store cannot hold.
std::optional<QNetworkCookie> BrowserCookieOf(const std::string& piece);

// The pieces of a Cookie row's value (split at "; ", as the hand-over splits it) that the browser's requests will
// not carry as they stand in the row: not at all, cut at a ";" inside them, trimmed of blanks, or replaced by a
// later piece of the same name. None when the store holds none of them: the row then goes out as it stands, as
// the navigation's own Cookie header, which the store's cookies would otherwise replace.
std::vector<std::string> CookiePiecesNotSentAsTheyStand(const std::string& rowValue);

// Deletes every cookie of the profile. Later cookie calls take effect after it, in the order made.
void DeleteAllBrowserCookies(QWebEngineProfile& profile);
