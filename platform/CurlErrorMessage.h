#pragma once

#include <curl/curl.h>
#include <string>

// What is known about a failed exchange when its message is written.
struct CurlFailure
{
    CURLcode code = CURLE_OK;
    std::string detail; // libcurl's error buffer (ASCII), or the engine's own reason (ANSI)
    std::string url; // of the request that failed: as the user typed it (ANSI), or the redirect target (ASCII)
    std::string host; // of that same request
    std::string proxy; // empty when no proxy was set
    long proxyStatus = 0; // the proxy's answer to CONNECT, 0 when there was none
    int lastStatus = 0; // the last response's status, 0 when none arrived
    std::string location; // the last response's Location, when it redirected
    bool bodyStarted = false; // the final response's body had begun to arrive
};

// The user's message, in Chinese (ANSI byte text): what happened, with the URL or host where it helps.
std::string CurlErrorMessage(const CurlFailure& failure);

// A proxy that answered 407: it wants credentials, or refused the ones given.
std::string ProxyAuthenticationMessage(const std::string& proxy);
