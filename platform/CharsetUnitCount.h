#pragma once

#include "util/Charset.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The UTF-16 units of a part of a longer text, for readers that count its characters (screen readers): decoded as
// DecodeCharset decodes it, except that a byte-order mark of the charset stands for the U+FEFF it is, unless
// `textStart` says the part opens the text, where the decoder leaves one out.
//
// Writes at most bytes.size() + 1 units at `out` and returns how many it wrote.
size_t DecodeCharsetPart(std::string_view bytes, Charset charset, bool textStart, char16_t* out);

// How many units that gives, without keeping them: a single-byte charset's bytes are a unit each, UTF-8 is counted
// where it stands, the other charsets are decoded a bounded piece at a time.
uint64_t CountCharsetUnits(std::string_view bytes, Charset charset, bool textStart);
