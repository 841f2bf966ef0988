#include "util/CharsetUnits.h"

#include "util/Utf8Sequence.h"

#include <algorithm>

namespace {

// A cut is searched for this far back at most; past it the text is cut where it stands.
constexpr size_t kCutSearch = 4096;

enum class Shape {
    SingleByte,
    Utf8,
    Gb, // GBK and GB18030: two bytes, or four when the second is a digit
    DoubleByte, // a lead byte at 0x81 or above takes one trail byte
    Utf16,
};

Shape ShapeOf(Charset charset)
{
    switch (charset) {
    case Charset::Utf8:
        return Shape::Utf8;
    case Charset::Gbk:
    case Charset::Gb18030:
        return Shape::Gb;
    case Charset::Big5:
    case Charset::EucJp:
    case Charset::ShiftJis:
    case Charset::EucKr:
    case Charset::Iso2022Jp:
        return Shape::DoubleByte;
    case Charset::Utf16Be:
    case Charset::Utf16Le:
        return Shape::Utf16;
    default:
        return Shape::SingleByte;
    }
}

unsigned char At(std::string_view bytes, size_t i)
{
    return static_cast<unsigned char>(bytes[i]);
}

// ASCII that no double-byte charset takes as a trail byte (nor GB18030 as a four-byte form's digit).
bool StandsAlone(unsigned char b)
{
    return b <= 0x2F || (b >= 0x3A && b <= 0x3F);
}

// Bytes at 0x81 and above that are a character (or an error) on their own: Shift_JIS's half-width katakana and the
// bytes that lead nothing.
bool IsSingleByteOf(Charset charset, unsigned char b)
{
    switch (charset) {
    case Charset::ShiftJis:
        return (b >= 0xA0 && b <= 0xDF) || b >= 0xFD;
    case Charset::EucJp:
        return b != 0x8E && b != 0x8F && (b < 0xA1 || b == 0xFF);
    default:
        return b == 0xFF;
    }
}

// EUC-JP's 0x8F before a pair of JIS X 0212, read as the decoder reads it: a byte after it that cannot go on the
// sequence ends it, an ASCII one being read again on its own.
size_t EucJpThreeByteLength(std::string_view bytes, size_t at)
{
    const unsigned char second = At(bytes, at + 1);
    if (second < 0xA1 || second == 0xFF) {
        return second < 0x80 ? 1 : 2;
    }
    if (bytes.size() - at < 3) {
        return bytes.size() - at;
    }
    return At(bytes, at + 2) < 0x80 ? 2 : 3;
}

} // namespace

bool IsSingleByteCharset(Charset charset)
{
    return ShapeOf(charset) == Shape::SingleByte;
}

size_t CharsetUnitLength(std::string_view bytes, size_t at, Charset charset)
{
    const size_t left = bytes.size() - at;
    const unsigned char lead = At(bytes, at);
    switch (ShapeOf(charset)) {
    case Shape::SingleByte:
        return 1;
    case Shape::Utf8:
        return NextUtf8Sequence(reinterpret_cast<const unsigned char*>(bytes.data()) + at, left).length;
    case Shape::Gb:
        if (lead < 0x81 || lead == 0xFF || left < 2) {
            return 1;
        }
        if (At(bytes, at + 1) >= 0x30 && At(bytes, at + 1) <= 0x39) {
            // A four-byte form broken off after its lead is that lead alone, the rest read again.
            if ((left >= 3 && (At(bytes, at + 2) < 0x81 || At(bytes, at + 2) == 0xFF))
                || (left >= 4 && (At(bytes, at + 3) < 0x30 || At(bytes, at + 3) > 0x39))) {
                return 1;
            }
            return left >= 4 ? 4 : left;
        }
        // An ASCII trail byte stands for itself.
        return At(bytes, at + 1) < 0x40 || At(bytes, at + 1) == 0x7F || At(bytes, at + 1) == 0xFF ? 1 : 2;
    case Shape::DoubleByte:
        if (lead < 0x81 || left < 2 || IsSingleByteOf(charset, lead)) {
            return 1;
        }
        if (charset == Charset::EucJp && lead == 0x8F) {
            return EucJpThreeByteLength(bytes, at);
        }
        return At(bytes, at + 1) < 0x40 ? 1 : 2;
    case Shape::Utf16: {
        if (left < 2) {
            return left;
        }
        const bool little = charset == Charset::Utf16Le;
        const unsigned high = little ? At(bytes, at + 1) : lead;
        // A high surrogate cut short by the end takes an odd byte after it along.
        return (high & 0xFC) == 0xD8 && left >= 3 ? std::min<size_t>(left, 4) : 2;
    }
    }
    return 1;
}

size_t CharsetSafeCut(std::string_view bytes, size_t from, size_t hardEnd, Charset charset)
{
    const size_t floor = std::max(from + 1, hardEnd > kCutSearch ? hardEnd - kCutSearch : 0);
    switch (ShapeOf(charset)) {
    case Shape::SingleByte:
        return hardEnd;
    case Shape::Utf8:
        for (size_t i = hardEnd; i > floor; --i) {
            if ((At(bytes, i) & 0xC0) != 0x80) {
                return i;
            }
        }
        return hardEnd;
    case Shape::Gb:
    case Shape::DoubleByte:
        for (size_t i = hardEnd; i > floor; --i) {
            if (StandsAlone(At(bytes, i - 1))) {
                return i;
            }
        }
        return hardEnd;
    case Shape::Utf16: {
        size_t cut = from + ((hardEnd - from) & ~size_t(1));
        const size_t high = charset == Charset::Utf16Le ? 1 : 0;
        // Not between the two halves of a surrogate pair.
        if (cut >= from + 4 && cut + high < bytes.size() && (At(bytes, cut + high) & 0xFC) == 0xDC) {
            cut -= 2;
        }
        return cut;
    }
    }
    return hardEnd;
}
