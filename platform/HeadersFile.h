#pragma once

#include "util/HeadersText.h"

#include <filesystem>

// Headers.dat on disk, in the format of util/HeadersText.h.

// The rows of the file; none when it does not exist. A file that cannot be read throws PollinatorError.
HeaderRows ReadHeadersFile(const std::filesystem::path& path);

// Replaces the file whole with the rows, crash-safe; with no rows the file is deleted, and a
// failure to delete is ignored (a read-only file is not deleted). A file that cannot be written,
// a read-only one included, throws PollinatorError.
void WriteHeadersFile(const std::filesystem::path& path, const HeaderRows& rows);
