#include "util/ByteFinder.h"

#include "util/CharacterSteps.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
// A count stops to look at its cancel flag and to report progress once per chunk.
constexpr size_t kCountChunk = size_t(4) << 20;
constexpr size_t kFirstPreviousWindow = size_t(64) << 10;

unsigned char foldAscii(unsigned char b)
{
    return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b | 0x20) : b;
}

bool isAsciiLetter(unsigned char b)
{
    return foldAscii(b) >= 'a' && foldAscii(b) <= 'z';
}

bool isWordByte(unsigned char b)
{
    return isAsciiLetter(b) || (b >= '0' && b <= '9') || b == '_';
}

const unsigned char* bytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// The code unit at `offset`, for UTF-16.
unsigned unitAt(Charset charset, const unsigned char* p)
{
    return charset == Charset::Utf16Le ? p[0] | p[1] << 8 : p[0] << 8 | p[1];
}

// Whether the character of `length` bytes at `p` is an ASCII letter, digit or "_".
bool isWordCharacter(Charset charset, const unsigned char* p, size_t length)
{
    if (IsUtf16(charset)) {
        return length == 2 && unitAt(charset, p) < 0x80 && isWordByte(static_cast<unsigned char>(unitAt(charset, p)));
    }
    return length == 1 && isWordByte(p[0]);
}

// The first byte of [at, end) equal to `lower` once ASCII case is folded (`lower` a lower-case letter), or end.
const unsigned char* findFoldedByte(const unsigned char* at, const unsigned char* end, unsigned char lower)
{
#if defined(__SSE2__)
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(lower));
    for (; end - at >= 16; at += 16) {
        const __m128i block = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), caseBit);
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted))) {
            return at + __builtin_ctz(static_cast<unsigned>(mask));
        }
    }
#endif
    for (; at < end; ++at) {
        if ((*at | 0x20) == lower) {
            return at;
        }
    }
    return end;
}

} // namespace

// One forward pass: the last character boundary it knows, so that each candidate is checked by counting
// on from there (or from a nearer byte that ends one), never from the line start again.
class ByteFinder::Scan
{
public:
    Scan(Charset charset, std::string_view body, size_t from)
        : m_charset(charset)
        , m_bytes(bytesOf(body))
        , m_size(body.size())
    {
        if (!HasSelfEvidentBoundaries(charset) && from < m_size) {
            m_boundary = CharacterStartAt(charset, m_bytes, m_size, from);
        }
        for (unsigned b = 0; b < 256; ++b) {
            m_endsCharacter[b] = EndsCharacter(charset, static_cast<unsigned char>(b));
        }
    }

    // Whether a match at `offset` (at or after every offset asked before) starts and ends on boundaries.
    bool holdsMatch(size_t offset, size_t length)
    {
        if (!isBoundary(offset)) {
            return false;
        }
        if (HasSelfEvidentBoundaries(m_charset) || IsUtf16(m_charset) || offset + length >= m_size) {
            return true;
        }
        Scan probe = *this; // the scan itself must not step past boundaries inside the match
        return probe.isBoundary(offset + length);
    }

    bool isBoundary(size_t offset)
    {
        if (IsUtf16(m_charset)) {
            return offset % 2 == 0;
        }
        if (HasSelfEvidentBoundaries(m_charset)) {
            // A UTF-8 pattern never starts with a continuation byte, so a match starts a sequence.
            return true;
        }
        if (m_boundary > offset) {
            return false;
        }
        if (m_boundary < offset) {
            // The nearest byte before the offset that ends a character saves counting the whole gap;
            // looking for it costs no more than the gap.
            for (size_t after = offset; after > m_boundary; --after) {
                if (m_endsCharacter[m_bytes[after - 1]]) {
                    m_boundary = after;
                    m_previous = kNone;
                    break;
                }
            }
            m_boundary = AdvanceToBoundary(m_charset, m_bytes, m_size, m_boundary, offset, m_previous);
        }
        return m_boundary == offset;
    }

    // The start of the character before the boundary `offset` (above 0) that isBoundary just accepted.
    size_t previousStart(size_t offset) const
    {
        if (IsUtf16(m_charset)) {
            return offset - 2;
        }
        if (!HasSelfEvidentBoundaries(m_charset) && m_previous != kNone && m_boundary == offset) {
            return m_previous;
        }
        return CharacterStartAt(m_charset, m_bytes, m_size, offset - 1);
    }

private:
    Charset m_charset;
    const unsigned char* m_bytes;
    size_t m_size;
    size_t m_boundary = 0;
    size_t m_previous = kNone;
    std::array<bool, 256> m_endsCharacter{};
};

ByteFinder::ByteFinder(std::string pattern, Charset charset, FindOptions options)
    : m_pattern(std::move(pattern))
    , m_folded(m_pattern)
    , m_foldable(m_pattern.size(), false)
    , m_charset(charset)
    , m_options(options)
{
    const unsigned char* p = bytesOf(m_pattern);
    const size_t size = m_pattern.size();
    size_t lastStart = 0;
    for (size_t i = 0; i < size;) {
        const size_t length = CharacterLengthAt(charset, p + i, size - i);
        // In UTF-16 the letter is the unit's low byte, with a zero high byte beside it.
        const size_t letterAt = charset == Charset::Utf16Le ? i : i + 1;
        const bool letter = IsUtf16(charset)
            ? length == 2 && unitAt(charset, p + i) < 0x80 && isAsciiLetter(p[letterAt])
            : length == 1 && isAsciiLetter(p[i]);
        if (letter && !m_options.matchCase) {
            const size_t at = IsUtf16(charset) ? letterAt : i;
            m_foldable[at] = true;
            m_folded[at] = static_cast<char>(foldAscii(p[at]));
            m_anyFoldable = true;
        }
        lastStart = i;
        i += length;
    }
    if (size > 0) {
        m_wordAtStart = isWordCharacter(charset, p, CharacterLengthAt(charset, p, size));
        m_wordAtEnd = isWordCharacter(charset, p + lastStart, size - lastStart);
    }
    std::fill(std::begin(m_shift), std::end(m_shift), size);
    for (size_t i = 0; i + 1 < size; ++i) {
        const size_t shift = size - 1 - i;
        m_shift[p[i]] = shift;
        if (m_foldable[i]) {
            m_shift[static_cast<unsigned char>(m_folded[i])] = shift;
            m_shift[static_cast<unsigned char>(m_folded[i] & ~0x20)] = shift;
        }
    }
}

bool ByteFinder::matchesAt(const unsigned char* at) const
{
    const auto* folded = bytesOf(m_folded);
    for (size_t i = 0; i < m_pattern.size(); ++i) {
        const unsigned char b = m_foldable[i] ? foldAscii(at[i]) : at[i];
        if (b != folded[i]) {
            return false;
        }
    }
    return true;
}

// The first offset in [from, limit) where the pattern's bytes stand, or kNone.
size_t ByteFinder::candidate(std::string_view body, size_t from, size_t limit) const
{
    const size_t length = m_pattern.size();
    if (length == 0 || from >= limit || body.size() < length || from > body.size() - length) {
        return kNone;
    }
    const size_t lastStart = std::min(limit - 1, body.size() - length);
    const unsigned char* bytes = bytesOf(body);
    if (!m_anyFoldable) {
        const void* found = memmem(bytes + from, lastStart + length - from, m_pattern.data(), length);
        return found ? static_cast<size_t>(static_cast<const unsigned char*>(found) - bytes) : kNone;
    }
    if (m_foldable[0]) {
        // A letter first: a vector scan for either case of it, then the rest compared.
        const unsigned char* const end = bytes + lastStart + 1;
        for (const unsigned char* at = bytes + from; (at = findFoldedByte(at, end, bytesOf(m_folded)[0])) < end; ++at) {
            if (matchesAt(at)) {
                return static_cast<size_t>(at - bytes);
            }
        }
        return kNone;
    }
    for (size_t at = from; at <= lastStart;) {
        if (matchesAt(bytes + at)) {
            return at;
        }
        at += m_shift[bytes[at + length - 1]];
    }
    return kNone;
}

bool ByteFinder::wordEdgesHold(std::string_view body, size_t offset, size_t previousStart) const
{
    const unsigned char* bytes = bytesOf(body);
    if (m_wordAtStart && offset > 0 && isWordCharacter(m_charset, bytes + previousStart, offset - previousStart)) {
        return false;
    }
    const size_t end = offset + m_pattern.size();
    if (m_wordAtEnd && end < body.size()) {
        const size_t length = CharacterLengthAt(m_charset, bytes + end, body.size() - end);
        if (isWordCharacter(m_charset, bytes + end, length)) {
            return false;
        }
    }
    return true;
}

std::optional<ByteMatch> ByteFinder::next(std::string_view body, size_t from) const
{
    Scan scan(m_charset, body, from);
    for (size_t at = candidate(body, from, body.size()); at != kNone; at = candidate(body, at + 1, body.size())) {
        if (scan.holdsMatch(at, m_pattern.size())
            && (!m_options.wholeWord || wordEdgesHold(body, at, at > 0 ? scan.previousStart(at) : 0))) {
            return ByteMatch{at, m_pattern.size()};
        }
    }
    return std::nullopt;
}

std::vector<ByteMatch> ByteFinder::matchesIn(std::string_view body, size_t begin, size_t end) const
{
    std::vector<ByteMatch> matches;
    end = std::min(end, body.size());
    Scan scan(m_charset, body, begin);
    size_t from = begin;
    for (size_t at = candidate(body, from, end); at != kNone; at = candidate(body, from, end)) {
        if (scan.holdsMatch(at, m_pattern.size())
            && (!m_options.wholeWord || wordEdgesHold(body, at, at > 0 ? scan.previousStart(at) : 0))) {
            matches.push_back({at, m_pattern.size()});
            from = at + m_pattern.size();
        } else {
            from = at + 1;
        }
    }
    return matches;
}

std::optional<ByteMatch> ByteFinder::previous(std::string_view body, size_t before) const
{
    before = std::min(before, body.size());
    size_t window = kFirstPreviousWindow;
    while (before > 0) {
        const size_t start = before > window ? before - window : 0;
        const std::vector<ByteMatch> matches = matchesIn(body, start, before);
        if (!matches.empty()) {
            return matches.back();
        }
        before = start;
        window *= 2;
    }
    return std::nullopt;
}

std::optional<size_t> ByteFinder::count(std::string_view body, const WorkProgress& progress) const
{
    Scan scan(m_charset, body, 0);
    size_t total = 0;
    size_t from = 0;
    for (size_t chunkEnd = std::min(body.size(), kCountChunk);;
         chunkEnd = std::min(body.size(), chunkEnd + kCountChunk)) {
        if (progress.cancelled()) {
            return std::nullopt;
        }
        for (size_t at = candidate(body, from, chunkEnd); at != kNone; at = candidate(body, from, chunkEnd)) {
            if (scan.holdsMatch(at, m_pattern.size())
                && (!m_options.wholeWord || wordEdgesHold(body, at, at > 0 ? scan.previousStart(at) : 0))) {
                ++total;
                from = at + m_pattern.size();
            } else {
                from = at + 1;
            }
        }
        from = std::max(from, chunkEnd);
        progress.report(chunkEnd);
        if (chunkEnd == body.size()) {
            return total;
        }
    }
}

ByteFinder MakeHexFinder(std::string bytes)
{
    return ByteFinder(std::move(bytes), Charset::XUserDefined, {true, false});
}

std::optional<std::string> ParseHexPattern(std::string_view text)
{
    std::string bytes;
    int high = -1;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (foldAscii(static_cast<unsigned char>(c)) >= 'a' && foldAscii(static_cast<unsigned char>(c)) <= 'f') {
            digit = foldAscii(static_cast<unsigned char>(c)) - 'a' + 10;
        } else if (c == ' ' || c == '\t' || c == ':' || c == '-' || c == ',') {
            if (high >= 0) {
                return std::nullopt; // a digit cut off from its pair: "4 f" is no byte
            }
            continue;
        } else {
            return std::nullopt;
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes += static_cast<char>(high << 4 | digit);
            high = -1;
        }
    }
    if (high >= 0 || bytes.empty()) {
        return std::nullopt;
    }
    return bytes;
}
