#include "app/MainStatusBar.h"
#include "app/untFrmMain.h"
#include "forms/untFrmProxy.h"
#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "ui/SettingsKeys.h"
#include "util/ProxyDescriptor.h"

namespace K = SettingsKeys;

void TFrmMain::mniProxyClick()
{
    TFrmProxy FrmProxy(this);
    FrmProxy.exec();
    LoadProxySettings();
}

void TFrmMain::LoadProxySettings()
{
    const IniFile& ini = settingsFile();
    FProxy = ProxyDescriptorFor(ReadSetting(ini, K::ProxyServer), ReadSetting(ini, K::ProxyPort));
    FProxyUser = ReadSetting(ini, K::ProxyUser);
    std::string stored = ReadSetting(ini, K::ProxyPwd);
    WipeText(FProxyPwd);
    // A value that does not decrypt gives no password; the proxy window tells the user.
    FProxyPwd = UnprotectText(stored).text;
    WipeText(stored);
}

void TFrmMain::chkUseProxyClick(bool checked)
{
    m_statusBar->showProxyInUse(checked);
}
