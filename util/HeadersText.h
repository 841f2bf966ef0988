#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The saved header list's text, Headers.dat: one name=value line per row, CR LF after every line,
// the lines sorted by the locale-aware case-insensitive order. Names and values are ANSI byte text.
using HeaderRow = std::pair<std::string, std::string>;
using HeaderRows = std::vector<HeaderRow>;

// One row per line (CR LF, lone CR and lone LF all end a line; a break at the very end starts no
// line). A row's name is the text before the line's first "=" (empty without one); its value is
// that of the first line whose name equals it without regard to case, empty when none does.
HeaderRows ParseHeadersFile(std::string_view content);

// The rows' name=value lines in ascending locale order, each once: of lines that differ only in
// case, the first row's is kept.
std::string FormatHeadersFile(const HeaderRows& rows);
