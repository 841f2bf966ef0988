#include "details_bench.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace {

std::string pageText(int64_t bytes)
{
    std::string text;
    text.reserve(static_cast<size_t>(bytes));
    uint32_t seed = 12345;
    while (static_cast<int64_t>(text.size()) < bytes) {
        seed = seed * 1103515245u + 12345u;
        text += "<tr><td class=\"c" + std::to_string(seed % 17) + "\">" + std::to_string(seed >> 8) + "</td></tr>\n";
    }
    text.resize(static_cast<size_t>(bytes));
    return text;
}

std::string gzipOf(const std::string& plain)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("no gzip stream");
    }
    std::string out(deflateBound(&stream, plain.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("gzip failed");
    }
    return out;
}

bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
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

void readRequest(int fd)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            return;
        }
        request.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace

GzipSender::GzipSender(int64_t plainBytes)
    : m_body(gzipOf(pageText(plainBytes)))
{
    m_response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: gzip\r\nContent-Length: "
        + std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(m_listenFd, 16) != 0
        || getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("gzip sender cannot listen");
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

GzipSender::~GzipSender()
{
    const uint64_t one = 1;
    if (write(m_stopFd, &one, sizeof(one)) == sizeof(one)) {
        m_thread.join();
    } else {
        m_thread.detach();
    }
    close(m_listenFd);
    close(m_stopFd);
}

std::string GzipSender::url() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/page.html";
}

void GzipSender::serve()
{
    for (;;) {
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
                readRequest(fd);
                sendAll(fd, m_response.data(), m_response.size());
                shutdown(fd, SHUT_WR);
                close(fd);
            }
        }
    }
}
