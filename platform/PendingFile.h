#pragma once

#include <filesystem>
#include <string_view>
#include <sys/types.h>

// The new contents of a file, written beside it and put in its place only by commit(). Until then
// the file has no name where the file system allows that (O_TMPFILE), so it vanishes with the
// process however that ends; elsewhere it is a named temporary file beside the target, removed
// when the object goes. Errors throw PollinatorError "无法写入文件 <target>：<reason>".
class PendingFile
{
public:
    enum class Durability {
        // The bytes and the rename are on the disk when commit() returns (settings).
        Synced,
        // The rename keeps the old file whole when the process fails; a power cut may lose the new bytes (downloads).
        Unsynced,
    };

    // The file gets an existing target's permission bits, otherwise `newFileMode` less the umask.
    PendingFile(std::filesystem::path target, mode_t newFileMode);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int descriptor() const { return m_fd; }
    void write(std::string_view bytes);
    // Replaces the target with the bytes written; afterwards the object holds nothing.
    void commit(Durability durability);
    [[noreturn]] void fail(int error) const;

private:
    void openNamed(mode_t mode);
    void nameUnnamedFile();
    void closeChecked();
    void discard();

    std::filesystem::path m_target;
    // The temporary file's name once it has one: from the start where unnamed files are refused,
    // otherwise from just before the rename.
    std::filesystem::path m_named;
    int m_fd = -1;
};

// Makes unnamed files fail to open with `error`, as on a file system without them. Tests replace the
// real call to reach the named fallback and the refusals it must not work around; 0 restores it.
void SetUnnamedFileRefusal(int error);
