#include "ui/WebBrowserEngineSwitches.h"

#include <QByteArray>
#include <QtGlobal>
#include <unistd.h>

const char kBrowserSandboxOffNote[] = "以root身份运行: 浏览器沙箱已关闭";

namespace {

const char kEngineFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
const char kNoSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";

bool g_sandboxDisabledForRoot = false;

} // namespace

void KeepBrowserUdpBehindProxy()
{
    // After the flags already given: of two settings of one switch, the engine takes the last.
    QByteArray flags = qgetenv(kEngineFlags);
    flags += QByteArrayLiteral(" --force-webrtc-ip-handling-policy=disable_non_proxied_udp");
    qputenv(kEngineFlags, flags.trimmed());
}

void DisableBrowserSandboxForRoot()
{
    if (geteuid() != 0) {
        return;
    }
    qputenv(kNoSandbox, QByteArrayLiteral("1"));
    g_sandboxDisabledForRoot = true;
}

bool BrowserSandboxDisabledForRoot()
{
    return g_sandboxDisabledForRoot;
}
