/*
 * Puts CR LF after each piece SplitString cuts from the bytes, the last one included.
 */
#include "util/StringListText.h"

#include "util/UTF8Unit.h"

std::string StringListText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8 + 2);
    for (const std::string& line : SplitString(bytes, "")) {
        text += line;
        text += "\r\n";
    }
    return text;
}
