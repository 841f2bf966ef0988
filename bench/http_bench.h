#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// A listener on 127.0.0.1 with a thread of its own that hands each connection to `answer` and then closes it; the
// benchmarks' senders answer through it.
class LoopbackListener
{
public:
    explicit LoopbackListener(std::function<void(int fd)> answer);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    uint16_t port() const { return m_port; }

private:
    void serve();

    std::function<void(int fd)> m_answer;
    int m_listenFd = -1;
    int m_stopFd = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

bool SendAll(int fd, const char* data, size_t size);
// The request's head, read up to its blank line; empty when the peer closes before.
std::string ReadRequestHead(int fd);

// A loopback HTTP server on its own thread that answers "GET /<bytes>" with a body of that many bytes, and
// "GET /<bytes>/chunked" with the same body in chunks and no Content-Length, written from one prepared block with
// large writes, so that the sender is never the bottleneck.
class BenchSender
{
public:
    BenchSender();
    BenchSender(const BenchSender&) = delete;
    BenchSender& operator=(const BenchSender&) = delete;

    std::string url(int64_t bodyBytes, bool chunked = false) const;

private:
    void answer(int fd);

    std::string m_block;
    LoopbackListener m_listener; // last: it answers from the block as soon as it is made
};

// The plain libcurl receivers the engine is measured against: no options beyond what the job needs.
int64_t MinimalReceiveToString(const std::string& url);
int64_t MinimalReceiveToFile(const std::string& url, const std::string& path);
