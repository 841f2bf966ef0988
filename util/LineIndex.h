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
// Built in slices (extend), so a view can show the first rows before the whole body is indexed.
class LineIndex : public LineSource
{
public:
    // Short enough that laying out one row fits in a frame.
    static constexpr size_t kMaxRowBytes = size_t(8) * 1024;
    static constexpr size_t kRowsPerMark = 128;
    static constexpr uint64_t kMarkBytes = 32 * 1024;

    LineIndex(std::shared_ptr<const std::string> body, Charset charset);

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

    const std::shared_ptr<const std::string>& body() const { return m_body; }

private:
    struct Mark
    {
        uint64_t row;
        uint64_t offset;
    };

    // Where the row that starts at `start` ends: after its line break, or at its cut; the body's size for the last.
    uint64_t nextRowStart(uint64_t start) const;
    uint64_t nextRowStartUtf16(uint64_t start) const;
    bool endsWithBreak() const;
    void addRow(uint64_t start);

    std::shared_ptr<const std::string> m_body;
    Charset m_charset;
    // A deque: no reallocation that would briefly hold the marks twice.
    std::deque<Mark> m_marks;
    size_t m_rows = 1;
    uint64_t m_lastRowStart = 0; // the start of the last row counted
    uint64_t m_scanned = 0;
    bool m_complete = false;
};
