#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and writes of byte text. Errors are PollinatorError with a message that names
// the file and says why, ready for the user.

// The file's bytes; nullopt when there is no such file. A file that exists but cannot be read throws.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Replaces the file by `content` so that the file holds either the old or the new bytes at every
// moment, even when the process dies half-way: the bytes go to a temporary file in the same folder,
// reach the disk, and the temporary file is renamed over the old one. An existing file keeps its
// permission bits; a write-protected one throws and stays as it is.
void ReplaceFileContents(const std::filesystem::path& path, std::string_view content);

// True for an existing file that this process may not write. The rename above needs only the folder's
// permission, so without this test a file made read-only would be replaced or deleted all the same.
bool IsWriteProtected(const std::filesystem::path& path);
