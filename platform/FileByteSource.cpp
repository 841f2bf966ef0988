#include "platform/FileByteSource.h"

#include "platform/FullIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<FileByteSource> FileByteSource::open(const char* path)
{
    // Non-blocking: opening a named pipe must not wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        return std::nullopt;
    }
    return FileByteSource(fd, static_cast<uint64_t>(info.st_size));
}

FileByteSource::FileByteSource(FileByteSource&& other) noexcept
    : m_fd(other.m_fd)
    , m_size(other.m_size)
{
    // Keeps the moved-from object's destructor from closing the descriptor now owned here.
    other.m_fd = -1;
}

FileByteSource::~FileByteSource()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool FileByteSource::read(uint64_t offset, size_t count, void* out) const
{
    if (offset > m_size || count > m_size - offset) {
        return false;
    }
    // A short read is an error, or the file shrank since it was opened.
    return ReadFullyAt(m_fd, out, count, offset).count == count;
}
