#pragma once

#include <string>

class QWebEngineProfile;

// The browser control's cookie store. Texts are ANSI byte text.

// Hands one cookie piece ("name=value;") to the store for `url`, taken as http:// when it names no scheme, as
// the engines take it (the store refuses an origin without a scheme). The store gives no answer: a piece it
// refuses is dropped without a word.
void SetBrowserCookie(QWebEngineProfile& profile, const std::string& url, const std::string& piece);

// Deletes every cookie of the profile. Later cookie calls take effect after it, in the order made.
void DeleteAllBrowserCookies(QWebEngineProfile& profile);
