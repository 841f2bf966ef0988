#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A hex dump of held bytes, made a line at a time so that a view asks only for the lines it draws:
// the offset (8 hex digits, more above 4 GiB: as many as the body's last offset needs, the same for
// every line), two spaces, 16 bytes as two groups of 8 in lower-case hex ("4f 60 7d …", one space
// between bytes, two between the groups), two spaces, and the same bytes as text where they are
// printable ASCII, '.' otherwise. The last line is as wide as the others, padded with spaces where
// its bytes end, and its text column is as long as its bytes.

constexpr size_t kHexDumpBytesPerLine = 16;

uint64_t HexDumpLineCount(uint64_t size);

// Digits of every line's offset for a body of `size` bytes: 8, or more when its last offset needs them.
int HexDumpOffsetDigits(uint64_t size);

// Line `line` (from 0, below HexDumpLineCount) without its line break.
std::string HexDumpLine(std::string_view bytes, uint64_t line);

// The lines that hold the bytes [begin, end), each followed by LF: the text a copy of that range gets.
std::string HexDumpText(std::string_view bytes, uint64_t begin, uint64_t end);
