#include "ui/BrowserProcessSettings.h"

#include "platform/CertificateAuthorities.h"
#include "ui/BrowserCertificates.h"

namespace {

BrowserProcessSettings* g_shared = nullptr;

BrowserProcessSettings& ownSettings()
{
    static BrowserProcessSettings settings{false, {}, 0, {}, {}, &TestCertificateAuthorities, {}};
    return settings;
}

} // namespace

BrowserProcessSettings& BrowserSettings()
{
    return g_shared ? *g_shared : ownSettings();
}

void ShareBrowserSettings(BrowserProcessSettings& settings)
{
    g_shared = &settings;
}

void SetBrowserIgnoresCertificateErrors(bool ignore)
{
    BrowserSettings().ignoreCertificateErrors = ignore;
}

bool BrowserIgnoresCertificateErrors()
{
    return BrowserSettings().ignoreCertificateErrors;
}
