#pragma once

// Speed-tuned: DecodeUTF8String converts every UTF-8 response, 2.5 to 5 times as fast as iconv's
// UTF-8 to GB18030 conversion (bench/text_bench: DecodeUTF8String, IconvUtf8ToAnsi). Held to that
// conversion, the plain form, by tests/unit/Gb18030EncoderTest.

#include <string>
#include <string_view>

namespace utf8 {

// UTF-8 to GB18030, the ANSI code page, by the WHATWG decoder's rule (util/Utf8Sequence.h): each maximal
// ill-formed subpart becomes one U+FFFD, so an overlong form, a 5- or 6-byte form, a surrogate or a value
// above U+10FFFF gives one per byte, and a sequence cut short one for the bytes it has. Nothing is dropped
// and no input is refused.
std::string DecodeToAnsi(std::string_view text);

} // namespace utf8
