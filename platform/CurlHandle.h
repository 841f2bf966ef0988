#pragma once

#include "platform/CurlLibrary.h"

#include <curl/curl.h>
#include <string>
#include <vector>

// Owns one libcurl easy handle, the request header list handed to it and its error buffer, and the multi
// handle that drives it. Every option call is checked: a refused option throws PollinatorError. Making one loads
// libcurl (CurlLibrary.h) when no handle has needed it before; the handle keeps to the library it was made from.
class CurlHandle
{
public:
    CurlHandle();
    ~CurlHandle();
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    template <typename T>
    void set(CURLoption option, T value)
    {
        check(m_library.easy_setopt(m_handle, option, value));
    }

    // Replaces the request header list; the handle keeps it until the next call or its end.
    void setHeaders(const std::vector<std::string>& lines);

    // Runs the transfer to its end. Callbacks run at least every wakeMs, even while the line is silent, so that a
    // progress callback can end the transfer with that precision. The error text belongs to this run only.
    CURLcode perform(int wakeMs);
    // From any thread: a perform that is waiting on a silent line runs its callbacks now instead of at its next wake.
    // Once between two performs is enough: a wake given while none waits is kept for the next wait.
    void wake();
    // libcurl's own detail of the last failure, empty when it gave none.
    std::string errorText() const { return m_errorBuffer; }

    long infoLong(CURLINFO info) const;
    curl_off_t infoOffset(CURLINFO info) const;
    // Empty when libcurl has no text for it.
    std::string infoText(CURLINFO info) const;
    // The server's certificate chain of the last transfer (CURLOPT_CERTINFO on); nullptr when there is none.
    const curl_certinfo* infoCertificates() const;

private:
    void check(CURLcode code) const;
    void check(CURLMcode code) const;
    CURLcode run(int wakeMs);

    const CurlLibrary& m_library;
    CURL* m_handle;
    CURLM* m_multi;
    curl_slist* m_headers = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};
