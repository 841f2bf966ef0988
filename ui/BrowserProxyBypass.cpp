#include "ui/BrowserProxyBypass.h"

#include <arpa/inet.h>
#include <cstdint>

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

bool isLoopbackOrLinkLocal4(uint32_t address)
{
    return (address >> 24) == 127 || (address >> 16) == 0xA9FE;
}

// For an address: whether it is of the loopback or link-local ranges; nothing for a name.
std::optional<bool> isLoopbackOrLinkLocalAddress(const QString& host)
{
    const QByteArray text = host.toLatin1();
    in_addr four{};
    if (inet_pton(AF_INET, text.constData(), &four) == 1) {
        return isLoopbackOrLinkLocal4(ntohl(four.s_addr));
    }
    in6_addr six{};
    if (inet_pton(AF_INET6, text.constData(), &six) != 1) {
        return std::nullopt;
    }
    if (IN6_IS_ADDR_V4MAPPED(&six)) {
        const uint8_t* last = six.s6_addr + 12;
        return isLoopbackOrLinkLocal4(uint32_t(last[0]) << 24 | uint32_t(last[1]) << 16 | uint32_t(last[2]) << 8
                                      | last[3]);
    }
    return IN6_IS_ADDR_LOOPBACK(&six) || IN6_IS_ADDR_LINKLOCAL(&six);
}

} // namespace

bool BrowserBypassesProxyFor(const QUrl& url)
{
    const QString host = url.host();
    if (host.isEmpty()) {
        return false;
    }
    if (const std::optional<bool> local = isLoopbackOrLinkLocalAddress(host)) {
        return *local;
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
