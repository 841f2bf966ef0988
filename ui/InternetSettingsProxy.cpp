#include "platform/DataProtection.h"
#include "ui/BrowserProcessSettings.h"
#include "ui/InternetSettings.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"
#include "util/ProxySettings.h"

#include <functional>

// The settings themselves, held by the program whether or not its browser is loaded yet; the browser code puts
// them into effect (the program itself does not link Qt's network module).

namespace {

void renewNetworkContexts()
{
    for (const std::function<void()>& renew : BrowserSettings().networkRenewals) {
        renew();
    }
}

} // namespace

void SetProcessProxy(const std::string& proxy)
{
    std::string host;
    int port = 0;
    if (!proxy.empty()) {
        const ParsedProxyAddress parsed = ParseProxyAddress(proxy);
        if (parsed.fault != ProxyAddressFault::None) {
            throw PollinatorError(Utf8ToAnsi(u8"代理服务器地址无效(应为 主机:端口, 端口 1-65535): ") + proxy);
        }
        host = parsed.address.host;
        port = parsed.address.port;
    }
    BrowserProcessSettings& held = BrowserSettings();
    if (held.proxyHost == host && held.proxyPort == port) {
        return;
    }
    held.proxyHost = host;
    held.proxyPort = port;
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
