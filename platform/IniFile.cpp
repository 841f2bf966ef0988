#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "util/ByteText.h"
#include "util/PollinatorError.h"

#include <deque>
#include <optional>
#include <string_view>
#include <vector>

// Values are stored plain, exactly as given, whenever that reads back the same: URLs, font names and
// most post data stay hand-editable. A value that plain storage would damage - one holding CR, LF or
// NUL, one with a blank or tab at either end (readers trim those), or one both starting and ending
// with a double quote - is stored quoted instead: "..." with \\ for a backslash, \r, \n and \0 for
// CR, LF and NUL, every other byte as it is. Reading undoes this for any value that starts and ends
// with a double quote; a backslash followed by anything else stays as it is.

namespace {

struct Line
{
    std::string_view text;
    std::string_view ending;
};

// Lines end at CR LF, a lone LF or a lone CR; each keeps its own ending so rewriting changes nothing else.
std::vector<Line> splitLines(std::string_view content)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back({content.substr(start), {}});
            break;
        }
        const size_t endingSize = content.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({content.substr(start, end - start), content.substr(end, endingSize)});
        start = end + endingSize;
    }
    return lines;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return LowerAZ(a) == LowerAZ(b);
}

std::optional<std::string_view> sectionNameOf(std::string_view line)
{
    line = trim(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    const size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return trim(line.substr(1, close - 1));
}

std::optional<std::string_view> keyNameOf(std::string_view line)
{
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || sectionNameOf(line)) {
        return std::nullopt;
    }
    return trim(line.substr(0, equals));
}

std::string_view rawValueOf(std::string_view line)
{
    return trim(line.substr(line.find('=') + 1));
}

bool needsQuoting(std::string_view value)
{
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return true;
    }
    if (value.empty()) {
        return false;
    }
    return isBlank(value.front()) || isBlank(value.back())
        || (value.size() >= 2 && value.front() == '"' && value.back() == '"');
}

std::string encodeValue(std::string_view value)
{
    if (!needsQuoting(value)) {
        return std::string(value);
    }
    std::string encoded = "\"";
    for (const char c : value) {
        switch (c) {
        case '\\':
            encoded += "\\\\";
            break;
        case '\r':
            encoded += "\\r";
            break;
        case '\n':
            encoded += "\\n";
            break;
        case '\0':
            encoded += "\\0";
            break;
        default:
            encoded += c;
        }
    }
    encoded += '"';
    return encoded;
}

std::optional<char> unescapedByte(char escape)
{
    switch (escape) {
    case '\\':
        return '\\';
    case 'r':
        return '\r';
    case 'n':
        return '\n';
    case '0':
        return '\0';
    default:
        return std::nullopt;
    }
}

std::string decodeValue(std::string_view stored)
{
    if (stored.size() < 2 || stored.front() != '"' || stored.back() != '"') {
        return std::string(stored);
    }
    const std::string_view body = stored.substr(1, stored.size() - 2);
    std::string value;
    value.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        const auto unescaped = body[i] == '\\' && i + 1 < body.size() ? unescapedByte(body[i + 1]) : std::nullopt;
        if (unescaped) {
            value += *unescaped;
            ++i;
        } else {
            value += body[i];
        }
    }
    return value;
}

// Where a section lives among the lines: its header, and the line after its last non-blank line.
struct SectionSpan
{
    size_t header;
    size_t insertAt;
};

std::optional<SectionSpan> findSection(const std::vector<Line>& lines, std::string_view section)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto name = sectionNameOf(lines[i].text);
        if (!name || !equalIgnoringAsciiCase(*name, section)) {
            continue;
        }
        SectionSpan span{i, i + 1};
        for (size_t j = i + 1; j < lines.size() && !sectionNameOf(lines[j].text); ++j) {
            if (!trim(lines[j].text).empty()) {
                span.insertAt = j + 1;
            }
        }
        return span;
    }
    return std::nullopt;
}

std::optional<size_t> findKey(const std::vector<Line>& lines, const SectionSpan& span, std::string_view key)
{
    for (size_t i = span.header + 1; i < span.insertAt; ++i) {
        const auto name = keyNameOf(lines[i].text);
        if (name && equalIgnoringAsciiCase(*name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

bool isUsableName(std::string_view name, std::string_view forbidden)
{
    return !name.empty() && trim(name) == name && name.find_first_of(forbidden) == std::string_view::npos;
}

void checkNames(const std::string& section, const std::string& key)
{
    const std::string_view lineBreaks("\r\n\0", 3);
    const bool usable = isUsableName(section, std::string(lineBreaks) + "]")
        && isUsableName(key, std::string(lineBreaks) + "=") && key.front() != '[' && key.front() != ';';
    if (!usable) {
        throw PollinatorError("IniFile: unusable section or key name [" + section + "] " + key);
    }
}

// Only the file's last line can lack an ending; it gets one when lines go after it.
void insertLines(std::vector<Line>& lines, size_t at, std::initializer_list<Line> added)
{
    if (at > 0 && lines[at - 1].ending.empty()) {
        lines[at - 1].ending = "\r\n";
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), added);
}

std::string join(const std::vector<Line>& lines)
{
    std::string content;
    for (const Line& line : lines) {
        content.append(line.text).append(line.ending);
    }
    return content;
}

void applyChange(std::vector<Line>& lines, std::deque<std::string>& written, const std::string& section,
                 const std::string& key, const std::string& value)
{
    constexpr std::string_view kNewLine = "\r\n";
    const std::string_view keyLine = written.emplace_back(key + "=" + encodeValue(value));
    const auto span = findSection(lines, section);
    if (!span) {
        const std::string_view sectionLine = written.emplace_back("[" + section + "]");
        insertLines(lines, lines.size(), {{sectionLine, kNewLine}, {keyLine, kNewLine}});
    } else if (const auto existing = findKey(lines, *span, key)) {
        // The key keeps its own spelling and spacing; only the value changes.
        const std::string_view oldLine = lines[*existing].text;
        lines[*existing].text
            = written.emplace_back(std::string(oldLine.substr(0, oldLine.find('=') + 1)) + encodeValue(value));
    } else {
        insertLines(lines, span->insertAt, {{keyLine, kNewLine}});
    }
}

} // namespace

IniFile::IniFile(std::filesystem::path path)
    : m_path(std::move(path))
{ }

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const
{
    std::optional<std::string> content;
    try {
        content = ReadWholeFile(m_path);
    } catch (const PollinatorError&) {
        // An unreadable file reads like a missing one; writing it later reports the error.
        return defaultValue;
    }
    if (!content) {
        return defaultValue;
    }
    const std::vector<Line> lines = splitLines(*content);
    const auto span = findSection(lines, section);
    if (!span) {
        return defaultValue;
    }
    const auto keyLine = findKey(lines, *span, key);
    return keyLine ? decodeValue(rawValueOf(lines[*keyLine].text)) : defaultValue;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    WriteStrings({{section, key, value}});
}

void IniFile::WriteStrings(const std::vector<Change>& changes)
{
    for (const Change& change : changes) {
        checkNames(change.section, change.key);
    }
    const std::string content = ReadWholeFile(m_path).value_or(std::string());
    std::vector<Line> lines = splitLines(content);
    // The lines look into these texts; a deque keeps each where it is as more are added.
    std::deque<std::string> written;
    for (const Change& change : changes) {
        applyChange(lines, written, change.section, change.key, change.value);
    }
    ReplaceFileContents(m_path, join(lines));
}
