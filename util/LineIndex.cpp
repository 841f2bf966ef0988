/*
 * Splits a body into rows at line breaks and at a length limit, then answers where a row lies,
 * which row holds a byte and how many UTF-16 units precede a stretch. extend moves through the
 * body in slices and lays marks; the lookups binary-search the marks and rescan from the nearest
 * one. Both sides rely on nextRowStart giving the same result for the same start, or rows found
 * later would not match the marks.
 */
#include "util/LineIndex.h"

#include "util/CharsetUnits.h"

#include <algorithm>
#include <cstring>

namespace {

// Short lines are common: a plain loop finds their end sooner than a call to memchr would.
constexpr size_t kInlineScan = 16;

bool IsBreak(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

LineIndex::LineIndex(std::shared_ptr<const std::string> body, Charset charset, UnitCounter countUnits)
    : m_body(body ? std::move(body) : std::make_shared<const std::string>())
    , m_charset(charset)
    , m_countUnits(countUnits)
{
    // Row 0 is counted from the outset, so an empty body still has one row. Its mark at offset 0
    // lets every lookup step back from upper_bound without passing the beginning.
    m_marks.push_back({0, 0, 0});
    m_complete = m_body->empty();
}

uint64_t LineIndex::nextRowStart(uint64_t start) const
{
    if (m_charset == Charset::Utf16Le || m_charset == Charset::Utf16Be) {
        return nextRowStartUtf16(start);
    }
    const std::string& body = *m_body;
    const size_t size = body.size();
    const size_t limit = std::min<size_t>(size, start + kMaxRowBytes);
    const char* const data = body.data();
    size_t at = start;
    const size_t inlineEnd = std::min(limit, at + kInlineScan);
    while (at < inlineEnd && !IsBreak(data[at])) {
        ++at;
    }
    // The short loop met no break. LF is sought first and CR only before it, so the CR search does
    // not run on past the end of the line.
    if (at == inlineEnd && at < limit) {
        const void* const lf = std::memchr(data + at, '\n', limit - at);
        const size_t lfAt = lf ? static_cast<const char*>(lf) - data : limit;
        const void* const cr = std::memchr(data + at, '\r', lfAt - at);
        at = cr ? static_cast<const char*>(cr) - data : lfAt;
    }
    if (at < limit) {
        // Looks as far as the body's size, not the row limit: a CR on the last allowed byte takes
        // its LF along, which makes that row one byte longer than kMaxRowBytes.
        const bool crLf = data[at] == '\r' && at + 1 < size && data[at + 1] == '\n';
        return at + (crLf ? 2 : 1);
    }
    if (limit == size) {
        return size;
    }
    return CharsetSafeCut(body, start, limit, m_charset);
}

uint64_t LineIndex::nextRowStartUtf16(uint64_t start) const
{
    const std::string& body = *m_body;
    const size_t size = body.size();
    const size_t limit = std::min<size_t>(size, start + kMaxRowBytes);
    const size_t low = m_charset == Charset::Utf16Le ? 0 : 1;
    const auto unitAt = [&](size_t at) {
        return static_cast<unsigned char>(body[at + low])
            | static_cast<unsigned>(static_cast<unsigned char>(body[at + 1 - low])) << 8;
    };
    // Whole units are compared, since U+0A41 holds a 0x0A byte but is no break. Little endian 0D
    // 00 0A 00 at offset 0 reads as CR then LF, so the next row starts at 4.
    for (size_t at = start; at + 1 < limit; at += 2) {
        const unsigned unit = unitAt(at);
        if (unit == '\n' || unit == '\r') {
            const bool crLf = unit == '\r' && at + 3 < size && unitAt(at + 2) == '\n';
            return at + (crLf ? 4 : 2);
        }
    }
    if (limit == size) {
        return size;
    }
    return CharsetSafeCut(body, start, limit, m_charset);
}

bool LineIndex::endsWithBreak() const
{
    const std::string& body = *m_body;
    if (m_charset == Charset::Utf16Le || m_charset == Charset::Utf16Be) {
        const size_t last = body.size() & ~size_t(1);
        if (last < 2) {
            return false;
        }
        const char low = body[last - (m_charset == Charset::Utf16Le ? 2 : 1)];
        const char high = body[last - (m_charset == Charset::Utf16Le ? 1 : 2)];
        return high == 0 && IsBreak(low);
    }
    return !body.empty() && IsBreak(body.back());
}

void LineIndex::addRow(uint64_t start)
{
    const size_t row = m_rows++;
    m_lastRowStart = start;
    const Mark& last = m_marks.back();
    // Either limit lays a mark: 128 short rows, or 32 KiB of long ones. This bounds both the
    // rescan in a lookup and the text decoded for one stretch.
    if (row - last.row >= kRowsPerMark || start - last.offset >= kMarkBytes) {
        m_marks.push_back({row, start, last.units + countUnits(last.offset, start)});
    }
}

uint64_t LineIndex::countUnits(uint64_t from, uint64_t to) const
{
    return m_countUnits(std::string_view(*m_body).substr(from, to - from), m_charset, from == 0);
}

bool LineIndex::extend(uint64_t bytes)
{
    const uint64_t size = m_body->size();
    const uint64_t goal = std::min(size, m_scanned + bytes);
    // Whole rows are taken, so m_scanned can pass the goal. Until the body is complete, the last
    // row counted starts at m_scanned and is empty for rowEnd. "a", LF, "b" counts a row at 2,
    // then ends with two rows.
    while (!m_complete && m_scanned < goal) {
        const uint64_t next = nextRowStart(m_lastRowStart);
        m_scanned = next;
        if (next == size && !endsWithBreak()) {
            m_complete = true;
            break;
        }
        // A body that ends with a line break has an empty last row after it.
        addRow(next);
        m_complete = next == size;
    }
    // The stretch after the last mark is counted anew at each slice, so that every stretch is decoded as one.
    m_tailUnits = countUnits(m_marks.back().offset, m_scanned);
    return m_complete;
}

uint64_t LineIndex::rowStart(size_t row) const
{
    if (row >= m_rows) {
        return m_scanned;
    }
    if (row == m_rows - 1) {
        return m_lastRowStart;
    }
    // Finds the last mark at or before the row, then walks at most 127 rows. With marks at rows 0
    // and 128, row 130 takes two steps.
    auto mark = std::upper_bound(m_marks.begin(), m_marks.end(), uint64_t(row),
                                 [](uint64_t r, const Mark& m) { return r < m.row; });
    --mark;
    uint64_t start = mark->offset;
    for (uint64_t r = mark->row; r < row; ++r) {
        start = nextRowStart(start);
    }
    return start;
}

uint64_t LineIndex::rowEnd(size_t row) const
{
    if (row + 1 < m_rows) {
        return rowStart(row + 1);
    }
    return m_complete ? m_body->size() : m_scanned;
}

size_t LineIndex::rowAt(uint64_t offset) const
{
    if (offset >= m_lastRowStart) {
        return m_rows - 1;
    }
    auto mark = std::upper_bound(m_marks.begin(), m_marks.end(), offset,
                                 [](uint64_t o, const Mark& m) { return o < m.offset; });
    --mark;
    size_t row = mark->row;
    for (uint64_t start = mark->offset;;) {
        const uint64_t next = nextRowStart(start);
        // A row start that does not advance would keep this loop running forever, so it ends the
        // walk too.
        if (next > offset || next == start) {
            return row;
        }
        start = next;
        ++row;
    }
}

std::string_view LineIndex::bytes(uint64_t from, uint64_t to, std::string&) const
{
    const uint64_t size = m_body->size();
    to = std::min(to, size);
    from = std::min(from, to);
    return std::string_view(*m_body).substr(from, to - from);
}

LineSource::UnitSpan LineIndex::spanFrom(std::deque<Mark>::const_iterator mark) const
{
    const auto next = mark + 1;
    // The last mark has no successor to subtract from, so its units come from m_tailUnits, which
    // extend counts again on each call.
    if (next == m_marks.end()) {
        return {mark->offset, m_scanned, mark->units, m_tailUnits};
    }
    return {mark->offset, next->offset, mark->units, next->units - mark->units};
}

LineSource::UnitSpan LineIndex::unitSpanAtByte(uint64_t offset) const
{
    auto mark = std::upper_bound(m_marks.begin(), m_marks.end(), offset,
                                 [](uint64_t o, const Mark& m) { return o < m.offset; });
    return spanFrom(--mark);
}

LineSource::UnitSpan LineIndex::unitSpanAtUnit(uint64_t unit) const
{
    auto mark
        = std::upper_bound(m_marks.begin(), m_marks.end(), unit, [](uint64_t u, const Mark& m) { return u < m.units; });
    return spanFrom(--mark);
}

size_t LineIndex::memoryBytes() const
{
    return m_marks.size() * sizeof(Mark);
}
