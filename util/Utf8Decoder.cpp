#include "util/Utf8Decoder.h"

#include "platform/Gb18030Encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the ASCII scan finds the first high byte from the low end");

namespace utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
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

int continuationsAskedFor(unsigned char lead)
{
    if (lead < 0xE0) {
        return 1;
    }
    if (lead < 0xF0) {
        return 2;
    }
    if (lead < 0xF8) {
        return 3;
    }
    return (lead == 0xFC || lead == 0xFD) ? 5 : 4;
}

class Decoder
{
public:
    Decoder(const unsigned char* in, const unsigned char* end)
        : m_encoder(Gb18030Encoder::instance())
        , m_in(in)
        , m_end(end)
    { }

    bool done() const { return m_in == m_end; }
    size_t remaining() const { return static_cast<size_t>(m_end - m_in); }

    // Decodes from the input until at least `count` bytes are used; returns the end of the output.
    char* decode(size_t count, char* out)
    {
        const unsigned char* const stop = m_in + count;
        while (m_in < stop) {
            if (remaining() >= 16) {
                out = copyAscii(out);
            } else if (*m_in < 0x80) {
                *out++ = static_cast<char>(*m_in++);
                continue;
            }
            while (m_in < stop && *m_in >= 0x80) {
                out = decodeSequence(out);
            }
        }
        return out;
    }

private:
    // Copies 16 bytes and keeps those up to the first one of 0x80 or above.
    char* copyAscii(char* out)
    {
        uint64_t low;
        uint64_t high;
        std::memcpy(&low, m_in, 8);
        std::memcpy(&high, m_in + 8, 8);
        std::memcpy(out, m_in, 16);
        size_t ascii = 16;
        if ((low & kHighBits) != 0) {
            ascii = static_cast<size_t>(__builtin_ctzll(low & kHighBits)) / 8;
        } else if ((high & kHighBits) != 0) {
            ascii = 8 + static_cast<size_t>(__builtin_ctzll(high & kHighBits)) / 8;
        }
        m_in += ascii;
        return out + ascii;
    }

    char* decodeSequence(char* out)
    {
        const unsigned char lead = m_in[0];
        const size_t left = remaining();
        if (lead >= 0xE0 && lead < 0xF0 && left >= 3 && isContinuation(m_in[1]) && isContinuation(m_in[2])) {
            const char32_t c = ((lead & 0x0Fu) << 12) | ((m_in[1] & 0x3Fu) << 6) | (m_in[2] & 0x3Fu);
            m_in += 3;
            return m_encoder.append(c >= 0x800 && !isSurrogate(c) ? c : kReplacement, out);
        }
        if (lead >= 0xC0 && lead < 0xE0 && left >= 2 && isContinuation(m_in[1])) {
            const char32_t c = ((lead & 0x1Fu) << 6) | (m_in[1] & 0x3Fu);
            m_in += 2;
            return m_encoder.append(c >= 0x80 ? c : kReplacement, out);
        }
        if (lead >= 0xF0 && lead < 0xF8 && left >= 4 && isContinuation(m_in[1]) && isContinuation(m_in[2])
            && isContinuation(m_in[3])) {
            const char32_t c
                = ((lead & 0x07u) << 18) | ((m_in[1] & 0x3Fu) << 12) | ((m_in[2] & 0x3Fu) << 6) | (m_in[3] & 0x3Fu);
            m_in += 4;
            return m_encoder.append(c >= 0x10000 && c <= 0x10FFFF ? c : kReplacement, out);
        }
        // No character: a stray continuation byte, a 5- or 6-byte form, or a lead byte cut short.
        size_t length = 1;
        if (lead >= 0xC0) {
            const size_t asked = static_cast<size_t>(continuationsAskedFor(lead));
            while (length <= asked && length < left && isContinuation(m_in[length])) {
                ++length;
            }
        }
        m_in += length;
        return m_encoder.append(kReplacement, out);
    }

    const Gb18030Encoder& m_encoder;
    const unsigned char* m_in;
    const unsigned char* const m_end;
};

} // namespace

std::string decodeToAnsi(std::string_view text)
{
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    Decoder decoder(in, in + text.size());
    std::string out;
    out.reserve(std::min(text.size() * kMaxBytesPerInputByte, text.size() + kChunk * kMaxBytesPerInputByte) + kSlack);
    size_t produced = 0;
    while (!decoder.done()) {
        const size_t chunk = std::min(kChunk, decoder.remaining());
        const size_t needed = produced + chunk * kMaxBytesPerInputByte + kSlack;
        if (out.size() < needed) {
            out.resize(needed);
        }
        produced = static_cast<size_t>(decoder.decode(chunk, out.data() + produced) - out.data());
    }
    out.resize(produced);
    return out;
}

} // namespace utf8
