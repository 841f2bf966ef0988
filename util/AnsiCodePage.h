#pragma once

#include <string>
#include <string_view>

// The system's ANSI code page is GB18030: a superset of code page 936 (GBK) that covers all of
// Unicode but 24 private-use code points. glibc follows GB18030-2022, which gave their old codes to
// standard characters and none back to them: U+E78D-U+E796, U+E816-U+E818, U+E81E, U+E826,
// U+E82B-U+E82C, U+E831-U+E832, U+E83B, U+E843, U+E854-U+E855 and U+E864 become U+FFFD on the way
// out; every other character survives both ways. Bytes that are not valid in the source encoding
// become U+FFFD too (in UTF-8 one per maximal ill-formed subpart, as util/Utf8Sequence.h says); none of
// these functions fails.

std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view text);

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
