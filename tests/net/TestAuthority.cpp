#include "TestAuthority.h"

#include <cstdlib>
#include <sys/wait.h>

namespace {

bool run(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

} // namespace

TestAuthority::TestAuthority()
    : m_made(make())
{ }

bool TestAuthority::make() const
{
    const std::string newKey
        = "/usr/bin/openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2";
    const std::filesystem::path authorityKey = m_folder.file("ca-key.pem");
    return run(newKey + " -subj '/" + kSubject
               + "' -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign -keyout "
               + quoted(authorityKey) + " -out " + quoted(authority()))
        && run(newKey + " -CA " + quoted(authority()) + " -CAkey " + quoted(authorityKey)
               + " -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1,DNS:localhost"
                 " -addext basicConstraints=critical,CA:FALSE -addext extendedKeyUsage=serverAuth -keyout "
               + quoted(serverKey()) + " -out " + quoted(serverCertificate()));
}
