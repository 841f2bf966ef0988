#pragma once

#include "util/Charset.h"
#include "util/LineSource.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

// The rows of a body held as bytes: its lines (a line ends after CR LF, LF or CR), each line longer than
// kMaxRowBytes cut into rows of about that many bytes where no character is split, so that no row is ever laid
// out whole when it is huge. Kept compact: only the start of every kRowsPerMark-th row, and of the first row
// after kMarkBytes more bytes, is stored; the rows between are found by a scan from the mark before them.
// Built in slices (extend), so a view can show the first rows before the whole body is indexed. Each mark also
// keeps the UTF-16 units of the decoded text before it, counted as the marks are laid, so that a reader counting
// characters (a screen reader) places any offset by decoding one mark's stretch at most.
class LineIndex : public LineSource
{
public:
    // The UTF-16 units `bytes` of the body decode to; `textStart` when they open it. The decoders live above util.
    using UnitCounter = uint64_t (*)(std::string_view bytes, Charset charset, bool textStart);

    // Short enough that laying out one row fits in a frame.
    static constexpr size_t kMaxRowBytes = size_t(8) * 1024;
    static constexpr size_t kRowsPerMark = 128;
    static constexpr uint64_t kMarkBytes = 32 * 1024;

    LineIndex(std::shared_ptr<const std::string> body, Charset charset, UnitCounter countUnits);

    // Indexes at least `bytes` more of the body (or the rest); returns whether the whole body is indexed.
    bool extend(uint64_t bytes);
    bool complete() const { return m_complete; }
    // Bytes of the body whose rows are counted.
    uint64_t indexedBytes() const { return m_scanned; }
    // Memory the index itself holds, beyond the body.
    size_t memoryBytes() const;

    size_t rowCount() const override { return m_rows; }
    uint64_t rowStart(size_t row) const override;
    uint64_t rowEnd(size_t row) const override;
    size_t rowAt(uint64_t offset) const override;
    std::string_view bytes(uint64_t from, uint64_t to, std::string& scratch) const override;
    uint64_t size() const override { return m_body->size(); }
    Charset charset() const override { return m_charset; }
    UnitSpan unitSpanAtByte(uint64_t offset) const override;
    UnitSpan unitSpanAtUnit(uint64_t unit) const override;
    uint64_t unitCount() const override { return m_marks.back().units + m_tailUnits; }

    const std::shared_ptr<const std::string>& body() const { return m_body; }

private:
    struct Mark
    {
        uint64_t row;
        uint64_t offset;
        uint64_t units; // of the text before `offset`
    };

    // Where the row that starts at `start` ends: after its line break, or at its cut; the body's size for the last.
    uint64_t nextRowStart(uint64_t start) const;
    uint64_t nextRowStartUtf16(uint64_t start) const;
    bool endsWithBreak() const;
    void addRow(uint64_t start);
    uint64_t countUnits(uint64_t from, uint64_t to) const;
    UnitSpan spanFrom(std::deque<Mark>::const_iterator mark) const;

    std::shared_ptr<const std::string> m_body;
    Charset m_charset;
    UnitCounter m_countUnits;
    // A deque: no reallocation that would briefly hold the marks twice.
    std::deque<Mark> m_marks;
    size_t m_rows = 1;
    uint64_t m_lastRowStart = 0; // the start of the last row counted
    uint64_t m_scanned = 0;
    uint64_t m_tailUnits = 0; // from the last mark to m_scanned
    bool m_complete = false;
};
