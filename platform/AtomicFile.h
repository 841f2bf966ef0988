#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and writes of byte text for the settings file and the saved header list. Errors
// are PollinatorError with a message that names the file and says why, ready for the user. Only
// regular files are read or written: a FIFO, a device or a folder in their place is refused at once
// instead of blocking or reading without end. A path that is a symbolic link (a dotfile manager's)
// stands for the file it leads to, which is read, replaced and deleted in its place.

// The file's bytes; nullopt when there is no such file. A file that exists but cannot be read throws.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Replaces the file by `content` so that the file holds either the old or the new bytes at every
// moment, even when the process dies half-way, and no temporary file outlives the process: the bytes
// go to an unnamed file in the same folder, reach the disk, and are renamed over the old file. An
// existing file keeps its permission bits; a new one is private to its owner (0600), as it holds
// cookies and logins. A write-protected file throws and stays as it is.
void ReplaceFileContents(const std::filesystem::path& path, std::string_view content);

// Deletes the file when it is a regular file that this process may write; every failure is ignored.
void DeleteWritableFile(const std::filesystem::path& path);

// True for an existing file that this process may not write. The rename above needs only the folder's
// permission, so without this test a file made read-only would be replaced or deleted all the same.
bool IsWriteProtected(const std::filesystem::path& path);
