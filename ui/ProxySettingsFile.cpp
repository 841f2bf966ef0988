#include "ui/ProxySettingsFile.h"

#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "ui/SettingsKeys.h"

namespace K = SettingsKeys;

StoredProxySettings ReadProxySettings(const IniFile& ini)
{
    StoredProxySettings stored;
    stored.settings.server = ReadSetting(ini, K::ProxyServer);
    stored.settings.port = ReadSetting(ini, K::ProxyPort);
    stored.settings.user = ReadSetting(ini, K::ProxyUser);
    std::string protectedPassword = ReadSetting(ini, K::ProxyPwd);
    UnprotectedText password = UnprotectText(protectedPassword);
    WipeText(protectedPassword);
    stored.settings.password = password.text;
    WipeText(password.text);
    stored.passwordUndecryptable = password.undecryptable;
    return stored;
}

void WriteProxySettings(IniFile& ini, const ProxySettings& settings)
{
    ini.WriteStrings({
        SettingChange(K::ProxyServer, settings.server),
        SettingChange(K::ProxyPort, settings.port),
        SettingChange(K::ProxyUser, settings.user),
        SettingChange(K::ProxyPwd, ProtectText(settings.password)),
    });
}
