#include "util/TextPosition.h"

#include "util/CharacterSteps.h"

#include <algorithm>
#include <cstring>

TextPosition PositionOfOffset(std::string_view body, Charset charset, size_t offset)
{
    offset = std::min(offset, body.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    TextPosition position;
    size_t lineStart = 0;
    for (const unsigned char* p = bytes;
         (p = static_cast<const unsigned char*>(std::memchr(p, '\n', offset - static_cast<size_t>(p - bytes))));) {
        ++position.line;
        lineStart = static_cast<size_t>(++p - bytes);
    }
    for (size_t i = lineStart; i < offset; ++position.column) {
        i += CharacterLengthAt(charset, bytes + i, body.size() - i);
    }
    return position;
}

size_t OffsetOfPosition(std::string_view body, Charset charset, TextPosition position)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    size_t at = 0;
    for (size_t line = 1; line < position.line; ++line) {
        const void* lf = std::memchr(bytes + at, '\n', body.size() - at);
        if (!lf) {
            return body.size();
        }
        at = static_cast<size_t>(static_cast<const unsigned char*>(lf) - bytes) + 1;
    }
    for (size_t column = 1; column < position.column && at < body.size() && bytes[at] != '\n'; ++column) {
        at += CharacterLengthAt(charset, bytes + at, body.size() - at);
    }
    return at;
}
