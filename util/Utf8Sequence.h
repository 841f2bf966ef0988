#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 decoding by the rule of the WHATWG Encoding Standard's UTF-8 decoder (also Unicode's "maximal
// subpart" practice): a well-formed sequence is one character; any other byte run becomes one U+FFFD per
// maximal ill-formed subpart, the longest start of a well-formed sequence there (a lead byte and the
// continuation bytes that could still follow it), or else a single byte. So C0 80 gives two U+FFFD,
// E0 80 80 three, F0 80 80 80 four, ED A0 80 (a surrogate) three, and E4 BD before "a" one.

struct Utf8Sequence
{
    char32_t codePoint; // U+FFFD for an ill-formed subpart
    size_t length; // bytes taken, at least 1
};

// The character or ill-formed subpart that starts at `bytes`, of which `available` (at least 1) are there.
Utf8Sequence NextUtf8Sequence(const unsigned char* bytes, size_t available);

// The whole text decoded by that rule; nothing is dropped and no input is refused.
std::u16string Utf8ToUtf16(std::string_view utf8);

// `codePoint` (at most U+10FFFF) appended to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
