#pragma once

#include <cstdint>
#include <string>
#include <thread>

// A loopback server on its own thread that answers every request with one gzip body, made once from text
// that compresses as web pages do.
class GzipSender
{
public:
    explicit GzipSender(int64_t plainBytes);
    ~GzipSender();
    GzipSender(const GzipSender&) = delete;
    GzipSender& operator=(const GzipSender&) = delete;

    std::string url() const;
    int64_t compressedSize() const { return static_cast<int64_t>(m_body.size()); }

private:
    void serve();

    int m_listenFd = -1;
    int m_stopFd = -1;
    uint16_t m_port = 0;
    std::string m_response;
    std::string m_body;
    std::thread m_thread;
};
