#pragma once

#include "ChildProcess.h"
#include "support/TempDir.h"

#include <cstdint>
#include <string>

// nghttpd serving one file, /page.html ("<p>h2 page</p>"), over h2c on a free loopback port, ready once it says
// it listens.
class Nghttpd
{
public:
    static constexpr char kNghttpd[] = "/usr/sbin/nghttpd";
    static bool installed();

    Nghttpd();

    bool ready() const { return m_process.ready(); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    static bool writePage(const TempDir& folder);

    TempDir m_folder;
    uint16_t m_port;
    bool m_page;
    ChildProcess m_process;
};
