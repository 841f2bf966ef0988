/*
 * Converts between the saved header text and rows. Parsing goes over the lines twice, first to
 * collect the value that counts for each name, then to make a row per line, so repeated names keep
 * their rows but share one value. Formatting lets a sorted set do both the ordering and the
 * removal of repeats.
 */
#include "util/HeadersText.h"

#include "util/LocaleCompare.h"
#include "util/UTF8Unit.h"

#include <map>
#include <set>

namespace {

std::string_view nameOf(std::string_view line)
{
    const size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view() : line.substr(0, equals);
}

} // namespace

HeaderRows ParseHeadersFile(std::string_view content)
{
    const StringList lines = SplitString(content, "");
    // First line per name under the case-insensitive order; a line without "=" never takes part.
    std::map<std::string_view, std::string_view, LocaleTextLess> firstValueByName;
    for (const std::string_view line : lines) {
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            // emplace leaves an existing entry alone, so the first line wins. Keys and values are
            // views into lines, which must outlive the map.
            firstValueByName.emplace(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    HeaderRows rows;
    rows.reserve(lines.size());
    for (const std::string_view line : lines) {
        const std::string_view name = nameOf(line);
        const auto match = firstValueByName.find(name);
        // Lines "A=1" and "a=2" give the rows A with 1 and a with 1.
        rows.emplace_back(std::string(name),
                          match == firstValueByName.end() ? std::string() : std::string(match->second));
    }
    return rows;
}

std::string FormatHeadersFile(const HeaderRows& rows)
{
    std::set<std::string, LocaleTextLess> lines;
    for (const HeaderRow& row : rows) {
        // The whole line is the key: "A=1" and "a=1" merge, while "A=1" and "A=2" are both
        // written.
        lines.insert(row.first + "=" + row.second);
    }
    std::string content;
    for (const std::string& line : lines) {
        content.append(line).append("\r\n");
    }
    return content;
}
