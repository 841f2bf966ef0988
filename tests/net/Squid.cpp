#include "Squid.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kOpenssl[] = "/usr/bin/openssl";
// Started as root, squid drops to this user, which must be able to write its logs.
constexpr char kSquidUser[] = "proxy";
constexpr int kListenWaitMs = 10000;
constexpr int kStartAttempts = 3;

std::string quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

std::vector<std::string> readLines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

bool Squid::installed()
{
    return access(kProgram, X_OK) == 0 && access(kAuthHelper, X_OK) == 0 && access(kOpenssl, X_OK) == 0;
}

Squid::Squid(const std::vector<SquidUser>& users, const std::vector<std::string>& names)
    : m_port(FreeLoopbackPort())
{
    writePasswords(users);
    writeHosts(names);
    // The free port may be taken by a test running beside this one before squid binds it: then a new port.
    for (int attempt = 0; attempt < kStartAttempts && !m_listening; ++attempt) {
        if (attempt > 0) {
            m_process.reset();
            m_port = FreeLoopbackPort();
        }
        writeConfig();
        handFolderToSquidsUser();
        // -N: in the foreground, without worker processes; -d 1: its log lines go to the pipe as well; -n: a
        // service name of its own, so that squids of tests running side by side share no named resources.
        m_process = std::make_unique<ChildProcess>(
            std::vector<std::string>{kProgram, "-N", "-d", "1", "-n",
                                     "pollinator" + std::to_string(getpid()) + "x" + std::to_string(m_port), "-f",
                                     m_folder.file("squid.conf").string()},
            "Accepting HTTP Socket connections");
        // Squid logs that line just before it listens.
        m_listening = m_process->ready() && WaitUntilListening(m_port, kListenWaitMs);
    }
}

void Squid::writePasswords(const std::vector<SquidUser>& users) const
{
    // The passwords go to openssl in a file, one a line, so that no shell sees their bytes.
    const std::filesystem::path plain = m_folder.file("plain");
    const std::filesystem::path hashed = m_folder.file("hashed");
    {
        std::ofstream out(plain);
        for (const SquidUser& user : users) {
            out << user.password << "\n";
        }
    }
    const std::string command
        = std::string(kOpenssl) + " passwd -apr1 -in " + quoted(plain) + " >" + quoted(hashed) + " 2>/dev/null";
    const int status = std::system(command.c_str());
    const std::vector<std::string> hashes = readLines(hashed);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || hashes.size() != users.size()) {
        throw std::runtime_error("openssl could not hash the proxy passwords");
    }
    std::ofstream out(m_folder.file("passwd"));
    for (size_t i = 0; i < users.size(); ++i) {
        out << users[i].name << ":" << hashes[i] << "\n";
    }
}

void Squid::writeHosts(const std::vector<std::string>& names) const
{
    std::ofstream out(m_folder.file("hosts"));
    for (const std::string& name : names) {
        out << "127.0.0.1 " << name << "\n";
    }
}

void Squid::writeConfig() const
{
    const std::string folder = m_folder.path().string();
    std::ofstream(m_folder.file("squid.conf"))
        << "http_port 127.0.0.1:" << m_port << "\n"
        << "cache_effective_user " << kSquidUser << "\n"
        << "pid_filename " << folder << "/squid.pid\n"
        << "cache_log " << folder << "/cache.log\n"
        << "access_log stdio:" << folder << "/access.log\n"
        << "coredump_dir " << folder << "\n"
        << "cache_store_log none\nnetdb_filename none\ncache deny all\ncache_mem 0 MB\npinger_enable off\n"
        // Its own name, so that it never looks the machine's name up; names only from its hosts file.
        << "visible_hostname pollinator-test-squid\n"
        << "dns_nameservers 127.0.0.1\n"
        << "hosts_file " << folder << "/hosts\n"
        << "shutdown_lifetime 0 seconds\n"
        << "auth_param basic program " << kAuthHelper << " " << folder << "/passwd\n"
        << "auth_param basic realm pollinator-test\nauth_param basic casesensitive on\n"
        << "acl authenticated proxy_auth REQUIRED\n"
        << "http_access allow authenticated\n"
        << "http_access deny all\n";
}

void Squid::handFolderToSquidsUser() const
{
    if (geteuid() != 0) {
        return;
    }
    const passwd* user = getpwnam(kSquidUser);
    if (!user || chown(m_folder.path().c_str(), user->pw_uid, user->pw_gid) != 0) {
        throw std::runtime_error("cannot hand the squid folder to its user");
    }
}
