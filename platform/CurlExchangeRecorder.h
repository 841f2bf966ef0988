#pragma once

#include "platform/ExchangeDetails.h"

#include <curl/curl.h>

class CurlHandle;

// Records an exchange from libcurl's debug stream: each request's head as it was written and each hop's
// response head, then, after the transfer, libcurl's figures of it. Adds nothing to the wire.
class CurlExchangeRecorder
{
public:
    // Points the handle's debug stream at this recorder; once per handle.
    void attach(CurlHandle& curl);
    void clear();
    // After perform, success or failure: times, peer, version, sizes and the certificate chain.
    void finish(const CurlHandle& curl, int64_t decodedSize);

    ExchangeDetails& details() { return m_details; }
    const ExchangeDetails& details() const { return m_details; }

private:
    static int receive(CURL* handle, curl_infotype type, char* data, size_t size, void* recorder);
    void headerOut(CURL* handle, std::string_view data);
    void headerIn(std::string_view line);
    void readCertificates(const CurlHandle& curl);

    ExchangeDetails m_details;
    bool m_inTunnelSetUp = false; // between a CONNECT to the proxy and the first request through it
    bool m_responseBlockEnded = false;
};
