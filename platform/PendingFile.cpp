#include "platform/PendingFile.h"

#include "platform/FileError.h"
#include "platform/FullIo.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int& unnamedFileRefusal()
{
    static int error = 0;
    return error;
}

std::filesystem::path folderOf(const std::filesystem::path& path)
{
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// What open(O_TMPFILE) answers where the file system (or an old kernel) has no unnamed files.
bool refusesUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

int openUnnamedIn(const std::filesystem::path& folder, mode_t mode)
{
    if (unnamedFileRefusal() != 0) {
        errno = unnamedFileRefusal();
        return -1;
    }
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

std::filesystem::path temporaryNameBeside(const std::filesystem::path& target)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof(letters) - 2);
    std::string suffix = ".";
    for (int i = 0; i < 6; ++i) {
        suffix += letters[pick(generator)];
    }
    std::filesystem::path name = target;
    name += suffix + ".tmp";
    return name;
}

// Makes the rename itself durable; a folder that refuses fsync changes nothing about the result.
void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

constexpr int kNameAttempts = 100;

} // namespace

PendingFile::PendingFile(std::filesystem::path target, mode_t newFileMode)
    : m_target(std::move(target))
{
    struct stat old
    { };
    const bool replacing = ::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replacing ? (old.st_mode & 07777) : newFileMode;
    m_fd = openUnnamedIn(folderOf(m_target), mode);
    if (m_fd < 0) {
        if (!refusesUnnamedFiles(errno)) {
            fail(errno);
        }
        openNamed(mode);
    }
    // The umask narrows the bits of a new file only; a replaced file keeps its own.
    if (replacing) {
        ::fchmod(m_fd, mode);
    }
}

PendingFile::~PendingFile()
{
    discard();
}

void PendingFile::openNamed(mode_t mode)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::filesystem::path name = temporaryNameBeside(m_target);
        m_fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd >= 0) {
            m_named = name;
            return;
        }
        if (errno != EEXIST) {
            fail(errno);
        }
    }
    fail(EEXIST);
}

void PendingFile::write(std::string_view bytes)
{
    const FullIoResult written = WriteFully(m_fd, bytes.data(), bytes.size());
    if (written.error != 0) {
        fail(written.error);
    }
}

// Linux cannot link an unnamed file over an existing one, so it gets a name first. The name is the
// same for every write of the target: a death in the instant between naming and rename leaves at
// most that one file, and the next write takes its place.
void PendingFile::nameUnnamedFile()
{
    std::filesystem::path name = m_target;
    name += ".pollinator-pending";
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < 2; ++attempt) {
        int result = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (result != 0 && errno == ENOENT) {
            // No /proc: the direct way, which older kernels allow only with CAP_DAC_READ_SEARCH.
            result = ::linkat(m_fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        }
        if (result == 0) {
            m_named = name;
            return;
        }
        if (errno != EEXIST || attempt > 0) {
            fail(errno);
        }
        ::unlink(name.c_str());
    }
}

void PendingFile::commit(Durability durability)
{
    try {
        if (durability == Durability::Synced && ::fsync(m_fd) != 0) {
            fail(errno);
        }
        const bool wasUnnamed = m_named.empty();
        if (wasUnnamed) {
            nameUnnamedFile();
        }
        // An unnamed file goes from its name to the rename with nothing in between, so that a kill can
        // hardly find it named; it can be closed only after that.
        if (!wasUnnamed) {
            closeChecked();
        }
        if (::rename(m_named.c_str(), m_target.c_str()) != 0) {
            fail(errno);
        }
        if (wasUnnamed) {
            m_named.clear();
            closeChecked();
        }
    } catch (...) {
        // The caller may keep the object a while; the temporary file goes now.
        discard();
        throw;
    }
    m_named.clear();
    if (durability == Durability::Synced) {
        syncFolder(folderOf(m_target));
    }
}

// A failing close reports delayed write errors (network file systems).
void PendingFile::closeChecked()
{
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        fail(errno);
    }
}

void PendingFile::fail(int error) const
{
    ThrowFileError("无法写入文件 ", m_target, error);
}

void PendingFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_named.empty()) {
        ::unlink(m_named.c_str());
        m_named.clear();
    }
}

void SetUnnamedFileRefusal(int error)
{
    unnamedFileRefusal() = error;
}
