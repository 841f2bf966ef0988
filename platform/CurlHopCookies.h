#pragma once

#include "platform/HttpRequestHeaders.h"

#include <string>
#include <vector>

class CurlHandle;

// Within one redirect chain, a cookie that a hop sets goes out on the hops after it, as a browser does:
// libcurl's cookie engine, emptied at every send, keeps them. The Cookie row goes out as typed on the first
// request. On a later request libcurl would write its own Cookie line beside the row's; there the row goes
// to libcurl as its cookie text instead, which it appends to its own in one line, and only while the chain
// stays at the scheme, host and port of the first request, as libcurl itself keeps a custom Cookie row.
class CurlHopCookies
{
public:
    // Once per handle.
    static void enable(CurlHandle& curl);

    // Before the transfer: an empty jar, and the header list of the first request.
    void start(CurlHandle& curl, const HttpRequestHeaders& headers, const std::string& userAgent,
               const std::string& firstUri);
    // Before each request goes out (libcurl's pre-request callback).
    void beforeRequest(CurlHandle& curl);

private:
    std::vector<std::string> m_linesWithoutCookie;
    std::string m_cookie; // the row's value; empty: no row
    std::string m_firstOrigin;
    bool m_switched = false; // the list without the row is in place
};
