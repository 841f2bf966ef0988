#include "platform/HttpResponseFile.h"

#include <cerrno>
#include <string_view>
#include <sys/statvfs.h>

HttpResponseFile::HttpResponseFile(std::filesystem::path target)
    // 0666 under the umask: the permissions a newly created target would get.
    : m_file(std::move(target), 0666)
{ }

void HttpResponseFile::reserve(int64_t bytes)
{
    struct statvfs room
    { };
    // A file system that cannot tell its free room lets the writes find out.
    if (bytes <= 0 || ::fstatvfs(m_file.descriptor(), &room) != 0 || room.f_frsize == 0) {
        return;
    }
    if (static_cast<uint64_t>(bytes) / room.f_frsize >= room.f_bavail) {
        m_file.fail(ENOSPC);
    }
}

void HttpResponseFile::write(const char* data, size_t size)
{
    m_file.write(std::string_view(data, size));
}

void HttpResponseFile::commit()
{
    // No fsync, as downloaders do: it would cost two thirds of the throughput, and the rename already
    // keeps the old file whole whenever the process or the transfer fails.
    m_file.commit(PendingFile::Durability::Unsynced);
}
