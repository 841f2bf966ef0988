#pragma once

#include <curl/curl.h>
#include <string>

// What is known about a failed exchange when its message is written.
struct CurlFailure
{
    CURLcode code = CURLE_OK;
    std::string detail; // libcurl's error buffer (ASCII)
    std::string url; // as the user typed it (ANSI)
    std::string host; // as the user typed it (ANSI)
    std::string proxy; // empty when no proxy was set
    long proxyStatus = 0; // the proxy's answer to CONNECT, 0 when there was none
    int lastStatus = 0; // the last response's status, 0 when none arrived
    std::string location; // the last response's Location, when it redirected
    bool inHeaderBlock = false; // a status line came, the end of its header block did not
};

// The user's message, in Chinese (ANSI byte text): what happened, with the URL or host where it helps.
std::string CurlErrorMessage(const CurlFailure& failure);

// A proxy that answered 407: it wants credentials, or refused the ones given.
std::string ProxyAuthenticationMessage(const std::string& proxy);
