#pragma once

// Speed-tuned: the table behind DecodeUTF8String, which converts 2.5 to 5 times as fast as iconv
// (bench/text_bench: DecodeUTF8String, IconvUtf8ToAnsi). Filled from iconv and held to it, the plain
// form, for every code by tests/unit/Gb18030EncoderTest.

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a code is stored as its bytes in memory order");

// Unicode scalar values to GB18030 bytes, fast: the Basic Multilingual Plane from a table that
// iconv fills once (so iconv stays the one source of the mapping), the supplementary planes by
// GB18030's linear four-byte form, save the few that iconv codes otherwise.
class Gb18030Encoder
{
public:
    static const Gb18030Encoder& instance();

    // Writes the bytes of `codePoint` at `out`, which must have room for 4, and returns their end.
    // Surrogates and values above U+10FFFF are written as U+FFFD.
    char* append(char32_t codePoint, char* out) const
    {
        const uint32_t code = codePoint < 0x10000 ? m_bmp[codePoint] : supplementary(codePoint);
        std::memcpy(out, &code, 4);
        return out + byteCount(code);
    }

private:
    Gb18030Encoder();

    // A code holds its bytes from the lowest; a lead byte of a longer form is 0x81 or above, and
    // the third byte of a four-byte form is too, so the value tells the length.
    static int byteCount(uint32_t code) { return 1 + (code > 0x7F) + 2 * (code > 0xFFFF); }
    static uint32_t supplementary(char32_t codePoint);
    static uint32_t linearFourByteCode(char32_t codePoint);
    static const std::vector<std::pair<char32_t, uint32_t>>& irregularSupplementaryCodes();

    std::vector<uint32_t> m_bmp;
};
