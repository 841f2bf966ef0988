#pragma once

#include <string>
#include <string_view>

// Byte text helpers that treat only ASCII specially, so multi-byte characters pass through untouched.

// The letters A to Z lowered; every other byte as it is.
std::string LowerAZ(std::string_view text);
// Leading and trailing bytes 0x00 to 0x20 (blanks and control characters) removed.
std::string TrimControlChars(std::string_view text);
