#pragma once

#include <cstdint>
#include <string>
#include <thread>

// A loopback HTTP server on its own thread that answers "GET /<bytes>" with a body of that many bytes, and
// "GET /<bytes>/chunked" with the same body in chunks and no Content-Length, written from one prepared block with
// large writes, so that the sender is never the bottleneck.
class BenchSender
{
public:
    BenchSender();
    ~BenchSender();
    BenchSender(const BenchSender&) = delete;
    BenchSender& operator=(const BenchSender&) = delete;

    std::string url(int64_t bodyBytes, bool chunked = false) const;

private:
    void serve();
    void answer(int fd);

    int m_listenFd = -1;
    int m_stopFd = -1;
    uint16_t m_port = 0;
    std::string m_block;
    std::thread m_thread;
};

// The plain libcurl receivers the engine is measured against: no options beyond what the job needs.
int64_t MinimalReceiveToString(const std::string& url);
int64_t MinimalReceiveToFile(const std::string& url, const std::string& path);
