#pragma once

#include "util/Charset.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Text a view shows row by row without holding it decoded: the received body, its formatted form, a hex dump.
// Rows cover the text's bytes without gaps; a row holds its line break at its end, if it has one. Offsets are
// bytes of the text in charset().
class LineSource
{
public:
    virtual ~LineSource() = default;

    // Rows known so far: a source may still be counting them.
    virtual size_t rowCount() const = 0;
    virtual uint64_t rowStart(size_t row) const = 0;
    // Where the row's bytes end (after its line break).
    virtual uint64_t rowEnd(size_t row) const = 0;
    // The row that holds `offset`; offsets past the rows known fall in the last row.
    virtual size_t rowAt(uint64_t offset) const = 0;
    // The bytes [from, to) of the text, in place when the source holds them, else written into `scratch`.
    virtual std::string_view bytes(uint64_t from, uint64_t to, std::string& scratch) const = 0;
    virtual uint64_t size() const = 0;
    virtual Charset charset() const = 0;

    // A stretch of the text whose decoded UTF-16 units are counted: bytes [from, to) decode to `units` units, after
    // `unitsBefore` of them. Readers that count characters (screen readers) place an offset by decoding one stretch.
    // The stretches cover the text counted so far without gaps, each starting where a row starts.
    struct UnitSpan
    {
        uint64_t from;
        uint64_t to;
        uint64_t unitsBefore;
        uint64_t units;
    };
    // The stretch that holds byte `offset`, and the one that holds unit `unit`; past the end, the last one. By
    // default every byte is one unit (a single-byte charset, an ASCII text such as a hex dump); a source of
    // multi-byte text counts its own.
    virtual UnitSpan unitSpanAtByte(uint64_t offset) const
    {
        const uint64_t at = offset < size() ? offset : size();
        return {at, at < size() ? at + 1 : at, at, at < size() ? 1u : 0u};
    }
    virtual UnitSpan unitSpanAtUnit(uint64_t unit) const { return unitSpanAtByte(unit); }
    // The units of the text counted so far.
    virtual uint64_t unitCount() const { return size(); }
};

// Where the text of `row` ends before its line break (CR LF, LF or CR, in UTF-16 by unit); its end when it has none.
uint64_t RowTextEnd(const LineSource& source, size_t row);
