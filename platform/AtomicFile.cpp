#include "platform/AtomicFile.h"

#include "platform/AnsiCodePage.h"
#include "platform/PollinatorError.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string DescribeErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return Utf8ToAnsi("没有访问权限");
    case EROFS:
        return Utf8ToAnsi("文件系统只读");
    case ENOSPC:
    case EDQUOT:
        return Utf8ToAnsi("磁盘空间不足");
    case ENOENT:
        return Utf8ToAnsi("文件夹不存在");
    case EISDIR:
        return Utf8ToAnsi("这是一个文件夹");
    default:
        return std::strerror(error);
    }
}

[[noreturn]] void ThrowFileError(const char* whatUtf8, const std::filesystem::path& path, int error)
{
    throw PollinatorError(Utf8ToAnsi(whatUtf8) + Utf8ToAnsi(path.string()) + Utf8ToAnsi("：") + DescribeErrno(error));
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    { }
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    // Closes now so that a failing close (delayed write errors) can be reported.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::filesystem::path TemporaryPathBeside(const std::filesystem::path& path)
{
    static std::atomic<unsigned> counter{0};
    const std::string suffix = ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    std::filesystem::path temp = path;
    temp += suffix;
    return temp;
}

// Opens a fresh temporary file beside `path`; its mode is the old file's, or the usual 0666 less umask.
int CreateTemporaryBeside(const std::filesystem::path& path, std::filesystem::path& temp)
{
    struct stat old
    { };
    const bool hasOld = ::stat(path.c_str(), &old) == 0;
    for (;;) {
        temp = TemporaryPathBeside(path);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (hasOld) {
                ::fchmod(fd, old.st_mode & 07777);
            }
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
}

// Makes the rename itself durable; a folder that refuses fsync changes nothing about the result.
void SyncFolderOf(const std::filesystem::path& path)
{
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        ThrowFileError("无法打开文件 ", path, errno);
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowFileError("无法读取文件 ", path, errno);
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer, static_cast<size_t>(got));
    }
}

bool IsWriteProtected(const std::filesystem::path& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

void ReplaceFileContents(const std::filesystem::path& path, std::string_view content)
{
    if (IsWriteProtected(path)) {
        ThrowFileError("无法写入文件 ", path, errno);
    }
    std::filesystem::path temp;
    FileDescriptor fd(CreateTemporaryBeside(path, temp));
    if (fd.get() < 0) {
        ThrowFileError("无法写入文件 ", path, errno);
    }
    if (!WriteAll(fd.get(), content) || ::fsync(fd.get()) != 0 || fd.close() != 0
        || ::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        ThrowFileError("无法写入文件 ", path, error);
    }
    SyncFolderOf(path);
}
