#include "ui/WebBrowserEngineSwitches.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

const char kEngineFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";

} // namespace

void KeepBrowserUdpBehindProxy()
{
    // After the flags already given: of two settings of one switch, the engine takes the last.
    QByteArray flags = qgetenv(kEngineFlags);
    flags += QByteArrayLiteral(" --force-webrtc-ip-handling-policy=disable_non_proxied_udp");
    qputenv(kEngineFlags, flags.trimmed());
}
