/*
 * Looks at files from the outside: a sorted listing for those with names, and a scan of a
 * process's descriptor links for those without.
 */
#include "support/OpenFiles.h"

#include <algorithm>
#include <system_error>

std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The iterator gives entries in no fixed order; sorting lets callers compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::filesystem::path> UnnamedFilesOf(pid_t pid, const std::filesystem::path& folder)
{
    // The kernel shows an unnamed file as "<folder>/#<inode> (deleted)".
    const std::string prefix = (folder / "#").string();
    const std::string suffix = " (deleted)";
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // When the descriptor folder cannot be opened, the loop has no entries and the result is
    // empty.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        // The size check keeps the subtraction below from wrapping round on a short target.
        if (!error && target.rfind(prefix, 0) == 0 && target.size() > suffix.size()
            && target.compare(target.size() - suffix.size(), suffix.size(), suffix) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}
