#pragma once

#include "ChildProcess.h"
#include "support/TempDir.h"

#include <cstdint>
#include <memory>
#include <string>

// A real tinyproxy on a free loopback port, in the foreground; ready once its log says it accepts
// connections. `extraConfig` adds lines to its configuration (Upstream, BasicAuth, ViaProxyName).
class Tinyproxy
{
public:
    static constexpr char kProgram[] = "/usr/bin/tinyproxy";
    static bool installed();

    explicit Tinyproxy(const std::string& extraConfig = std::string());

    bool ready() const { return m_process->ready(); }
    uint16_t port() const { return m_port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    TempDir m_folder;
    uint16_t m_port;
    std::unique_ptr<ChildProcess> m_process;
};
