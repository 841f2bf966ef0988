/*
 * Compresses one generated page when a GzipSender is made and sends the same finished response for
 * each request that has a head. The text is generated, compressed and put behind its headers
 * before the listener is made, so compression falls outside what a caller times.
 */
#include "details_bench.h"

#include <stdexcept>
#include <sys/socket.h>
#include <zlib.h>

namespace {

std::string pageText(int64_t bytes)
{
    std::string text;
    text.reserve(static_cast<size_t>(bytes));
    // The fixed seed and 32-bit wraparound give the same text on every run.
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
    // 15 is zlib's largest window; adding 16 asks for a gzip header and trailer instead of zlib's
    // own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("no gzip stream");
    }
    // deflateBound covers the worst case, so a single deflate call with Z_FINISH can end the
    // stream.
    std::string out(deflateBound(&stream, plain.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // total_out is read before deflateEnd releases the stream, and cuts the unused room off.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("gzip failed");
    }
    return out;
}

} // namespace

GzipSender::GzipSender(int64_t plainBytes)
    : m_body(gzipOf(pageText(plainBytes)))
    , m_response("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: gzip\r\nContent-Length: "
                 + std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body)
    , m_listener([this](int fd) {
        if (!ReadRequestHead(fd).empty()) {
            SendAll(fd, m_response.data(), m_response.size());
            shutdown(fd, SHUT_WR);
        }
    })
{ }

std::string GzipSender::url() const
{
    return "http://127.0.0.1:" + std::to_string(m_listener.port()) + "/page.html";
}
