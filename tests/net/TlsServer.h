#pragma once

#include "ChildProcess.h"
#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// openssl s_server on a free loopback port, answering every GET with its status page (HTML naming the
// ciphers "supported in s_server binary"), with a self-signed certificate made for this run. The certificate
// names 127.0.0.1 and `name`; it is its own authority, so a test that trusts its file trusts this server only.
class TlsServer
{
public:
    static constexpr char kOpenssl[] = "/usr/bin/openssl";
    static bool installed();

    explicit TlsServer(const std::string& name = "localhost");

    bool ready() const { return m_process && m_process->ready(); }
    uint16_t port() const { return m_port; }
    std::filesystem::path certificate() const { return m_folder.file("cert.pem"); }

private:
    bool makeCertificate(const std::string& name) const;

    TempDir m_folder;
    uint16_t m_port;
    std::unique_ptr<ChildProcess> m_process;
};
