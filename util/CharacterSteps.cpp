#include "util/CharacterSteps.h"

#include "util/Utf8Sequence.h"

#include <cstdint>
#include <cstring>

namespace {

bool inRange(unsigned char b, unsigned char low, unsigned char high)
{
    return b >= low && b <= high;
}

size_t gb18030Length(const unsigned char* p, size_t available)
{
    if (!inRange(p[0], 0x81, 0xFE) || available < 2) {
        return 1;
    }
    if (inRange(p[1], 0x40, 0x7E) || inRange(p[1], 0x80, 0xFE)) {
        return 2;
    }
    if (available >= 4 && inRange(p[1], 0x30, 0x39) && inRange(p[2], 0x81, 0xFE) && inRange(p[3], 0x30, 0x39)) {
        return 4;
    }
    return 1;
}

size_t pairLength(bool lead, bool trail)
{
    return lead && trail ? 2 : 1;
}

size_t eucJpLength(const unsigned char* p, size_t available)
{
    if (available >= 2 && p[0] == 0x8E && inRange(p[1], 0xA1, 0xDF)) {
        return 2;
    }
    if (available >= 3 && p[0] == 0x8F && inRange(p[1], 0xA1, 0xFE) && inRange(p[2], 0xA1, 0xFE)) {
        return 3;
    }
    return available >= 2 && inRange(p[0], 0xA1, 0xFE) && inRange(p[1], 0xA1, 0xFE) ? 2 : 1;
}

size_t big5Length(const unsigned char* p, size_t available)
{
    return pairLength(inRange(p[0], 0x81, 0xFE) && available >= 2,
                      inRange(p[1], 0x40, 0x7E) || inRange(p[1], 0xA1, 0xFE));
}

size_t shiftJisLength(const unsigned char* p, size_t available)
{
    return pairLength((inRange(p[0], 0x81, 0x9F) || inRange(p[0], 0xE0, 0xFC)) && available >= 2,
                      inRange(p[1], 0x40, 0x7E) || inRange(p[1], 0x80, 0xFC));
}

size_t eucKrLength(const unsigned char* p, size_t available)
{
    return pairLength(inRange(p[0], 0x81, 0xFE) && available >= 2,
                      inRange(p[1], 0x41, 0x5A) || inRange(p[1], 0x61, 0x7A) || inRange(p[1], 0x81, 0xFE));
}

template <typename Length>
size_t advance(const unsigned char* bytes, size_t size, size_t boundary, size_t target, size_t& previous, Length length)
{
    while (boundary < target) {
        if (target - boundary > 8) {
            uint64_t eight;
            std::memcpy(&eight, bytes + boundary, 8);
            if ((eight & 0x8080808080808080ull) == 0) {
                previous = boundary + 7;
                boundary += 8;
                continue;
            }
        }
        previous = boundary;
        boundary += bytes[boundary] < 0x80 ? 1 : length(bytes + boundary, size - boundary);
    }
    return boundary;
}

} // namespace

size_t AdvanceToBoundary(Charset charset, const unsigned char* bytes, size_t size, size_t boundary, size_t target,
                         size_t& previous)
{
    target = target < size ? target : size;
    switch (charset) {
    case Charset::Gbk:
    case Charset::Gb18030:
        return advance(bytes, size, boundary, target, previous,
                       [](const unsigned char* p, size_t available) { return gb18030Length(p, available); });
    case Charset::Big5:
        return advance(bytes, size, boundary, target, previous,
                       [](const unsigned char* p, size_t available) { return big5Length(p, available); });
    case Charset::ShiftJis:
        return advance(bytes, size, boundary, target, previous,
                       [](const unsigned char* p, size_t available) { return shiftJisLength(p, available); });
    case Charset::EucKr:
        return advance(bytes, size, boundary, target, previous,
                       [](const unsigned char* p, size_t available) { return eucKrLength(p, available); });
    case Charset::EucJp:
        return advance(bytes, size, boundary, target, previous,
                       [](const unsigned char* p, size_t available) { return eucJpLength(p, available); });
    default:
        return advance(bytes, size, boundary, target, previous, [charset](const unsigned char* p, size_t available) {
            return CharacterLengthAt(charset, p, available);
        });
    }
}

bool IsUtf16(Charset charset)
{
    return charset == Charset::Utf16Le || charset == Charset::Utf16Be;
}

bool KeepsAsciiMarks(Charset charset)
{
    return !IsUtf16(charset) && charset != Charset::Iso2022Jp;
}

bool HasSelfEvidentBoundaries(Charset charset)
{
    switch (charset) {
    case Charset::Gbk:
    case Charset::Gb18030:
    case Charset::Big5:
    case Charset::ShiftJis:
    case Charset::EucKr:
    case Charset::EucJp:
    case Charset::Iso2022Jp:
    case Charset::Utf16Le:
    case Charset::Utf16Be:
        return false;
    default:
        return true;
    }
}

size_t CharacterLengthAt(Charset charset, const unsigned char* p, size_t available)
{
    if (IsUtf16(charset)) {
        return available >= 2 ? 2 : 1;
    }
    if (p[0] < 0x80) {
        return 1;
    }
    switch (charset) {
    case Charset::Utf8:
        return NextUtf8Sequence(p, available).length;
    case Charset::Gbk:
    case Charset::Gb18030:
        return gb18030Length(p, available);
    case Charset::Big5:
        return big5Length(p, available);
    case Charset::ShiftJis:
        return shiftJisLength(p, available);
    case Charset::EucKr:
        return eucKrLength(p, available);
    case Charset::EucJp:
        return eucJpLength(p, available);
    default:
        return 1;
    }
}

bool EndsCharacter(Charset charset, unsigned char byte)
{
    switch (charset) {
    case Charset::Gbk:
    case Charset::Gb18030:
        // 0x30-0x39 can be the second byte of a four-byte code.
        return (byte < 0x81 && !inRange(byte, 0x30, 0x39)) || byte == 0xFF;
    case Charset::Big5:
    case Charset::EucKr:
        return byte < 0x81 || byte == 0xFF;
    case Charset::ShiftJis:
        return !inRange(byte, 0x81, 0x9F) && !inRange(byte, 0xE0, 0xFC);
    case Charset::EucJp:
        return byte < 0xA1 && byte != 0x8E && byte != 0x8F;
    case Charset::Utf8:
        return byte < 0x80;
    case Charset::Iso2022Jp:
    case Charset::Utf16Le:
    case Charset::Utf16Be:
        return false;
    default:
        return true;
    }
}

size_t CharacterStartAt(Charset charset, const unsigned char* bytes, size_t size, size_t offset)
{
    if (IsUtf16(charset)) {
        return offset & ~size_t(1);
    }
    if (charset == Charset::Utf8) {
        size_t start = offset;
        while (start > 0 && offset - start < 3 && (bytes[start] & 0xC0) == 0x80) {
            --start;
        }
        return start;
    }
    if (HasSelfEvidentBoundaries(charset) || charset == Charset::Iso2022Jp) {
        return offset;
    }
    size_t boundary = offset;
    while (boundary > 0 && !EndsCharacter(charset, bytes[boundary - 1])) {
        --boundary;
    }
    // `boundary` starts a character: the byte before it ends one, or it is the first byte.
    size_t start = boundary;
    while (boundary <= offset) {
        start = boundary;
        boundary += CharacterLengthAt(charset, bytes + boundary, size - boundary);
    }
    return start;
}
