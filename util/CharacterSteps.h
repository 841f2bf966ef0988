#pragma once

#include "util/Charset.h"

#include <cstddef>

// Where characters start in the bytes of a body, by the shape of each charset's byte sequences (lead and
// trail ranges), without its tables. A lead byte followed by a byte of its trail range is one character
// even where the pair names none; any byte that fits no sequence is a character of its own. A byte that can
// be no lead byte (and no middle byte of a longer code) always ends a character, whatever came before it:
// so the byte after it, as after a line break, is a known boundary to count from.

// Bytes taken by the character at `bytes`, of which `available` (at least 1) are there. UTF-16 takes two;
// ISO-2022-JP, whose meaning hangs on shift state, steps one byte at a time.
size_t CharacterLengthAt(Charset charset, const unsigned char* bytes, size_t available);

// Whether `byte` always ends a character in `charset` (it is a single-byte character or a trail byte).
bool EndsCharacter(Charset charset, unsigned char byte);

// Whether every character of `charset` is one byte, or a UTF-8 sequence (both find their boundaries
// without counting from a line start).
bool HasSelfEvidentBoundaries(Charset charset);

bool IsUtf16(Charset charset);

// Whether every ASCII character is its own single byte and no byte of another character looks like one of
// the ASCII marks "<>\"'{}[]:,/!?-=&; (false for UTF-16 and ISO-2022-JP, whose two-byte characters are ASCII
// bytes in their other set; trail bytes of GBK or Big5 are stepped over by CharacterLengthAt).
bool KeepsAsciiMarks(Charset charset);

// The start of the character that holds `offset` (below `size`), counted from the nearest boundary before
// it known without context; `offset` itself when it starts one. For UTF-16, the even offset at or below it.
// The count is bounded by the distance to the nearest byte that ends a character, at most the line.
size_t CharacterStartAt(Charset charset, const unsigned char* bytes, size_t size, size_t offset);

// From the boundary `boundary` on, the first boundary at or after `target` (at most `size`); `previous` gets
// the start of the character before it (left as it is when `boundary` is already there). Runs of ASCII go
// eight bytes a step.
size_t AdvanceToBoundary(Charset charset, const unsigned char* bytes, size_t size, size_t boundary, size_t target,
                         size_t& previous);
