#include "TlsServer.h"

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

bool TlsServer::installed()
{
    return access(kOpenssl, X_OK) == 0;
}

TlsServer::TlsServer(const std::string& name)
    : m_port(FreeLoopbackPort())
{
    if (!makeCertificate(name)) {
        return;
    }
    m_process = std::make_unique<ChildProcess>(
        std::vector<std::string>{kOpenssl, "s_server", "-accept", "127.0.0.1:" + std::to_string(m_port), "-cert",
                                 certificate().string(), "-key", m_folder.file("key.pem").string(), "-www"},
        "ACCEPT");
}

bool TlsServer::makeCertificate(const std::string& name) const
{
    const std::string command = std::string(kOpenssl)
        + " req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj '/CN=" + name
        + "' -addext 'subjectAltName=IP:127.0.0.1,DNS:" + name + "' -keyout '" + m_folder.file("key.pem").string()
        + "' -out '" + certificate().string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
