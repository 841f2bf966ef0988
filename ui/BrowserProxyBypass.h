#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The browser engine takes its proxy from the process proxy with a bypass list of its own that no setting reaches:
// pages of localhost (and names under .localhost), of the loopback and link-local addresses, and of host names
// without a dot go direct even with a proxy set.

// Whether the browser passes by the proxy for `url`.
bool BrowserBypassesProxyFor(const QUrl& url);

// The status bar's note, once per run: the first live page of such an address opened with the proxy on gets it.
class ProxyBypassNote
{
public:
    std::optional<QString> noteFor(const QUrl& url, bool proxyOn);

private:
    bool m_shown = false;
};

extern const char kProxyBypassNote[];
