#pragma once

// The three HTTP engines, in the order the window lists them.
struct HttpEngineKind
{
    // As the engine list shows it.
    const char* caption;
    // The class name CreateOleObject knows it by.
    const char* progId;
};

inline constexpr HttpEngineKind kHttpEngineKinds[] = {
    {"ServerXMLHTTP", "MSXML2.ServerXMLHTTP"},
    {"XMLHTTP", "MSXML2.XMLHTTP"},
    {"WinHTTP", "WinHttp.WinHttpRequest.5.1"},
};
