#include "platform/HttpResponseFile.h"

#include "platform/AnsiCodePage.h"
#include "platform/PollinatorError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string reasonText(int error)
{
    switch (error) {
    case ENOSPC:
        return Utf8ToAnsi(u8"磁盘空间不足");
    case EDQUOT:
        return Utf8ToAnsi(u8"超出磁盘配额");
    case EACCES:
    case EPERM:
        return Utf8ToAnsi(u8"没有写入权限");
    case EROFS:
        return Utf8ToAnsi(u8"文件系统是只读的");
    case ENOENT:
    case ENOTDIR:
        return Utf8ToAnsi(u8"文件夹不存在");
    case EISDIR:
        return Utf8ToAnsi(u8"目标是一个文件夹");
    default:
        return std::strerror(error);
    }
}

std::string randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<size_t> pick(0, sizeof(letters) - 2);
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
        suffix += letters[pick(source)];
    }
    return suffix;
}

} // namespace

HttpResponseFile::HttpResponseFile(std::filesystem::path target)
    : m_target(std::move(target))
{
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temporary = m_target;
        m_temporary += "." + randomSuffix() + ".part";
        // 0666 under the umask: the permissions a newly created target would get.
        m_fd = open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST) {
            fail(errno);
        }
    }
    if (m_fd < 0) {
        fail(EEXIST);
    }
    // Replacing a file keeps its permissions, as writing over it would.
    struct stat old;
    if (stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        fchmod(m_fd, old.st_mode & 07777);
    }
}

HttpResponseFile::~HttpResponseFile()
{
    discard();
}

void HttpResponseFile::reserve(int64_t bytes)
{
    if (bytes <= 0) {
        return;
    }
    // Not every file system can reserve space; there the writes find out instead.
    if (fallocate(m_fd, 0, 0, static_cast<off_t>(bytes)) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
        fail(errno);
    }
}

void HttpResponseFile::write(const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        data += n;
        size -= static_cast<size_t>(n);
        m_written += n;
    }
}

void HttpResponseFile::commit()
{
    // The reservation may exceed what came. No fsync, as downloaders do: it would cost two thirds of the
    // throughput, and the rename already keeps the old file whole whenever the process or the transfer fails.
    if (ftruncate(m_fd, static_cast<off_t>(m_written)) != 0) {
        fail(errno);
    }
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0) {
        fail(errno);
    }
    if (rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        fail(errno);
    }
    m_temporary.clear();
}

void HttpResponseFile::fail(int error) const
{
    throw PollinatorError(Utf8ToAnsi(u8"无法写入文件 ") + Utf8ToAnsi(m_target.string()) + ": " + reasonText(error));
}

void HttpResponseFile::discard()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}
