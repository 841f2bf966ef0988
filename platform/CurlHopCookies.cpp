#include "platform/CurlHopCookies.h"

#include "platform/CurlHandle.h"
#include "platform/CurlLibrary.h"

#include <memory>

namespace {

// "scheme://host:port" with the port libcurl would use; empty for a URI it cannot read.
std::string originOf(const std::string& uri)
{
    const CurlLibrary& curl = Curl();
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl.url(), curl.url_cleanup);
    if (!parsed || curl.url_set(parsed.get(), CURLUPART_URL, uri.c_str(), 0) != CURLUE_OK) {
        return std::string();
    }
    std::string origin;
    for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* text = nullptr;
        if (curl.url_get(parsed.get(), part, &text, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) != CURLUE_OK) {
            return std::string();
        }
        origin += text;
        origin += '|';
        curl.free(text);
    }
    return origin;
}

} // namespace

void CurlHopCookies::enable(CurlHandle& curl)
{
    // An empty file name turns the cookie engine on without reading any file.
    curl.set(CURLOPT_COOKIEFILE, "");
}

void CurlHopCookies::start(CurlHandle& curl, const HttpRequestHeaders& headers, const std::string& userAgent,
                           const std::string& firstUri)
{
    curl.set(CURLOPT_COOKIELIST, "ALL");
    curl.set(CURLOPT_COOKIE, static_cast<const char*>(nullptr));
    curl.setHeaders(headers.curlLines(userAgent));
    m_cookie = headers.cookieValue();
    m_linesWithoutCookie = m_cookie.empty() ? std::vector<std::string>() : headers.curlLines(userAgent, false);
    m_firstOrigin = originOf(firstUri);
    m_switched = false;
}

void CurlHopCookies::beforeRequest(CurlHandle& curl)
{
    if (m_cookie.empty() || curl.infoLong(CURLINFO_REDIRECT_COUNT) == 0) {
        return;
    }
    if (!m_switched) {
        curl.setHeaders(m_linesWithoutCookie);
        m_switched = true;
    }
    const bool sameOrigin = originOf(curl.infoText(CURLINFO_EFFECTIVE_URL)) == m_firstOrigin;
    curl.set(CURLOPT_COOKIE, sameOrigin ? m_cookie.c_str() : static_cast<const char*>(nullptr));
}
