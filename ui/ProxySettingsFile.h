#pragma once

#include "util/ProxySettings.h"

class IniFile;

struct StoredProxySettings
{
    ProxySettings settings;
    // "ProxyPwd" was in the protected form but did not decrypt; the password then reads as empty.
    bool passwordUndecryptable = false;
};

// The four proxy keys, each with the empty text as default; a "ProxyPwd" that is not in the
// protected form is the plain password.
StoredProxySettings ReadProxySettings(const IniFile& ini);

// The four proxy keys, each as given and the password protected, in one replace of the file: a failure
// (a key that cannot protect, a file that cannot be written) leaves all four old values in place.
void WriteProxySettings(IniFile& ini, const ProxySettings& settings);
