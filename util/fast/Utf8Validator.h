#pragma once

// Speed-tuned: IsUTF8String runs ahead of every displayed response, and these block-wise forms check
// 6 to 9 times as many bytes a second as the byte walk (bench/text_bench: IsUTF8String, IsUtf8Sse2,
// ByteWalk). Held to utf8::IsUtf8ByteWalk, the plain form, by tests/unit/Utf8ValidatorTest.

#include <string_view>

// The UTF-8 test behind IsUTF8String, in several equivalent forms. Each answers true exactly when
// the text is not empty, holds a byte of 0x80 or above, and is made of ASCII bytes and of lead
// bytes 0xC0..0xFF each followed by exactly the continuation bytes (10xxxxxx) its form asks for:
// 1 for 0xC0..0xDF, 2 for 0xE0..0xEF, 3 for 0xF0..0xF7, 5 for 0xFC..0xFD and 4 for the other
// bytes from 0xF8. The code points themselves are not examined.

namespace utf8 {

using Validator = bool (*)(std::string_view text);

// One byte at a time; the reference the block-wise forms are held to.
bool IsUtf8ByteWalk(std::string_view text);

#if defined(__x86_64__) || defined(__i386__)
#define POLLINATOR_UTF8_X86 1
bool IsUtf8Sse2(std::string_view text);
bool IsUtf8Avx2(std::string_view text); // only where the processor has AVX2
bool CpuHasAvx2();
#endif

// The fastest form this processor runs.
Validator FastestValidator();

// The same answer as `validator` gives, from `pieces` stretches of the text checked at once on as many threads, each
// starting where a character starts (util/fast/Utf8ValidatorThreads.cpp). Where no thread can be had, a piece is
// checked on the calling thread.
bool IsUtf8OnThreads(std::string_view text, Validator validator, unsigned pieces);

} // namespace utf8
