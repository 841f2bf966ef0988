#pragma once

#include <string>

class QWebEnginePage;

// The browser control's share of the process-wide internet settings: its proxy and the proxy
// credentials. Nothing else sets the browser's proxy; the system's proxy configuration (http_proxy
// and the like) is switched off before the browser's first page. Texts are ANSI byte text.

// Empty text: direct connections. Otherwise "server:port" of an HTTP proxy, which carries every
// page of the browser but those of "localhost" and the loopback addresses, from the very next
// navigation on. A text that names no host and port (port 0, 99999, abc) throws PollinatorError:
// a page fetched without the proxy the user chose would be worse than an error.
void SetProcessProxy(const std::string& proxy);

// Holds the credentials with which the browser answers its proxy; an empty user name changes
// nothing. New credentials take effect from the next navigation.
void SetProcessProxyCredentials(const std::string& user, const std::string& password);

// Puts the held proxy into effect as the process proxy, from which the engine takes every page's proxy; before the
// browser's first profile, and again at every change. Chromium itself passes by the proxy for localhost, the
// loopback addresses and dot-less names.
void ApplyHeldProxy();

// Makes `page` answer its proxy's authentication request with the held credentials, once per
// navigation: a second request in the same navigation means they were refused, and it is cancelled
// so that the proxy's own answer shows. Without credentials, or for another proxy, it is cancelled
// at once. A site's own authentication request (401) is cancelled as well, so that its page shows.
// The page's profile takes part in every change of the settings.
void AnswerProxyAuthentication(QWebEnginePage& page);
