#pragma once

#include "platform/PendingFile.h"

#include <cstdint>
#include <filesystem>

// The body of a download, written as it arrives into an unnamed file in the target's folder (a named
// temporary file beside it where the file system has no unnamed files). Only commit() puts it in the
// target's place, so a download that fails leaves the old file exactly as it was, and a process that
// is killed leaves no temporary file behind.
class HttpResponseFile
{
public:
    // Creates the temporary file; throws PollinatorError naming the target when the folder refuses it.
    explicit HttpResponseFile(std::filesystem::path target);

    // Checks that the file system has room for an announced body, so that a full disk shows before the
    // transfer. It claims none of that room: a server may announce far more than it ever sends.
    void reserve(int64_t bytes);
    void write(const char* data, size_t size);
    // Replaces the target with the bytes written.
    void commit();

private:
    PendingFile m_file;
};
