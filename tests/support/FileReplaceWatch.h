#pragma once

#include <filesystem>
#include <string>

// Counts the times a file is put in place (created, or renamed over) from now on, through inotify on
// its folder: each whole-file replace of the settings file is one.
class FileReplaceWatch
{
public:
    explicit FileReplaceWatch(const std::filesystem::path& file);
    ~FileReplaceWatch();
    FileReplaceWatch(const FileReplaceWatch&) = delete;
    FileReplaceWatch& operator=(const FileReplaceWatch&) = delete;

    // The replaces since the watch began; the kernel has queued every event of a finished call.
    int replaces();

private:
    int m_fd = -1;
    std::string m_name;
    int m_count = 0;
};
