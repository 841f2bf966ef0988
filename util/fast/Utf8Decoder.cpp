// Speed-tuned: DecodeUTF8String converts every UTF-8 response, 2.5 to 5 times as fast as iconv's
// UTF-8 to GB18030 conversion (bench/text_bench: DecodeUTF8String, IconvUtf8ToAnsi). Held to that
// conversion, the plain form, by tests/unit/Gb18030EncoderTest.

#include "util/fast/Utf8Decoder.h"

#include "util/Utf8Sequence.h"
#include "util/fast/Gb18030Encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the ASCII scan finds the first high byte from the low end");

namespace utf8 {
namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Output is sized per chunk of input: a byte yields at most four bytes (a stray continuation byte
// becomes the four-byte U+FFFD); the slack covers a sequence or ASCII run that ends past the chunk
// and the 16-byte stores of the ASCII scan.
constexpr size_t kChunk = 64 * 1024;
constexpr size_t kMaxBytesPerInputByte = 4;
constexpr size_t kSlack = 128;

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Copies 16 bytes and keeps those up to the first one of 0x80 or above.
char* copyAscii(const unsigned char*& in, char* out)
{
    uint64_t low;
    uint64_t high;
    std::memcpy(&low, in, 8);
    std::memcpy(&high, in + 8, 8);
    std::memcpy(out, in, 16);
    size_t ascii = 16;
    if ((low & kHighBits) != 0) {
        ascii = static_cast<size_t>(__builtin_ctzll(low & kHighBits)) / 8;
    } else if ((high & kHighBits) != 0) {
        ascii = 8 + static_cast<size_t>(__builtin_ctzll(high & kHighBits)) / 8;
    }
    in += ascii;
    return out + ascii;
}

// Decodes the sequence that starts at `in`, whose first byte is 0x80 or above. Well-formed sequences take
// the short way; the rest, rare in real text, go to the plain decoder, which cuts the ill-formed subparts.
char* decodeSequence(const unsigned char*& in, const unsigned char* end, char* out, const Gb18030Encoder& encoder)
{
    const unsigned char lead = in[0];
    const size_t left = static_cast<size_t>(end - in);
    if (lead >= 0xE0 && lead < 0xF0 && left >= 3 && isContinuation(in[1]) && isContinuation(in[2])) {
        const char32_t c = ((lead & 0x0Fu) << 12) | ((in[1] & 0x3Fu) << 6) | (in[2] & 0x3Fu);
        if (c >= 0x800 && !isSurrogate(c)) {
            in += 3;
            return encoder.append(c, out);
        }
    } else if (lead >= 0xC2 && lead < 0xE0 && left >= 2 && isContinuation(in[1])) {
        const char32_t c = ((lead & 0x1Fu) << 6) | (in[1] & 0x3Fu);
        in += 2;
        return encoder.append(c, out);
    } else if (lead >= 0xF0 && lead < 0xF5 && left >= 4 && isContinuation(in[1]) && isContinuation(in[2])
               && isContinuation(in[3])) {
        const char32_t c = ((lead & 0x07u) << 18) | ((in[1] & 0x3Fu) << 12) | ((in[2] & 0x3Fu) << 6) | (in[3] & 0x3Fu);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            in += 4;
            return encoder.append(c, out);
        }
    }
    const Utf8Sequence sequence = NextUtf8Sequence(in, left);
    in += sequence.length;
    return encoder.append(sequence.codePoint, out);
}

// Decodes from `in` until at least `count` bytes are used; returns the end of the output. The
// cursors are locals so that the byte stores cannot be taken to change them.
char* decodeSome(const unsigned char*& cursor, const unsigned char* end, size_t count, char* out)
{
    const Gb18030Encoder& encoder = Gb18030Encoder::instance();
    const unsigned char* in = cursor;
    const unsigned char* const stop = in + count;
    while (in < stop) {
        if (end - in >= 16) {
            out = copyAscii(in, out);
        } else if (*in < 0x80) {
            *out++ = static_cast<char>(*in++);
            continue;
        }
        while (in < stop && *in >= 0x80) {
            out = decodeSequence(in, end, out, encoder);
        }
    }
    cursor = in;
    return out;
}

} // namespace

std::string DecodeToAnsi(std::string_view text)
{
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = in + text.size();
    std::string out;
    out.reserve(std::min(text.size() * kMaxBytesPerInputByte, text.size() + kChunk * kMaxBytesPerInputByte) + kSlack);
    size_t produced = 0;
    while (in < end) {
        const size_t chunk = std::min(kChunk, static_cast<size_t>(end - in));
        const size_t needed = produced + chunk * kMaxBytesPerInputByte + kSlack;
        if (out.size() < needed) {
            out.resize(needed);
        }
        produced = static_cast<size_t>(decodeSome(in, end, chunk, out.data() + produced) - out.data());
    }
    out.resize(produced);
    return out;
}

} // namespace utf8
