#include "app/untFrmMain.h"
#include "forms/untFrmProxy.h"
#include "platform/DataProtection.h"
#include "ui/MenuIcons.h"
#include "ui/ProxySettingsFile.h"

#include <QCheckBox>
#include <QLabel>

void TFrmMain::mniProxyClick()
{
    TFrmProxy FrmProxy(this);
    FrmProxy.exec();
    LoadProxySettings();
}

void TFrmMain::LoadProxySettings()
{
    // A value that does not decrypt gives no password; the proxy window tells the user.
    ProxySettings stored = ReadProxySettings(settingsFile()).settings;
    FProxy = stored.descriptor();
    FProxyUser = stored.user;
    WipeText(FProxyPwd);
    FProxyPwd = stored.password;
    WipeText(stored.password);
}

void TFrmMain::chkUseProxyClick()
{
    imgStaBar->setPixmap(IndicatorPicture(chkUseProxy->isChecked()));
}
