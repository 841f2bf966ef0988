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
};
