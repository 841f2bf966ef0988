#pragma once

#include <string_view>

// The three HTTP engines, in the order the window lists them, with what each does with the
// proxy descriptor.
struct HttpEngineKind
{
    // As the engine list shows it.
    const char* caption;
    // The class name CreateOleObject knows it by.
    const char* progId;
    // Whether a send through it takes the window's proxy server.
    bool usesProxy;
    // Whether it also takes the proxy user and password.
    bool usesProxyCredentials;
};

inline constexpr HttpEngineKind kHttpEngineKinds[] = {
    {"ServerXMLHTTP", "MSXML2.ServerXMLHTTP", true, true},
    {"XMLHTTP", "MSXML2.XMLHTTP", false, false},
    {"WinHTTP", "WinHttp.WinHttpRequest.5.1", true, false},
};

// The engine whose caption equals `caption` with A-Z compared without regard to case; nullptr
// for none.
const HttpEngineKind* FindHttpEngineKind(std::string_view caption);
