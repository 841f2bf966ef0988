#include "platform/AnsiQString.h"
#include "platform/DataProtection.h"
#include "ui/BrowserProcessSettings.h"
#include "ui/InternetSettings.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"
#include "util/ProxySettings.h"

#include <QNetworkProxy>
#include <functional>

// The settings themselves, held by the program whether or not its browser is loaded yet.

namespace {

QNetworkProxy proxyFor(const std::string& proxy)
{
    if (proxy.empty()) {
        return QNetworkProxy(QNetworkProxy::NoProxy);
    }
    const ParsedProxyAddress parsed = ParseProxyAddress(proxy);
    if (parsed.fault != ProxyAddressFault::None) {
        throw PollinatorError(Utf8ToAnsi(u8"代理服务器地址无效(应为 主机:端口, 端口 1-65535): ") + proxy);
    }
    return QNetworkProxy(QNetworkProxy::HttpProxy, AnsiToQString(parsed.address.host), parsed.address.port);
}

void renewNetworkContexts()
{
    for (const std::function<void()>& renew : BrowserSettings().networkRenewals) {
        renew();
    }
}

} // namespace

void SetProcessProxy(const std::string& proxy)
{
    const QNetworkProxy wanted = proxyFor(proxy);
    if (wanted == QNetworkProxy::applicationProxy()) {
        return;
    }
    // Chromium itself passes by the proxy for localhost, the loopback addresses and dot-less names.
    QNetworkProxy::setApplicationProxy(wanted);
    renewNetworkContexts();
}

void SetProcessProxyCredentials(const std::string& user, const std::string& password)
{
    if (user.empty()) {
        return;
    }
    BrowserProcessSettings& held = BrowserSettings();
    if (held.proxyUser == user && held.proxyPassword == password) {
        return;
    }
    WipeText(held.proxyPassword);
    held.proxyUser = user;
    held.proxyPassword = password;
    renewNetworkContexts();
}
