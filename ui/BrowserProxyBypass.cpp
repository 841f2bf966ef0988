#include "ui/BrowserProxyBypass.h"

#include <QHostAddress>

const char kProxyBypassNote[] = "内置浏览器访问本机地址时不经过代理，直接连接";

namespace {

bool isLocalhostName(const QString& host)
{
    QString name = host.toLower();
    if (name.endsWith(QLatin1Char('.'))) {
        name.chop(1);
    }
    return name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost"));
}

bool isLoopbackOrLinkLocal(const QHostAddress& address)
{
    return address.isLoopback() || address.isInSubnet(QHostAddress(QStringLiteral("169.254.0.0")), 16)
        || address.isInSubnet(QHostAddress(QStringLiteral("fe80::")), 10);
}

} // namespace

bool BrowserBypassesProxyFor(const QUrl& url)
{
    const QString host = url.host();
    if (host.isEmpty()) {
        return false;
    }
    QHostAddress address;
    if (address.setAddress(host)) {
        return isLoopbackOrLinkLocal(address);
    }
    return isLocalhostName(host) || !host.contains(QLatin1Char('.'));
}

std::optional<QString> ProxyBypassNote::noteFor(const QUrl& url, bool proxyOn)
{
    if (m_shown || !proxyOn || !BrowserBypassesProxyFor(url)) {
        return std::nullopt;
    }
    m_shown = true;
    return QString::fromUtf8(kProxyBypassNote);
}
