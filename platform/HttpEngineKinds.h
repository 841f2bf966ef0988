#pragma once

#include <memory>
#include <string_view>

class HttpEngine;

// An engine over libcurl that speaks HTTP/1.1, as the three original engines did; sets up libcurl first.
std::unique_ptr<HttpEngine> CreateHttp11Engine();
// One that speaks HTTP/2 where the server agrees to it over TLS, HTTP/1.1 otherwise.
std::unique_ptr<HttpEngine> CreateHttp2Engine();

// The HTTP engines, in the order the window lists them (a new one goes last: settings store the index),
// with what each does with the proxy descriptor and how one is made.
struct HttpEngineKind
{
    // As the engine list shows it.
    const char* caption;
    // Whether a send through it takes the window's proxy server.
    bool usesProxy;
    // Whether it also takes the proxy user and password.
    bool usesProxyCredentials;
    // Makes a fresh engine of this kind; throws PollinatorError when it cannot.
    std::unique_ptr<HttpEngine> (*create)();
};

inline constexpr HttpEngineKind kHttpEngineKinds[] = {
    {"ServerXMLHTTP", true, true, &CreateHttp11Engine},
    {"XMLHTTP", false, false, &CreateHttp11Engine},
    {"WinHTTP", true, false, &CreateHttp11Engine},
    {"HTTP/2 (libcurl)", true, true, &CreateHttp2Engine},
};

// The engine whose caption equals `caption` with A-Z compared without regard to case; nullptr
// for none.
const HttpEngineKind* FindHttpEngineKind(std::string_view caption);
