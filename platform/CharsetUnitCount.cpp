#include "platform/CharsetUnitCount.h"

#include "platform/CharsetDecoder.h"
#include "util/CharsetSniff.h"
#include "util/CharsetUnits.h"
#include "util/Utf8Sequence.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr size_t kPieceBytes = size_t(64) << 10;

// The length of the charset's byte-order mark at the start of `bytes`, 0 for none.
size_t LeadingMark(std::string_view bytes, Charset charset)
{
    const std::optional<ByteOrderMark> mark = SniffByteOrderMark(bytes);
    return mark && mark->charset == charset ? mark->length : 0;
}

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// How many bytes from `at` are surely ASCII, in whole words: long ASCII runs (markup) are passed a block at a time.
size_t AsciiRun(const char* data, size_t at, size_t size)
{
    const size_t start = at;
    uint64_t words[4];
    while (at + sizeof words <= size) {
        std::memcpy(words, data + at, sizeof words);
        if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) != 0) {
            break;
        }
        at += sizeof words;
    }
    while (at + sizeof words[0] <= size) {
        std::memcpy(words, data + at, sizeof words[0]);
        if ((words[0] & 0x8080808080808080u) != 0) {
            break;
        }
        at += sizeof words[0];
    }
    return at - start;
}

uint64_t CountUtf8Units(std::string_view bytes)
{
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    uint64_t units = 0;
    size_t at = 0;
    while (at < size) {
        const unsigned char lead = data[at];
        if (lead < 0x80) {
            const size_t run = std::max<size_t>(1, AsciiRun(bytes.data(), at, size));
            at += run;
            units += run;
            continue;
        }
        // The common well-formed two- and three-byte forms here; the rest, ill-formed runs included, by the rule.
        if (lead >= 0xC2 && lead <= 0xDF && at + 1 < size && IsContinuation(data[at + 1])) {
            at += 2;
            ++units;
            continue;
        }
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && at + 2 < size && IsContinuation(data[at + 1])
            && IsContinuation(data[at + 2])) {
            at += 3;
            ++units;
            continue;
        }
        const Utf8Sequence next = NextUtf8Sequence(data + at, size - at);
        units += next.codePoint >= 0x10000 ? 2 : 1;
        at += next.length;
    }
    return units;
}

// GB18030 and GBK have no byte-order mark. A lead byte up to 0xFD before a byte of 0x80 or above is one unit
// whether the pair names a character or not (only 0xFE leads pairs that name characters beyond the Basic
// Multilingual Plane); the other forms (four bytes, ASCII trail bytes, broken runs) are decoded one at a time.
uint64_t CountGbUnits(std::string_view bytes, Charset charset)
{
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    uint64_t units = 0;
    size_t at = 0;
    char16_t decoded[8];
    while (at < size) {
        const unsigned char lead = data[at];
        if (lead < 0x80) {
            const size_t run = std::max<size_t>(1, AsciiRun(bytes.data(), at, size));
            at += run;
            units += run;
            continue;
        }
        if (lead >= 0x81 && lead <= 0xFD && at + 1 < size && data[at + 1] >= 0x80 && data[at + 1] != 0xFF) {
            at += 2;
            ++units;
            continue;
        }
        const size_t length = CharsetUnitLength(bytes, at, charset);
        units += DecodeCharset(bytes.substr(at, length), charset, decoded);
        at += length;
    }
    return units;
}

} // namespace

size_t DecodeCharsetPart(std::string_view bytes, Charset charset, bool textStart, char16_t* out)
{
    return textStart ? DecodeCharset(bytes, charset, out) : DecodeCharsetPart(bytes, charset, out);
}

uint64_t CountCharsetUnits(std::string_view bytes, Charset charset, bool textStart)
{
    if (IsSingleByteCharset(charset)) {
        return bytes.size();
    }
    if (charset == Charset::Utf8) {
        const size_t mark = textStart ? LeadingMark(bytes, charset) : 0;
        return CountUtf8Units(bytes.substr(mark));
    }
    if (charset == Charset::Gb18030 || charset == Charset::Gbk) {
        return CountGbUnits(bytes, charset);
    }
    thread_local std::u16string units;
    uint64_t count = 0;
    while (!bytes.empty()) {
        const size_t end = bytes.size() <= kPieceBytes ? bytes.size() : CharsetSafeCut(bytes, 0, kPieceBytes, charset);
        units.resize(end + 1);
        count += DecodeCharsetPart(bytes.substr(0, end), charset, textStart, units.data());
        bytes.remove_prefix(end);
        textStart = false;
    }
    return count;
}
