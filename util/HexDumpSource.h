#pragma once

#include "util/LineSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The hex dump of held bytes (util/HexDump.h) as rows of a view, each made when it is asked for: the dump is never
// held whole. Every row ends with LF, so the text of a range is the dump's text of those lines.
class HexDumpSource : public LineSource
{
public:
    explicit HexDumpSource(std::shared_ptr<const std::string> body);

    size_t rowCount() const override;
    uint64_t rowStart(size_t row) const override;
    uint64_t rowEnd(size_t row) const override;
    size_t rowAt(uint64_t offset) const override;
    std::string_view bytes(uint64_t from, uint64_t to, std::string& scratch) const override;
    uint64_t size() const override { return m_size; }
    Charset charset() const override { return Charset::Utf8; }

    // Where the body's bytes [from, to) stand in the dump's hex column: one range of the dump a line.
    struct Span
    {
        uint64_t from;
        uint64_t to;
    };
    std::vector<Span> hexSpans(uint64_t from, uint64_t to) const;

private:
    uint64_t hexColumn(uint64_t byteInLine) const;

    std::shared_ptr<const std::string> m_body;
    uint64_t m_lines;
    uint64_t m_rowBytes; // of every row but perhaps the last, with its LF
    uint64_t m_size;
};
