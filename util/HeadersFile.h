#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The saved header list, Headers.dat: one name=value line per row, CR LF after every line, the lines
// sorted by the locale-aware case-insensitive order. Names and values are ANSI byte text.
using HeaderRow = std::pair<std::string, std::string>;
using HeaderRows = std::vector<HeaderRow>;

// One row per line (CR LF, lone CR and lone LF all end a line; a break at the very end starts no
// line). A row's name is the text before the line's first "=" (empty without one); its value is
// that of the first line whose name equals it without regard to case, empty when none does.
HeaderRows ParseHeadersFile(std::string_view content);

// The rows' name=value lines in ascending locale order, each once: of lines that differ only in
// case, the first row's is kept.
std::string FormatHeadersFile(const HeaderRows& rows);

// The rows of the file; none when it does not exist. A file that cannot be read throws PollinatorError.
HeaderRows ReadHeadersFile(const std::filesystem::path& path);

// Replaces the file whole with the rows, crash-safe; with no rows the file is deleted, and a
// failure to delete is ignored (a read-only file is not deleted). A file that cannot be written,
// a read-only one included, throws PollinatorError.
void WriteHeadersFile(const std::filesystem::path& path, const HeaderRows& rows);
