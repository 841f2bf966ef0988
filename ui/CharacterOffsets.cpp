#include "ui/CharacterOffsets.h"

#include "platform/CharsetUnitCount.h"
#include "util/CharsetUnits.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Bytes read for each unit asked for, at most, beside one stretch: no run of bytes that decode to nothing (escape
// sequences) makes a bounded question read the whole text.
constexpr uint64_t kBytesPerUnit = 8;

using UnitSpan = LineSource::UnitSpan;

// The units of the stretch's bytes before `offset` (within the stretch): all of them but those of the bytes from
// `offset` on. Counted from the back, as a character starts afresh at `offset`, while the bytes before it may end in
// a sequence cut short that the decoder would read otherwise.
uint64_t UnitsInto(const LineSource& source, const UnitSpan& span, uint64_t offset)
{
    if (IsSingleByteCharset(source.charset())) {
        return offset - span.from;
    }
    std::string scratch;
    const std::string_view bytes = source.bytes(offset, span.to, scratch);
    return span.units - std::min(span.units, CountCharsetUnits(bytes, source.charset(), offset == 0));
}

} // namespace

uint64_t UnitOfByte(const LineSource& source, uint64_t offset)
{
    const UnitSpan span = source.unitSpanAtByte(offset);
    return span.unitsBefore + UnitsInto(source, span, std::clamp(offset, span.from, span.to));
}

uint64_t ByteOfUnit(const LineSource& source, uint64_t unit)
{
    const UnitSpan span = source.unitSpanAtUnit(unit);
    const uint64_t goal = unit - std::min(unit, span.unitsBefore);
    if (goal >= span.units) {
        return span.to;
    }
    if (IsSingleByteCharset(source.charset())) {
        return span.from + goal;
    }
    std::string scratch;
    const std::string_view bytes = source.bytes(span.from, span.to, scratch);
    thread_local std::vector<uint32_t> starts;
    starts.clear();
    for (size_t at = 0; at < bytes.size(); at += CharsetUnitLength(bytes, at, source.charset())) {
        starts.push_back(static_cast<uint32_t>(at));
    }
    // The last character start with no more than `goal` units before it.
    size_t low = 0;
    size_t high = starts.size();
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (UnitsInto(source, span, span.from + starts[middle]) <= goal) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return span.from + (starts.empty() ? 0 : starts[low]);
}

QString TextOfUnits(const LineSource& source, uint64_t from, uint64_t to)
{
    const uint64_t count = source.unitCount();
    to = std::min(to, count);
    if (from >= to) {
        return QString();
    }
    const uint64_t start = ByteOfUnit(source, from);
    const uint64_t skip = from - std::min(from, UnitOfByte(source, start));
    const uint64_t wanted = skip + (to - from);
    uint64_t at = start;
    QString text;
    std::string scratch;
    thread_local std::u16string units;
    while (static_cast<uint64_t>(text.size()) < wanted) {
        const UnitSpan span = source.unitSpanAtByte(at);
        if (span.to <= at || at - start > wanted * kBytesPerUnit) {
            break;
        }
        const std::string_view bytes = source.bytes(at, span.to, scratch);
        units.resize(bytes.size() + 1);
        const size_t decoded = DecodeCharsetPart(bytes, source.charset(), at == 0, units.data());
        text.append(QStringView(units.data(), static_cast<qsizetype>(decoded)));
        at = span.to;
    }
    return text.mid(static_cast<qsizetype>(skip), static_cast<qsizetype>(to - from));
}
