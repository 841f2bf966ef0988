// Speed-tuned: every byte text the windows show passes through here on its way to the widgets,
// large responses included (bench/window_display_bench). Held to iconv's GB18030 to UTF-16
// conversion, the plain form, over every code and random bytes by tests/unit/Gb18030DecoderTest.

#include "util/fast/Gb18030Decoder.h"

#include "util/AnsiCodePage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char32_t kNoCharacter = 0; // no multi-byte code names U+0000

constexpr unsigned kLeads = 0xFE - 0x81 + 1; // 126 lead (and third) bytes
constexpr unsigned kTrails = 0xFE - 0x40 + 1; // 191 second bytes of a two-byte code, 0x7F among them
// Four-byte codes from 0x81308130 on, numbered consecutively; the first four lead bytes hold the BMP's.
constexpr uint32_t kBmpFourByteCodes = 4 * 10 * kLeads * 10;
constexpr uint32_t kFirstSupplementaryCode = 189000; // the number of 0x90308130, U+10000
constexpr uint32_t kFourByteCodes = kLeads * 10 * kLeads * 10;

bool inRange(unsigned char b, unsigned char low, unsigned char high)
{
    return b >= low && b <= high;
}

bool isDigit(unsigned char b)
{
    return inRange(b, 0x30, 0x39);
}

uint32_t fourByteNumber(const unsigned char* bytes)
{
    return (((bytes[0] - 0x81u) * 10 + (bytes[1] - 0x30u)) * kLeads + (bytes[2] - 0x81u)) * 10 + (bytes[3] - 0x30u);
}

void appendFourByteCode(std::string& text, uint32_t number)
{
    const char fourth = static_cast<char>(0x30 + number % 10);
    number /= 10;
    const char third = static_cast<char>(0x81 + number % kLeads);
    number /= kLeads;
    const char second = static_cast<char>(0x30 + number % 10);
    number /= 10;
    text += static_cast<char>(0x81 + number);
    text += second;
    text += third;
    text += fourth;
}

// The character of each code iconv gives when every code stands alone between line feeds, which no
// multi-byte code contains: one unit or a surrogate pair for a character, anything else for a code
// iconv refuses.
std::vector<char32_t> charactersOfCodes(const std::string& codesBetweenLineFeeds, size_t count)
{
    const std::u16string text = AnsiToUtf16(codesBetweenLineFeeds);
    std::vector<char32_t> characters(count, kNoCharacter);
    size_t start = 0;
    for (size_t i = 0; i < count && start < text.size(); ++i) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        const size_t units = end - start;
        const char16_t first = text[start];
        if (units == 1 && (first < 0xD800 || first > 0xDFFF)) {
            characters[i] = first;
        } else if (units == 2 && inRange(first >> 8, 0xD8, 0xDB) && inRange(text[start + 1] >> 8, 0xDC, 0xDF)) {
            characters[i] = 0x10000 + ((first - 0xD800u) << 10) + (text[start + 1] - 0xDC00u);
        }
        start = end + 1;
    }
    return characters;
}

// Each table is asked of iconv once, on the first code that needs it: most text, the program's own settings at
// start among them, holds two-byte codes only.
class Tables
{
public:
    // kNoCharacter: iconv refuses the pair, and only the lead byte is dropped.
    static char32_t twoByte(unsigned char lead, unsigned char trail)
    {
        static const std::vector<char32_t> table = [] {
            std::string codes;
            codes.reserve(kLeads * kTrails * 3);
            for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
                for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                    codes += static_cast<char>(lead);
                    codes += static_cast<char>(trail);
                    codes += '\n';
                }
            }
            return charactersOfCodes(codes, kLeads * kTrails);
        }();
        return table[(lead - 0x81u) * kTrails + (trail - 0x40u)];
    }

    // A four-byte code whose bytes all lie in their ranges is one unit: one that names no character is
    // one U+FFFD, its character in effect.
    static char32_t fourByte(uint32_t number)
    {
        if (number < kBmpFourByteCodes) {
            static const std::vector<char32_t> bmp = [] {
                std::string codes;
                codes.reserve(kBmpFourByteCodes * 5);
                for (uint32_t n = 0; n < kBmpFourByteCodes; ++n) {
                    appendFourByteCode(codes, n);
                    codes += '\n';
                }
                std::vector<char32_t> characters = charactersOfCodes(codes, kBmpFourByteCodes);
                for (char32_t& c : characters) {
                    c = c == kNoCharacter ? kReplacement : c;
                }
                return characters;
            }();
            return bmp[number];
        }
        const auto& irregular = irregularFourByteCodes();
        const auto it = std::lower_bound(irregular.begin(), irregular.end(), number,
                                         [](const auto& entry, uint32_t n) { return entry.first < n; });
        return (it != irregular.end() && it->first == number) ? it->second : linearCharacter(number);
    }

private:
    static char32_t linearCharacter(uint32_t number)
    {
        const uint32_t offset = number - kFirstSupplementaryCode;
        return number >= kFirstSupplementaryCode && offset < 0x100000 ? 0x10000 + offset : kReplacement;
    }

    // The codes above the BMP's whose character differs from the linear rule, asked of iconv once, on the
    // first such code: 1.5 million codes, too many for a table of their own.
    static const std::vector<std::pair<uint32_t, char32_t>>& irregularFourByteCodes()
    {
        static const std::vector<std::pair<uint32_t, char32_t>> irregular = [] {
            std::vector<std::pair<uint32_t, char32_t>> found;
            constexpr uint32_t slice = 1 << 16;
            for (uint32_t from = kBmpFourByteCodes; from < kFourByteCodes; from += slice) {
                const uint32_t to = std::min(kFourByteCodes, from + slice);
                std::string codes;
                codes.reserve((to - from) * 5);
                for (uint32_t number = from; number < to; ++number) {
                    appendFourByteCode(codes, number);
                    codes += '\n';
                }
                const std::vector<char32_t> characters = charactersOfCodes(codes, to - from);
                for (uint32_t number = from; number < to; ++number) {
                    const char32_t c
                        = characters[number - from] == kNoCharacter ? kReplacement : characters[number - from];
                    if (c != linearCharacter(number)) {
                        found.emplace_back(number, c);
                    }
                }
            }
            return found;
        }();
        return irregular;
    }
};

char16_t* put(char32_t c, char16_t* out)
{
    if (c < 0x10000) {
        *out = static_cast<char16_t>(c);
        return out + 1;
    }
    out[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return out + 2;
}

// Widens the ASCII bytes from `in` on, up to the first other byte or `end`; returns where it stopped.
const unsigned char* widenAscii(const unsigned char* in, const unsigned char* end, char16_t*& out)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    while (end - in >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        if (_mm_movemask_epi8(bytes) != 0) {
            break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
        in += 16;
        out += 16;
    }
#endif
    while (in < end && *in < 0x80) {
        *out++ = *in++;
    }
    return in;
}

// One code from a lead byte on (0x81..0xFE); returns the bytes it took: as many as the unit that
// cannot be converted spans when it names no character.
size_t decodeMultiByte(const unsigned char* in, size_t available, char16_t*& out)
{
    if (available < 2) {
        *out++ = kReplacement;
        return 1;
    }
    const unsigned char second = in[1];
    if (isDigit(second)) {
        if (available < 3) {
            *out++ = kReplacement;
            return 2;
        }
        if (!inRange(in[2], 0x81, 0xFE)) {
            *out++ = kReplacement;
            return 1;
        }
        if (available < 4) {
            *out++ = kReplacement;
            return 3;
        }
        if (!isDigit(in[3])) {
            *out++ = kReplacement;
            return 1;
        }
        out = put(Tables::fourByte(fourByteNumber(in)), out);
        return 4;
    }
    const char32_t c = inRange(second, 0x40, 0xFE) ? Tables::twoByte(in[0], second) : kNoCharacter;
    if (c == kNoCharacter) {
        *out++ = kReplacement;
        return 1;
    }
    out = put(c, out);
    return 2;
}

} // namespace

size_t DecodeGb18030(std::string_view ansi, char16_t* out)
{
    const auto* in = reinterpret_cast<const unsigned char*>(ansi.data());
    const unsigned char* const end = in + ansi.size();
    char16_t* const start = out;
    while (in < end) {
        in = widenAscii(in, end, out);
        if (in == end) {
            break;
        }
        if (*in == 0x80 || *in == 0xFF) {
            *out++ = kReplacement;
            ++in;
            continue;
        }
        in += decodeMultiByte(in, static_cast<size_t>(end - in), out);
    }
    return static_cast<size_t>(out - start);
}
