#pragma once

#include "util/LineSource.h"

#include <QString>
#include <cstdint>

// Offsets in the UTF-16 units of a source's decoded text (the positions of a QString of it), to and from its bytes,
// for readers that count characters (screen readers). Placing an offset reads one of the source's counted stretches
// (LineSource::UnitSpan) at most, whatever the size of the text; a text reads the stretches its range covers.

// The units before byte `offset`, where a character starts; offsets past the text counted give its unit count.
uint64_t UnitOfByte(const LineSource& source, uint64_t offset);
// Where the character that holds unit `unit` starts (the first of a surrogate pair's bytes for either of its units);
// units past the text counted give its end.
uint64_t ByteOfUnit(const LineSource& source, uint64_t unit);
// The units [from, to) of the text, as QString::mid would cut them out of the whole; callers bound the range.
QString TextOfUnits(const LineSource& source, uint64_t from, uint64_t to);
