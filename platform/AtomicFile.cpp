#include "platform/AtomicFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileError.h"
#include "platform/FullIo.h"
#include "platform/PendingFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr mode_t kPrivateFileMode = 0600;
// As the kernel's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;

[[noreturn]] void refuseNonRegular(std::string_view whatUtf8, const std::filesystem::path& path, mode_t mode)
{
    if (S_ISDIR(mode)) {
        ThrowFileError(whatUtf8, path, EISDIR);
    }
    ThrowFileError(whatUtf8, path, "不是普通文件");
}

// The file that a write through `path` changes: `path` itself, or the end of its chain of links. A
// link that leads nowhere yet names the file to create.
std::filesystem::path writeTargetOf(const std::filesystem::path& path)
{
    std::filesystem::path current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) {
            return current;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) {
            return current;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    ThrowFileError("无法写入文件 ", path, ELOOP);
}

// A path that holds anything but a regular file (or nothing yet) is not ours to replace. The error
// names the path as the user knows it.
void refuseUnlessRegularOrMissing(const std::filesystem::path& target, const std::filesystem::path& path)
{
    struct stat info
    { };
    if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        refuseNonRegular("无法写入文件 ", path, info.st_mode);
    }
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; it is refused right after instead.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        ThrowFileError("无法打开文件 ", path, errno);
    }
    struct stat info
    { };
    if (::fstat(fd.get(), &info) != 0) {
        ThrowFileError("无法读取文件 ", path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        refuseNonRegular("无法打开文件 ", path, info.st_mode);
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const FullIoResult got = ReadFully(fd.get(), buffer, sizeof buffer);
        if (got.error != 0) {
            ThrowFileError("无法读取文件 ", path, got.error);
        }
        content.append(buffer, got.count);
        if (got.count < sizeof buffer) {
            return content;
        }
    }
}

bool IsWriteProtected(const std::filesystem::path& path)
{
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

void ReplaceFileContents(const std::filesystem::path& path, std::string_view content)
{
    const std::filesystem::path target = writeTargetOf(path);
    refuseUnlessRegularOrMissing(target, path);
    if (IsWriteProtected(target)) {
        ThrowFileError("无法写入文件 ", target, errno);
    }
    PendingFile file(target, kPrivateFileMode);
    file.write(content);
    file.commit(PendingFile::Durability::Synced);
}

void DeleteWritableFile(const std::filesystem::path& path)
{
    std::filesystem::path target;
    try {
        target = writeTargetOf(path);
    } catch (const std::exception&) {
        return;
    }
    struct stat info
    { };
    if (::lstat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !IsWriteProtected(target)) {
        ::unlink(target.c_str());
    }
}
