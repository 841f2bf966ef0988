/*
 * Serves generated bodies over HTTP on the loopback interface, one connection at a time. The
 * listener's thread waits in poll, accepts, and runs the callback to its end before it looks at
 * its descriptors again. For BenchSender the callback takes the size and the chunked flag from the
 * request's target and sends pieces of one block, which is filled before the thread starts and
 * only read afterwards.
 */
#include "http_bench.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Also the largest chunk of a chunked answer, as each piece sent becomes one chunk.
constexpr size_t kBlockBytes = 4 * 1024 * 1024;

struct Requested
{
    // Stays negative when no full head arrived, which tells answer() to send nothing.
    int64_t bytes = -1;
    bool chunked = false;
};

// The request line's target, "/<bytes>" or "/<bytes>/chunked"; the rest of the request is read and ignored.
Requested requested(int fd)
{
    const std::string request = ReadRequestHead(fd);
    if (request.empty()) {
        return {};
    }
    // For "GET /1000/chunked HTTP/1.1" the target is "/1000/chunked"; stoll stops at the second
    // slash and gives 1000.
    const size_t slash = request.find(' ') + 1;
    const std::string target = request.substr(slash, request.find(' ', slash) - slash);
    return {std::stoll(target.substr(1)), target.find("/chunked") != std::string::npos};
}

std::string BlockOfLetters()
{
    std::string block(kBlockBytes, '\0');
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>('a' + i % 26);
    }
    return block;
}

std::string hexOf(size_t value)
{
    // A 64-bit value needs at most 16 hex digits. Chunk sizes carry no "0x": 4 MiB is "400000".
    char text[32];
    std::snprintf(text, sizeof(text), "%zx", value);
    return text;
}

} // namespace

LoopbackListener::LoopbackListener(std::function<void(int fd)> answer)
    : m_answer(std::move(answer))
{
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the kernel picks a free one and getsockname reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(m_listenFd, 128) != 0
        || getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("bench sender cannot listen");
    }
    m_port = ntohs(address.sin_port);
    // Started last, because serve() uses the callback and both descriptors at once.
    m_thread = std::thread([this] { serve(); });
}

LoopbackListener::~LoopbackListener()
{
    // An eventfd takes 8-byte writes, and a nonzero count makes it readable, which wakes poll. The
    // join waits for an answer in progress to finish.
    const uint64_t one = 1;
    if (write(m_stopFd, &one, sizeof(one)) == sizeof(one)) {
        m_thread.join();
    } else {
        m_thread.detach();
    }
    close(m_listenFd);
    close(m_stopFd);
}

void LoopbackListener::serve()
{
    for (;;) {
        // Rebuilt each round with revents at zero, so a poll interrupted by a signal falls through
        // both tests and waits again.
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        if (fds[0].revents != 0) {
            const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                // The callback only borrows the descriptor and must not close it.
                m_answer(fd);
                close(fd);
            }
        }
    }
}

bool SendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // Without MSG_NOSIGNAL a peer that hung up would raise SIGPIPE, which ends the process by
        // default. A send may take only part, hence the loop.
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string ReadRequestHead(int fd)
{
    std::string request;
    char buffer[4096];
    // Searches all the text so far, so a blank line split between two reads is still found.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            return {};
        }
        request.append(buffer, static_cast<size_t>(n));
    }
    return request;
}

BenchSender::BenchSender()
    : m_block(BlockOfLetters())
    , m_listener([this](int fd) { answer(fd); })
{ }

std::string BenchSender::url(int64_t bodyBytes, bool chunked) const
{
    return "http://127.0.0.1:" + std::to_string(m_listener.port()) + "/" + std::to_string(bodyBytes)
        + (chunked ? "/chunked" : "");
}

void BenchSender::answer(int fd)
{
    const Requested wanted = requested(fd);
    if (wanted.bytes < 0) {
        return;
    }
    const std::string length
        = wanted.chunked ? "Transfer-Encoding: chunked" : "Content-Length: " + std::to_string(wanted.bytes);
    const std::string head
        = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" + length + "\r\nConnection: close\r\n\r\n";
    if (!SendAll(fd, head.data(), head.size())) {
        return;
    }
    // 10,000,000 bytes go out as 4,194,304, 4,194,304 and 1,611,392. A size of 0 skips the loop.
    for (int64_t left = wanted.bytes; left > 0;) {
        const size_t piece = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(m_block.size())));
        const std::string chunkHead = hexOf(piece) + "\r\n";
        if ((wanted.chunked && !SendAll(fd, chunkHead.data(), chunkHead.size())) || !SendAll(fd, m_block.data(), piece)
            || (wanted.chunked && !SendAll(fd, "\r\n", 2))) {
            return;
        }
        left -= static_cast<int64_t>(piece);
    }
    // The zero-length chunk marks the end of a chunked body, even an empty one.
    if (wanted.chunked && !SendAll(fd, "0\r\n\r\n", 5)) {
        return;
    }
    shutdown(fd, SHUT_WR);
}
