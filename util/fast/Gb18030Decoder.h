#pragma once

// Speed-tuned: every byte text the windows show passes through here on its way to the widgets,
// large responses included (bench/window_display_bench). Held to iconv's GB18030 to UTF-16
// conversion, the plain form, over every code and random bytes by tests/unit/Gb18030DecoderTest.

#include <cstddef>
#include <string_view>

// GB18030 bytes to UTF-16, fast: ASCII runs are widened in bulk, two-byte codes and the four-byte codes of the
// Basic Multilingual Plane come from tables that iconv fills once, on the first byte above 0x7F (so iconv stays
// the one source of the mapping), the supplementary planes by GB18030's linear four-byte form, save the codes
// iconv answers otherwise. A unit that names no character becomes one U+FFFD, measured as the iconv converter
// measures it, so the result equals that converter's for every input.
//
// Writes at most ansi.size() units at `out` and returns how many it wrote.
size_t DecodeGb18030(std::string_view ansi, char16_t* out);
