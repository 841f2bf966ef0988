#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text helpers on byte text (the ANSI code page); lengths and positions count bytes.

using StringList = std::vector<std::string>;

// Cuts text at every occurrence of delimiter; an empty delimiter cuts it into lines (CR, LF or CR LF).
StringList SplitString(std::string_view text, std::string_view delimiter);
// Entries first..last concatenated, indexes clamped to the list; an empty list gives the empty text.
std::string JoinStrings(const StringList& list, uint32_t first, uint32_t last);
// True for non-empty, not pure ASCII text whose bytes form well-shaped UTF-8 sequences (1 to 6 bytes).
bool IsUTF8String(std::string_view text);
// UTF-8 to the ANSI code page; bytes that encode no character become U+FFFD, one per maximal ill-formed
// subpart (util/Utf8Sequence.h).
std::string DecodeUTF8String(std::string_view text);
std::string FormatByteSize(int64_t count);
