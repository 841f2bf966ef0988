#include "util/HexDump.h"

#include <algorithm>

namespace {

constexpr char kDigits[] = "0123456789abcdef";

void appendHex(std::string& out, uint64_t value, int digits)
{
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += kDigits[(value >> shift) & 0xF];
    }
}

void appendLine(std::string& out, std::string_view bytes, uint64_t line, int offsetDigits)
{
    const uint64_t start = line * kHexDumpBytesPerLine;
    const std::string_view row = bytes.substr(start, kHexDumpBytesPerLine);
    appendHex(out, start, offsetDigits);
    out += "  ";
    for (size_t i = 0; i < kHexDumpBytesPerLine; ++i) {
        if (i == 8) {
            out += ' ';
        }
        if (i < row.size()) {
            appendHex(out, static_cast<unsigned char>(row[i]), 2);
        } else {
            out += "  ";
        }
        out += ' ';
    }
    out += ' ';
    for (const char c : row) {
        out += c >= 0x20 && c < 0x7F ? c : '.';
    }
}

} // namespace

uint64_t HexDumpLineCount(uint64_t size)
{
    return (size + kHexDumpBytesPerLine - 1) / kHexDumpBytesPerLine;
}

int HexDumpOffsetDigits(uint64_t size)
{
    const uint64_t last = size == 0 ? 0 : (size - 1) & ~uint64_t(kHexDumpBytesPerLine - 1);
    int digits = 8;
    while (digits < 16 && (last >> (digits * 4)) != 0) {
        ++digits;
    }
    return digits;
}

std::string HexDumpLine(std::string_view bytes, uint64_t line)
{
    std::string out;
    if (line < HexDumpLineCount(bytes.size())) {
        out.reserve(80);
        appendLine(out, bytes, line, HexDumpOffsetDigits(bytes.size()));
    }
    return out;
}

std::string HexDumpText(std::string_view bytes, uint64_t begin, uint64_t end)
{
    end = std::min<uint64_t>(end, bytes.size());
    std::string out;
    if (begin >= end) {
        return out;
    }
    const int digits = HexDumpOffsetDigits(bytes.size());
    const uint64_t first = begin / kHexDumpBytesPerLine;
    const uint64_t last = (end - 1) / kHexDumpBytesPerLine;
    out.reserve((last - first + 1) * (digits + 70));
    for (uint64_t line = first; line <= last; ++line) {
        appendLine(out, bytes, line, digits);
        out += '\n';
    }
    return out;
}
