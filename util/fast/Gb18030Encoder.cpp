// Speed-tuned: the table behind DecodeUTF8String, which converts 2.5 to 5 times as fast as iconv
// (bench/text_bench: DecodeUTF8String, IconvUtf8ToAnsi). Filled from iconv and held to it, the plain
// form, for every code by tests/unit/Gb18030EncoderTest.

#include "util/fast/Gb18030Encoder.h"

#include "util/AnsiCodePage.h"

#include <algorithm>
#include <string>

namespace {

uint32_t codeOf(const unsigned char* bytes, int count)
{
    uint32_t code = 0;
    for (int i = count - 1; i >= 0; --i) {
        code = (code << 8) | bytes[i];
    }
    return code;
}

const unsigned char kReplacement[] = {0x84, 0x31, 0xA4, 0x37}; // U+FFFD

// Length of the GB18030 character that starts at `bytes`: one byte below 0x80, four when the second
// byte is a digit, two otherwise.
int characterLength(const unsigned char* bytes, size_t available)
{
    if (bytes[0] < 0x80 || available < 2) {
        return 1;
    }
    return (bytes[1] >= 0x30 && bytes[1] <= 0x39 && available >= 4) ? 4 : 2;
}

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

const Gb18030Encoder& Gb18030Encoder::instance()
{
    static const Gb18030Encoder encoder;
    return encoder;
}

// One conversion of the whole plane: iconv yields one character for each code point, in order.
// Surrogates are left out (a high one before a low one would pair up) and stay U+FFFD.
Gb18030Encoder::Gb18030Encoder()
    : m_bmp(0x10000, codeOf(kReplacement, 4))
{
    std::u16string plane;
    plane.reserve(0x10000);
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (!isSurrogate(c)) {
            plane.push_back(static_cast<char16_t>(c));
        }
    }
    const std::string ansi = Utf16ToAnsi(plane);
    const auto* bytes = reinterpret_cast<const unsigned char*>(ansi.data());
    size_t offset = 0;
    for (const char16_t c : plane) {
        if (offset >= ansi.size()) {
            break;
        }
        const int length = characterLength(bytes + offset, ansi.size() - offset);
        m_bmp[c] = codeOf(bytes + offset, length);
        offset += length;
    }
}

// GB18030 numbers U+10000..U+10FFFF consecutively from 0x90308130 in its four-byte form, whose
// bytes count in the bases 126 (lead and third byte, from 0x81) and 10 (second and fourth, from '0').
uint32_t Gb18030Encoder::linearFourByteCode(char32_t codePoint)
{
    uint32_t linear = 189000 + (codePoint - 0x10000); // 189000 is the number of 0x90308130
    const uint32_t fourth = 0x30 + linear % 10;
    linear /= 10;
    const uint32_t third = 0x81 + linear % 126;
    linear /= 126;
    const uint32_t second = 0x30 + linear % 10;
    linear /= 10;
    const uint32_t first = 0x81 + linear;
    return first | (second << 8) | (third << 16) | (fourth << 24);
}

// A few supplementary characters have a code other than the linear one (GB18030-2005 gave some
// two-byte codes of the private use area to characters of plane 2). iconv is asked once, plane by
// plane, on the first supplementary character, and its differing answers are kept, in order.
const std::vector<std::pair<char32_t, uint32_t>>& Gb18030Encoder::irregularSupplementaryCodes()
{
    static const std::vector<std::pair<char32_t, uint32_t>> irregular = [] {
        std::vector<std::pair<char32_t, uint32_t>> found;
        for (char32_t planeStart = 0x10000; planeStart < 0x110000; planeStart += 0x10000) {
            std::u16string plane;
            plane.reserve(0x20000);
            for (char32_t c = planeStart; c < planeStart + 0x10000; ++c) {
                plane.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                plane.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
            }
            const std::string ansi = Utf16ToAnsi(plane);
            const auto* bytes = reinterpret_cast<const unsigned char*>(ansi.data());
            size_t offset = 0;
            for (char32_t c = planeStart; c < planeStart + 0x10000 && offset < ansi.size(); ++c) {
                const int length = characterLength(bytes + offset, ansi.size() - offset);
                const uint32_t code = codeOf(bytes + offset, length);
                if (code != linearFourByteCode(c)) {
                    found.emplace_back(c, code);
                }
                offset += length;
            }
        }
        return found;
    }();
    return irregular;
}

uint32_t Gb18030Encoder::supplementary(char32_t codePoint)
{
    if (codePoint > 0x10FFFF) {
        return codeOf(kReplacement, 4);
    }
    const auto& irregular = irregularSupplementaryCodes();
    const auto it = std::lower_bound(irregular.begin(), irregular.end(), codePoint,
                                     [](const auto& entry, char32_t c) { return entry.first < c; });
    return (it != irregular.end() && it->first == codePoint) ? it->second : linearFourByteCode(codePoint);
}
