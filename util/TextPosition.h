#pragma once

#include "util/Charset.h"

#include <cstddef>
#include <string_view>

// Where a byte offset stands as a person reads it: the line from 1 (counted by LF) and the column from 1, in
// characters of the body's charset; and back.
struct TextPosition
{
    size_t line = 1;
    size_t column = 1;
};

TextPosition PositionOfOffset(std::string_view body, Charset charset, size_t offset);

// The byte offset of a line and a column counted in characters, the end of the line when it is shorter,
// the body's end when there are fewer lines.
size_t OffsetOfPosition(std::string_view body, Charset charset, TextPosition position);
