/*
 * Searches a body of raw bytes for text the user typed, without decoding the body as a whole.
 * Plain text is turned into the bytes of the body's charset, by direct encoding or through a code
 * table built from the decoder itself. A regular expression takes the other way: the body is split
 * into pieces, each piece is decoded and matched, and the UTF-16 positions of a match are walked
 * back to byte offsets. The forward searches, the backward search and the count share that
 * splitting, so they agree on where a piece starts.
 */
#include "platform/FindText.h"

#include "platform/CharsetDecoder.h"
#include "util/CharacterSteps.h"
#include "util/CharsetSniff.h"
#include "util/fast/Gb18030Encoder.h"

#include <QRegularExpressionMatchIterator>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// In bytes, and even, so that a UTF-16 piece of this size ends between two units.
constexpr size_t kMaxPiece = size_t(1) << 20;

using CodeTable = std::unordered_map<char32_t, std::string>;

// Keeps a code only if it decodes to exactly one character; U+FFFD, the mark for undecodable
// bytes, and a pair read as two characters are dropped.
void addIfOneCharacter(CodeTable& table, const std::string& code, Charset charset)
{
    const std::u16string units = DecodeCharsetToUtf16(code, charset);
    char32_t c = 0;
    if (units.size() == 1 && units[0] != u'\xFFFD') {
        c = units[0];
    } else if (units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF) {
        // Joins a surrogate pair: D840 DC0B gives 0x10000 + (0x40 << 10) + 0x0B = 0x2000B.
        c = 0x10000 + ((units[0] - 0xD800u) << 10) + (units[1] - 0xDC00u);
    } else {
        return;
    }
    table.emplace(c, code); // the first code met wins
}

// Every code of a table-driven charset read back through the decoder, so that what is found is what is shown.
CodeTable makeCodeTable(Charset charset)
{
    CodeTable table;
    // One-byte codes go in first, so they win over a longer code of the same character.
    for (unsigned b = 0; b < 256; ++b) {
        addIfOneCharacter(table, std::string(1, static_cast<char>(b)), charset);
    }
    if (HasSelfEvidentBoundaries(charset)) {
        return table;
    }
    std::vector<unsigned> leads;
    // Big5: the common set before the Hong Kong codes of leads 0x81-0xA0.
    const unsigned firstLead = charset == Charset::Big5 ? 0xA1 : 0x81;
    for (unsigned lead = firstLead; lead <= 0xFE; ++lead) {
        leads.push_back(lead);
    }
    // Runs for Big5 only; for the others firstLead is 0x81 already and the range is empty.
    for (unsigned lead = 0x81; lead < firstLead; ++lead) {
        leads.push_back(lead);
    }
    for (const unsigned lead : leads) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            addIfOneCharacter(table, std::string{static_cast<char>(lead), static_cast<char>(trail)}, charset);
        }
    }
    // EUC-JP also has three-byte codes behind 0x8F. They are tried last, so a character that has a
    // two-byte code keeps it.
    if (charset == Charset::EucJp) {
        for (unsigned lead = 0xA1; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
                addIfOneCharacter(table, std::string{'\x8F', static_cast<char>(lead), static_cast<char>(trail)},
                                  charset);
            }
        }
    }
    return table;
}

// Builds a charset's table on first use and keeps it. The lock is held while building, so a second
// thread waits instead of building its own. A table is never replaced, so the returned reference
// stays good after the lock is released.
const CodeTable& codeTable(Charset charset)
{
    static std::mutex mutex;
    static std::array<std::unique_ptr<CodeTable>, 64> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<CodeTable>& table = tables[static_cast<size_t>(charset)];
    if (!table) {
        table = std::make_unique<CodeTable>(makeCodeTable(charset));
    }
    return *table;
}

// One element per code point, with surrogate pairs joined, to match the keys of CodeTable.
std::u32string codePointsOf(const QString& text)
{
    std::u32string out;
    for (const char32_t c : text.toUcs4()) {
        out += c;
    }
    return out;
}

// In UTF-16 only an even offset can hold a line break: the little-endian bytes 41 0A 00 42 contain
// 0A 00 at offset 1, but that is the middle of two other characters. For the other charsets `at`
// must lie inside the body.
bool isLineBreakAt(std::string_view body, Charset charset, size_t at)
{
    if (charset == Charset::Utf16Le) {
        return at % 2 == 0 && at + 1 < body.size() && body[at] == '\n' && body[at + 1] == '\0';
    }
    if (charset == Charset::Utf16Be) {
        return at % 2 == 0 && at + 1 < body.size() && body[at] == '\0' && body[at + 1] == '\n';
    }
    return body[at] == '\n';
}

} // namespace

std::optional<std::string> EncodeFindText(const QString& text, Charset charset)
{
    std::string bytes;
    switch (charset) {
    case Charset::Utf8:
        return text.toStdString();
    case Charset::Utf16Le:
    case Charset::Utf16Be:
        for (const QChar unit : text) {
            const char16_t u = unit.unicode();
            const char low = static_cast<char>(u & 0xFF);
            const char high = static_cast<char>(u >> 8);
            // Each unit is written in its own byte order, U+4E2D as 2D 4E or 4E 2D; the two halves
            // of a surrogate pair keep their sequence.
            bytes += charset == Charset::Utf16Le ? std::string{low, high} : std::string{high, low};
        }
        return bytes;
    case Charset::Gbk:
    case Charset::Gb18030:
        for (const char32_t c : codePointsOf(text)) {
            char code[4];
            bytes.append(code, Gb18030Encoder::instance().append(c, code));
        }
        return bytes;
    case Charset::Iso2022Jp:
        return std::nullopt;
    default: {
        const CodeTable& table = codeTable(charset);
        for (const char32_t c : codePointsOf(text)) {
            const auto found = table.find(c);
            if (found == table.end()) {
                // One character without a code rejects the whole text; leaving it out would search
                // for something else.
                return std::nullopt;
            }
            bytes += found->second;
        }
        return bytes;
    }
    }
}

// The group keeps both \b around the whole pattern: without it "a|b" would become \ba|b\b, with
// each end bound to one alternative only. Unicode properties let \b and \w treat letters outside
// ASCII as word characters.
RegexFinder::RegexFinder(const QString& pattern, Charset charset, FindOptions options)
    : m_expression(options.wholeWord ? QStringLiteral("\\b(?:") + pattern + QStringLiteral(")\\b") : pattern,
                   (options.matchCase ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption)
                       | QRegularExpression::UseUnicodePropertiesOption)
    , m_charset(charset)
{
    m_expression.optimize();
}

bool RegexFinder::isValid() const
{
    // An empty pattern is well formed for Qt but could only give empty matches, so it counts as
    // unusable here; errorText() is then empty too.
    return m_expression.isValid() && !m_expression.pattern().isEmpty();
}

QString RegexFinder::errorText() const
{
    if (m_expression.isValid()) {
        return {};
    }
    return QString::fromUtf8(u8"正则表达式有误（第 %1 个字符）：%2")
        .arg(m_expression.patternErrorOffset() + 1)
        .arg(m_expression.errorString());
}

// The line, or piece of a long line, that holds `offset`.
RegexFinder::Piece RegexFinder::pieceAt(std::string_view body, size_t offset) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    const size_t unit = IsUtf16(m_charset) ? 2 : 1;
    offset -= offset % unit;
    size_t begin = offset;
    // Only the unit before `begin` is tested, so an offset that is itself on an LF belongs to the
    // line which that LF ends.
    while (begin >= unit && !isLineBreakAt(body, m_charset, begin - unit) && offset - begin < kMaxPiece) {
        begin -= unit;
    }
    if (offset - begin >= kMaxPiece) {
        // A long line is cut every kMaxPiece bytes from its start; find the cut before `offset`.
        size_t lineStart = begin;
        while (lineStart >= unit && !isLineBreakAt(body, m_charset, lineStart - unit)) {
            lineStart -= unit;
        }
        // Cuts are counted from the start of the line, not from `offset`, so every offset within a
        // piece yields the same piece. In a 3 MiB ASCII line at 0, offset 2500000 passes the cuts
        // 1048576 and 2097152 and stops there, as the next one lies beyond it. A cut that does not
        // advance ends the loop.
        begin = lineStart;
        while (true) {
            const size_t cut
                = CharacterStartAt(m_charset, bytes, body.size(), std::min(body.size() - 1, begin + kMaxPiece));
            if (cut > offset || cut <= begin) {
                break;
            }
            begin = cut;
        }
    }
    size_t end = begin;
    const size_t limit = std::min(body.size(), begin + kMaxPiece);
    if (unit == 1) {
        const void* lf = std::memchr(body.data() + begin, '\n', limit - begin);
        end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - body.data()) : limit;
    } else {
        // With an odd number of bytes the last step can pass the end of the body, hence the
        // std::min after the loop.
        while (end < limit && !isLineBreakAt(body, m_charset, end)) {
            end += unit;
        }
        end = std::min(end, body.size());
    }
    // No line break within the limit: move the end back to the start of a character, but keep at
    // least one unit so that the piece is not empty.
    if (end - begin >= kMaxPiece && end < body.size()) {
        end = std::max(begin + unit, CharacterStartAt(m_charset, bytes, body.size(), end));
    }
    return {begin, end};
}

// Gives {0, 0} when nothing lies before. For "ab\ncd" and the piece {3, 5}, byte 2 is a break, so
// `last` is 2 and offset 1 leads to {0, 2}. An empty line in between may be skipped, which loses
// nothing, as it holds no match.
RegexFinder::Piece RegexFinder::pieceBefore(std::string_view body, const Piece& piece) const
{
    if (piece.begin == 0) {
        return {0, 0};
    }
    const size_t unit = IsUtf16(m_charset) ? 2 : 1;
    // Step over the line break that ends the line before, when there is one.
    const size_t last = isLineBreakAt(body, m_charset, piece.begin - unit) ? piece.begin - unit : piece.begin;
    if (last == 0) {
        return {0, 0};
    }
    return pieceAt(body, last - unit);
}

size_t RegexFinder::pieceAfter(std::string_view body, const Piece& piece) const
{
    const size_t unit = IsUtf16(m_charset) ? 2 : 1;
    if (piece.end < body.size() && isLineBreakAt(body, m_charset, piece.end)) {
        return piece.end + unit;
    }
    // An empty piece must still move the search on, so the result is at least one byte past its
    // start.
    return std::max(piece.end, piece.begin + 1);
}

// Maps an index in the decoded UTF-16 text to a byte offset in the piece by stepping over
// characters until that many units are seen. In UTF-8 "a😀b", index 3 gives 1 + 4 = 5, as the emoji
// takes two units and four bytes.
size_t RegexFinder::byteOffsetOfUnit(std::string_view piece, size_t unit) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
    if (m_charset == Charset::Iso2022Jp) {
        // Escape sequences switch between one- and two-byte sets and are no text; each piece is decoded
        // from the one-byte set, as here.
        size_t at = 0;
        bool twoByte = false;
        for (size_t seen = 0; at < piece.size() && seen < unit; ++seen) {
            // For ESC $ B 46 7C 4B 5C and unit 1, the escape takes 3 bytes and the first character
            // 2, which gives 5. An escape after the last counted character is not stepped over.
            while (at + 2 < piece.size() && bytes[at] == 0x1B) {
                twoByte = bytes[at + 1] == '$';
                at += 3;
            }
            at += twoByte && bytes[at] > 0x20 && at + 1 < piece.size() ? 2 : 1;
        }
        return std::min(at, piece.size());
    }
    size_t at = 0;
    const std::optional<ByteOrderMark> bom = SniffByteOrderMark(piece);
    if (bom && bom->charset == m_charset) {
        at = bom->length; // the decoder leaves it out
    }
    char16_t units[8];
    for (size_t seen = 0; at < piece.size() && seen < unit;) {
        const size_t length = CharacterLengthAt(m_charset, bytes + at, piece.size() - at);
        // Past the piece's start a byte-order mark is a character, as the piece's decoding reads it.
        seen += DecodeCharsetPart(piece.substr(at, length), m_charset, units);
        at += length;
    }
    return at;
}

// The expression sees one piece as its whole subject, so ^ and $ also match at a cut, and a CR
// before the LF is part of the text.
std::vector<ByteMatch> RegexFinder::matchesOfPiece(std::string_view body, const Piece& piece) const
{
    std::vector<ByteMatch> matches;
    if (!isValid() || piece.end <= piece.begin) {
        return matches;
    }
    const std::string_view bytes = body.substr(piece.begin, piece.end - piece.begin);
    const QString text = DecodeCharsetToQString(bytes, m_charset);
    for (QRegularExpressionMatchIterator it = m_expression.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength() == 0) {
            continue;
        }
        const size_t begin = byteOffsetOfUnit(bytes, static_cast<size_t>(match.capturedStart()));
        const size_t end = byteOffsetOfUnit(bytes, static_cast<size_t>(match.capturedEnd()));
        matches.push_back({piece.begin + begin, end - begin});
    }
    return matches;
}

// Returns the matches that start in [begin, end); one may run past `end`. The first piece can
// start before `begin`, so its earlier matches are filtered out.
std::vector<ByteMatch> RegexFinder::matchesIn(std::string_view body, size_t begin, size_t end) const
{
    std::vector<ByteMatch> matches;
    end = std::min(end, body.size());
    for (size_t at = begin; at < end;) {
        const Piece piece = pieceAt(body, at);
        for (const ByteMatch& match : matchesOfPiece(body, piece)) {
            if (match.offset >= begin && match.offset < end) {
                matches.push_back(match);
            }
        }
        at = std::max(pieceAfter(body, piece), at + 1);
    }
    return matches;
}

// Pieces are matched from their start, not from `from`, so the result is one of the matches a full
// pass would list: "aa" in "aaaa" from 1 gives offset 2, not 1.
std::optional<ByteMatch> RegexFinder::next(std::string_view body, size_t from) const
{
    for (size_t at = from; at < body.size();) {
        const Piece piece = pieceAt(body, at);
        for (const ByteMatch& match : matchesOfPiece(body, piece)) {
            if (match.offset >= from) {
                return match;
            }
        }
        at = std::max(pieceAfter(body, piece), at + 1);
    }
    return std::nullopt;
}

// The last match that starts before `before`, even if it ends after it. The search begins in the
// piece holding the byte before that position and goes back piece by piece.
std::optional<ByteMatch> RegexFinder::previous(std::string_view body, size_t before) const
{
    before = std::min(before, body.size());
    if (before == 0) {
        return std::nullopt;
    }
    for (Piece piece = pieceAt(body, before - 1);;) {
        const std::vector<ByteMatch> matches = matchesOfPiece(body, piece);
        for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
            if (it->offset < before) {
                return *it;
            }
        }
        const Piece earlier = pieceBefore(body, piece);
        // Stops at the start of the body, or when the step back made no headway.
        if (piece.begin == 0 || earlier.begin >= piece.begin) {
            break;
        }
        piece = earlier;
    }
    return std::nullopt;
}

// Skips the mapping to byte offsets, which a total does not need. Progress and cancelling are
// looked at about once per MiB, the first time before any piece is read; a cancelled count gives
// nothing rather than a partial total.
std::optional<size_t> RegexFinder::count(std::string_view body, const WorkProgress& progress) const
{
    if (!isValid()) {
        return 0;
    }
    size_t total = 0;
    size_t nextCheck = 0;
    for (size_t at = 0; at < body.size();) {
        if (at >= nextCheck) {
            progress.report(at);
            if (progress.cancelled()) {
                return std::nullopt;
            }
            nextCheck = at + (size_t(1) << 20);
        }
        const Piece piece = pieceAt(body, at);
        const QString text = DecodeCharsetToQString(body.substr(piece.begin, piece.end - piece.begin), m_charset);
        for (QRegularExpressionMatchIterator it = m_expression.globalMatch(text); it.hasNext();) {
            total += it.next().capturedLength() > 0;
        }
        at = std::max(pieceAfter(body, piece), at + 1);
    }
    progress.report(body.size());
    return total;
}
