/*
 * Builds changed copies of byte text by testing byte values alone, without the locale.
 */
#include "util/ByteText.h"

namespace {

bool isBlankOrControl(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass as control characters
    // without the cast.
    return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

std::string LowerAZ(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

std::string TrimControlChars(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isBlankOrControl(text[first])) {
        ++first;
    }
    while (last > first && isBlankOrControl(text[last - 1])) {
        --last;
    }
    return std::string(text.substr(first, last - first));
}

std::string LoneLfToCrLf(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, not the result: "a\n\n" becomes "a\r\n\r\n", and an existing CR
        // LF stays as it is.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            result += '\r';
        }
        result += text[i];
    }
    return result;
}
