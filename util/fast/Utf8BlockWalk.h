#pragma once

// Speed-tuned: IsUTF8String runs ahead of every displayed response, and these block-wise forms check
// 6 to 9 times as many bytes a second as the byte walk (bench/text_bench: IsUTF8String, IsUtf8Sse2,
// ByteWalk). Held to utf8::IsUtf8ByteWalk, the plain form, by tests/unit/Utf8ValidatorTest.

#include <cstddef>
#include <cstring>
#include <string_view>

namespace utf8 {

constexpr size_t kBlock = 64;

// Drives a block-wise checker over the text: 64 bytes at a time, the rest padded with NUL bytes.
// A sequence cut off by the end lacks a continuation byte in the padding (there is always some),
// and a demand left by the last full block meets the padding. Always inlined, so that it takes the
// instruction set of the form that calls it and the checker's vector code is inlined in turn.
template <class Checker>
__attribute__((always_inline)) inline bool WalkBlocks(std::string_view text, Checker& checker)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    bool sawHighByte = false;
    size_t offset = 0;
    for (; offset + kBlock <= size; offset += kBlock) {
        sawHighByte |= checker.checkBlock(bytes + offset);
        if (checker.failed()) {
            return false;
        }
    }
    unsigned char tail[kBlock] = {};
    if (offset < size) {
        std::memcpy(tail, bytes + offset, size - offset);
    }
    sawHighByte |= checker.checkBlock(tail);
    return sawHighByte && !checker.failed();
}

} // namespace utf8
