#pragma once

#include <string>
#include <string_view>

// Byte text helpers that look at single bytes; the bytes of a multi-byte character count like any other.

// The letters A to Z lowered; every other byte as it is.
std::string LowerAZ(std::string_view text);
// Leading and trailing bytes 0x00 to 0x20 (blanks and control characters) removed.
std::string TrimControlChars(std::string_view text);
// Every LF that no CR precedes becomes CR LF: text from the Linux clipboard ends its lines with LF only.
std::string LoneLfToCrLf(std::string_view text);
