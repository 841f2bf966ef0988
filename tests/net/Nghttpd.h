#pragma once

#include "ChildProcess.h"
#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// nghttpd serving one file, /page.html ("<p>h2 page</p>"), on a free loopback port, ready once it says it
// listens: over h2c, or over TLS (h2 by ALPN only) with the given certificate.
class Nghttpd
{
public:
    static constexpr char kNghttpd[] = "/usr/sbin/nghttpd";
    static bool installed();

    using HeaderFields = std::vector<std::pair<std::string, std::string>>;

    Nghttpd();
    Nghttpd(const std::filesystem::path& key, const std::filesystem::path& certificate);

    bool ready() const { return m_process.ready(); }
    std::string url(const std::string& path) const
    {
        return (m_tls ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(m_port) + path;
    }

    // The header fields of the first request of its `session`th connection (from 1), in the order it decoded
    // them, names and values as they were; empty when that request's HEADERS frame has not come in time.
    HeaderFields receivedFields(int session, int timeoutMs) const;

private:
    static bool writePage(const TempDir& folder);

    TempDir m_folder;
    uint16_t m_port;
    bool m_page;
    bool m_tls;
    ChildProcess m_process;
};
