#include "util/HeaderImport.h"

#include "util/UTF8Unit.h"

namespace {

// Chosen once for the whole block: browsers copy "Name: value", HTTP/2 pseudo-headers without the
// blank come as ":name:value".
std::string_view chooseSeparator(std::string_view text)
{
    return text.find(": ") != std::string_view::npos ? std::string_view(": ") : std::string_view(":");
}

std::string joinWithSeparator(const StringList& pieces, size_t first, std::string_view separator)
{
    std::string joined = pieces[first];
    for (size_t i = first + 1; i < pieces.size(); ++i) {
        joined.append(separator);
        joined += pieces[i];
    }
    return joined;
}

} // namespace

std::vector<ImportedHeader> ParseHeaderImport(std::string_view clipboardText)
{
    std::vector<ImportedHeader> headers;
    if (clipboardText.empty()) {
        return headers;
    }
    const std::string_view separator = chooseSeparator(clipboardText);
    for (const std::string& line : SplitString(clipboardText, "\r\n")) {
        StringList pieces = SplitString(line, separator);
        if (pieces.size() < 2) {
            continue;
        }
        if (pieces.size() == 2) {
            headers.push_back({std::move(pieces[0]), std::move(pieces[1])});
        } else if (!pieces[0].empty()) {
            headers.push_back({pieces[0], joinWithSeparator(pieces, 1, separator)});
        } else {
            // The line begins with the separator: the name is the second piece.
            headers.push_back({pieces[1], joinWithSeparator(pieces, 2, separator)});
        }
    }
    return headers;
}
