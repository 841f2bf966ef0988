#include "platform/CharsetUnitCount.h"

#include "platform/CharsetDecoder.h"
#include "util/CharsetSniff.h"
#include "util/CharsetUnits.h"
#include "util/Utf8Sequence.h"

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

bool AllAscii(const char* at)
{
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

uint64_t CountUtf8Units(std::string_view bytes)
{
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    uint64_t units = 0;
    size_t at = 0;
    while (at < size) {
        if (at + 8 <= size && AllAscii(bytes.data() + at)) {
            at += 8;
            units += 8;
            continue;
        }
        const unsigned char lead = data[at];
        if (lead < 0x80) {
            ++at;
            ++units;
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

} // namespace

size_t DecodeCharsetPart(std::string_view bytes, Charset charset, bool textStart, char16_t* out)
{
    if (textStart) {
        return DecodeCharset(bytes, charset, out);
    }
    size_t written = 0;
    // DecodeCharset would take each leading mark for the text's own.
    while (const size_t mark = LeadingMark(bytes, charset)) {
        out[written++] = u'\uFEFF';
        bytes.remove_prefix(mark);
    }
    return written + DecodeCharset(bytes, charset, out + written);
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
