/*
 * Finds where a row's text stops by taking at most one line break off its end, reading one code
 * unit at a time through the source's own methods.
 */
#include "util/LineSource.h"

namespace {

bool IsBreakByte(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

uint64_t RowTextEnd(const LineSource& source, size_t row)
{
    const uint64_t start = source.rowStart(row);
    uint64_t end = source.rowEnd(row);
    std::string scratch;
    const bool utf16 = source.charset() == Charset::Utf16Le || source.charset() == Charset::Utf16Be;
    const uint64_t width = utf16 ? 2 : 1;
    const auto breakAt = [&](uint64_t at) {
        const std::string_view unit = source.bytes(at, at + width, scratch);
        if (!utf16) {
            return IsBreakByte(unit[0]) ? unit[0] : '\0';
        }
        const char low = unit[source.charset() == Charset::Utf16Le ? 0 : 1];
        const char high = unit[source.charset() == Charset::Utf16Le ? 1 : 0];
        return high == 0 && IsBreakByte(low) ? low : '\0';
    };
    // The length check before each read keeps an empty or short row from reaching into the row
    // before it. For "ab" CR LF at offset 0, the end moves from 4 to 3 to 2.
    if (end >= start + width && breakAt(end - width) == '\n') {
        end -= width;
        if (end >= start + width && breakAt(end - width) == '\r') {
            end -= width;
        }
    } else if (end >= start + width && breakAt(end - width) == '\r') {
        end -= width;
    }
    return end;
}
