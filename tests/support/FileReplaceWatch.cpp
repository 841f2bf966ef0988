#include "support/FileReplaceWatch.h"

#include <cstring>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

FileReplaceWatch::FileReplaceWatch(const std::filesystem::path& file)
    : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_name(file.filename().string())
{
    if (m_fd < 0 || inotify_add_watch(m_fd, file.parent_path().c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
        throw std::runtime_error("inotify: " + std::string(std::strerror(errno)));
    }
}

FileReplaceWatch::~FileReplaceWatch()
{
    ::close(m_fd);
}

int FileReplaceWatch::replaces()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0) {
            return m_count;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && m_name == event->name) {
                ++m_count;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}
