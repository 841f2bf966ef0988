#include "Nghttpd.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

bool Nghttpd::installed()
{
    return access(kNghttpd, X_OK) == 0;
}

Nghttpd::Nghttpd()
    : m_port(FreeLoopbackPort())
    , m_page(writePage(m_folder))
    , m_tls(false)
    , m_process({kNghttpd, "--no-tls", "-v", "-a", "127.0.0.1", "-d", m_folder.path().string(), std::to_string(m_port)},
                "listen 127.0.0.1:", true)
{ }

Nghttpd::Nghttpd(const std::filesystem::path& key, const std::filesystem::path& certificate)
    : m_port(FreeLoopbackPort())
    , m_page(writePage(m_folder))
    , m_tls(true)
    , m_process({kNghttpd, "-v", "-a", "127.0.0.1", "-d", m_folder.path().string(), std::to_string(m_port),
                 key.string(), certificate.string()},
                "listen 127.0.0.1:", true)
{ }

bool Nghttpd::writePage(const TempDir& folder)
{
    std::ofstream(folder.file("page.html")) << "<p>h2 page</p>";
    return true;
}

namespace {

// -v prints each decoded field as "[id=N] [ seconds] recv (stream_id=1) name: value" (", sensitive" inside the
// parentheses for a field kept out of the compression table), then the frame that carried them; false while
// that frame's line has not come.
bool readFields(const std::string& output, int session, Nghttpd::HeaderFields& fields)
{
    const std::string prefix = "[id=" + std::to_string(session) + "] ";
    fields.clear();
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        if (line.find("] recv HEADERS frame <") != std::string::npos) {
            return true;
        }
        const size_t at = line.find("] recv (stream_id=1");
        const size_t start = at == std::string::npos ? at : line.find(") ", at);
        if (start == std::string::npos) {
            continue;
        }
        const std::string field = line.substr(start + 2);
        // A pseudo-header's name starts with its colon.
        const size_t colon = field.find(": ", 1);
        if (colon != std::string::npos) {
            fields.emplace_back(field.substr(0, colon), field.substr(colon + 2));
        }
    }
    return false;
}

} // namespace

Nghttpd::HeaderFields Nghttpd::receivedFields(int session, int timeoutMs) const
{
    HeaderFields fields;
    if (!m_process.waitForOutput([&](const std::string& output) { return readFields(output, session, fields); },
                                 timeoutMs)) {
        return {};
    }
    return fields;
}
