#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The body of a download, written as it arrives into a temporary file beside the target. Only commit()
// puts it in the target's place, so a download that fails leaves the old file exactly as it was and no
// temporary file behind.
class HttpResponseFile
{
public:
    // Creates the temporary file; throws PollinatorError naming the target when the folder refuses it.
    explicit HttpResponseFile(std::filesystem::path target);
    ~HttpResponseFile();
    HttpResponseFile(const HttpResponseFile&) = delete;
    HttpResponseFile& operator=(const HttpResponseFile&) = delete;

    // Claims the disk space of an announced body at once, so that a full disk shows before the transfer.
    void reserve(int64_t bytes);
    void write(const char* data, size_t size);
    // Replaces the target with the bytes written.
    void commit();

private:
    [[noreturn]] void fail(int error) const;
    void discard();

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    int64_t m_written = 0;
};
