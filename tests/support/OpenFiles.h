#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& folder);

// The files without a name (O_TMPFILE) that process `pid` holds open in `folder`, as /proc/<pid>/fd
// paths that stat() can follow.
std::vector<std::filesystem::path> UnnamedFilesOf(pid_t pid, const std::filesystem::path& folder);
