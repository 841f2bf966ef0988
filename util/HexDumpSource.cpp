#include "util/HexDumpSource.h"

#include "util/HexDump.h"

#include <algorithm>

namespace {

// Two spaces after the offset, 16 cells of "xx " with one more space after the eighth, one space.
constexpr uint64_t kBeforeText = 2 + kHexDumpBytesPerLine * 3 + 1 + 1;

} // namespace

HexDumpSource::HexDumpSource(std::shared_ptr<const std::string> body)
    : m_body(std::move(body))
    , m_lines(HexDumpLineCount(m_body->size()))
    , m_rowBytes(static_cast<uint64_t>(HexDumpOffsetDigits(m_body->size())) + kBeforeText + kHexDumpBytesPerLine + 1)
{
    const uint64_t lastBytes = m_body->size() - (m_lines == 0 ? 0 : (m_lines - 1) * kHexDumpBytesPerLine);
    m_size = m_lines == 0 ? 0 : (m_lines - 1) * m_rowBytes + (m_rowBytes - kHexDumpBytesPerLine + lastBytes);
}

size_t HexDumpSource::rowCount() const
{
    return static_cast<size_t>(std::max<uint64_t>(m_lines, 1));
}

uint64_t HexDumpSource::rowStart(size_t row) const
{
    return std::min(row * m_rowBytes, m_size);
}

uint64_t HexDumpSource::rowEnd(size_t row) const
{
    return std::min((row + 1) * m_rowBytes, m_size);
}

size_t HexDumpSource::rowAt(uint64_t offset) const
{
    return static_cast<size_t>(std::min(offset / m_rowBytes, static_cast<uint64_t>(rowCount() - 1)));
}

std::string_view HexDumpSource::bytes(uint64_t from, uint64_t to, std::string& scratch) const
{
    scratch.clear();
    to = std::min(to, m_size);
    if (from >= to) {
        return {};
    }
    const uint64_t first = from / m_rowBytes;
    const uint64_t last = (to - 1) / m_rowBytes;
    scratch.reserve((last - first + 1) * m_rowBytes);
    for (uint64_t line = first; line <= last; ++line) {
        scratch += HexDumpLine(*m_body, line);
        scratch += '\n';
    }
    return std::string_view(scratch).substr(from - first * m_rowBytes, to - from);
}

uint64_t HexDumpSource::hexColumn(uint64_t byteInLine) const
{
    const uint64_t digits = m_rowBytes - kBeforeText - kHexDumpBytesPerLine - 1;
    return digits + 2 + byteInLine * 3 + (byteInLine >= 8 ? 1 : 0);
}

std::vector<HexDumpSource::Span> HexDumpSource::hexSpans(uint64_t from, uint64_t to) const
{
    std::vector<Span> spans;
    to = std::min<uint64_t>(to, m_body->size());
    while (from < to) {
        const uint64_t line = from / kHexDumpBytesPerLine;
        const uint64_t lineEnd = std::min(to, (line + 1) * kHexDumpBytesPerLine);
        const uint64_t start = line * m_rowBytes;
        const uint64_t lastCell = lineEnd - 1 - line * kHexDumpBytesPerLine;
        spans.push_back({start + hexColumn(from - line * kHexDumpBytesPerLine), start + hexColumn(lastCell) + 2});
        from = lineEnd;
    }
    return spans;
}
