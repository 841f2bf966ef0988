#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What the window sets for every page of the browser for the whole process. The program holds the one instance;
// the browser plugin, which carries a copy of this code of its own, works on the program's instance once
// ShareBrowserSettings has handed it over.
struct BrowserProcessSettings
{
    // The user's switch to accept every server certificate; off at start.
    bool ignoreCertificateErrors = false;
    // The HTTP proxy that carries the browser's pages, host (ANSI byte text) and port; port 0: direct connections.
    std::string proxyHost;
    int proxyPort = 0;
    // The credentials with which the browser answers its proxy; an empty user: none.
    std::string proxyUser;
    std::string proxyPassword;
    // The file of test certificate authorities, read where the settings are held (CertificateAuthorities.h).
    std::filesystem::path (*testCertificateAuthorities)() = nullptr;
    // Each copy of the browser code adds how it puts a changed proxy into effect and gives its pages a new network
    // context.
    std::vector<std::function<void()>> networkRenewals;
};

BrowserProcessSettings& BrowserSettings();

// From now on BrowserSettings() is `settings`; for the browser plugin, before its first page.
void ShareBrowserSettings(BrowserProcessSettings& settings);
