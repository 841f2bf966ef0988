#include "Nghttpd.h"

#include <fstream>
#include <unistd.h>

bool Nghttpd::installed()
{
    return access(kNghttpd, X_OK) == 0;
}

Nghttpd::Nghttpd()
    : m_port(FreeLoopbackPort())
    , m_page(writePage(m_folder))
    , m_process({kNghttpd, "--no-tls", "-v", "-a", "127.0.0.1", "-d", m_folder.path().string(), std::to_string(m_port)},
                "listen 127.0.0.1:")
{ }

bool Nghttpd::writePage(const TempDir& folder)
{
    std::ofstream(folder.file("page.html")) << "<p>h2 page</p>";
    return true;
}
