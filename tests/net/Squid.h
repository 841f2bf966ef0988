#pragma once

#include "ChildProcess.h"
#include "support/TempDir.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SquidUser
{
    std::string name;
    std::string password;
};

// A real squid on a free loopback port that lets through, by HTTP and by CONNECT to any port, only the requests
// whose Basic proxy credentials its basic_ncsa_auth helper accepts. It looks no name up: `names` resolve to
// 127.0.0.1, every other name fails. Configuration, password file, logs and pid file live in a folder of its own;
// ready once it takes connections.
class Squid
{
public:
    static constexpr char kProgram[] = "/usr/sbin/squid";
    static constexpr char kAuthHelper[] = "/usr/lib/squid/basic_ncsa_auth";
    static bool installed();

    Squid(const std::vector<SquidUser>& users, const std::vector<std::string>& names);

    bool ready() const { return m_listening; }
    uint16_t port() const { return m_port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    void writePasswords(const std::vector<SquidUser>& users) const;
    void writeHosts(const std::vector<std::string>& names) const;
    void writeConfig() const;
    void handFolderToSquidsUser() const;

    TempDir m_folder;
    uint16_t m_port;
    std::unique_ptr<ChildProcess> m_process;
    bool m_listening = false;
};
