#pragma once

#include "platform/ByteSource.h"

#include <optional>

// A regular file opened for reading. Anything else (a folder, a pipe, a device) is not opened, so
// that reading can neither block nor go on without end.
class FileByteSource : public ByteSource
{
public:
    static std::optional<FileByteSource> open(const char* path);

    FileByteSource(FileByteSource&& other) noexcept;
    FileByteSource& operator=(FileByteSource&&) = delete;
    FileByteSource(const FileByteSource&) = delete;
    ~FileByteSource() override;

    uint64_t size() const override { return m_size; }
    bool read(uint64_t offset, size_t count, void* out) const override;

private:
    FileByteSource(int fd, uint64_t size)
        : m_fd(fd)
        , m_size(size)
    { }

    int m_fd;
    uint64_t m_size;
};
