#pragma once

#include "http_bench.h"

#include <cstdint>
#include <string>

// A loopback server on its own thread that answers every request with one gzip body, made once from text
// that compresses as web pages do.
class GzipSender
{
public:
    explicit GzipSender(int64_t plainBytes);
    GzipSender(const GzipSender&) = delete;
    GzipSender& operator=(const GzipSender&) = delete;

    std::string url() const;
    int64_t compressedSize() const { return static_cast<int64_t>(m_body.size()); }

private:
    std::string m_body;
    std::string m_response;
    LoopbackListener m_listener; // last: it answers with the response as soon as it is made
};
