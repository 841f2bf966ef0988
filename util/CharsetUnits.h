#pragma once

#include "util/Charset.h"

#include <cstddef>
#include <string_view>

// Whether every byte is one character.
bool IsSingleByteCharset(Charset charset);

// How many bytes the character (or the undecodable run a decoder turns into one U+FFFD) starting at `at` takes.
size_t CharsetUnitLength(std::string_view bytes, size_t at, Charset charset);

// A point in (from, hardEnd] where the text can be cut without splitting a character: hardEnd itself for the
// single-byte charsets, else the last point before it where a character starts for sure. Searches back a bounded
// stretch only, so a run with no such point is cut at hardEnd.
size_t CharsetSafeCut(std::string_view bytes, size_t from, size_t hardEnd, Charset charset);
