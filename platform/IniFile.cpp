#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "util/ByteText.h"
#include "util/PollinatorError.h"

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
std::vector<Line> SplitLines(std::string_view content)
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

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return LowerAZ(a) == LowerAZ(b);
}

std::optional<std::string_view> SectionNameOf(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    const size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(line.substr(1, close - 1));
}

std::optional<std::string_view> KeyNameOf(std::string_view line)
{
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || SectionNameOf(line)) {
        return std::nullopt;
    }
    return Trim(line.substr(0, equals));
}

std::string_view RawValueOf(std::string_view line)
{
    return Trim(line.substr(line.find('=') + 1));
}

bool NeedsQuoting(std::string_view value)
{
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return true;
    }
    if (value.empty()) {
        return false;
    }
    return IsBlank(value.front()) || IsBlank(value.back())
        || (value.size() >= 2 && value.front() == '"' && value.back() == '"');
}

std::string EncodeValue(std::string_view value)
{
    if (!NeedsQuoting(value)) {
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

std::optional<char> UnescapedByte(char escape)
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

std::string DecodeValue(std::string_view stored)
{
    if (stored.size() < 2 || stored.front() != '"' || stored.back() != '"') {
        return std::string(stored);
    }
    const std::string_view body = stored.substr(1, stored.size() - 2);
    std::string value;
    value.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        const auto unescaped = body[i] == '\\' && i + 1 < body.size() ? UnescapedByte(body[i + 1]) : std::nullopt;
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

std::optional<SectionSpan> FindSection(const std::vector<Line>& lines, std::string_view section)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionNameOf(lines[i].text);
        if (!name || !EqualIgnoringAsciiCase(*name, section)) {
            continue;
        }
        SectionSpan span{i, i + 1};
        for (size_t j = i + 1; j < lines.size() && !SectionNameOf(lines[j].text); ++j) {
            if (!Trim(lines[j].text).empty()) {
                span.insertAt = j + 1;
            }
        }
        return span;
    }
    return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<Line>& lines, const SectionSpan& span, std::string_view key)
{
    for (size_t i = span.header + 1; i < span.insertAt; ++i) {
        const auto name = KeyNameOf(lines[i].text);
        if (name && EqualIgnoringAsciiCase(*name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

bool IsUsableName(std::string_view name, std::string_view forbidden)
{
    return !name.empty() && Trim(name) == name && name.find_first_of(forbidden) == std::string_view::npos;
}

void CheckNames(const std::string& section, const std::string& key)
{
    const std::string_view lineBreaks("\r\n\0", 3);
    const bool usable = IsUsableName(section, std::string(lineBreaks) + "]")
        && IsUsableName(key, std::string(lineBreaks) + "=") && key.front() != '[' && key.front() != ';';
    if (!usable) {
        throw PollinatorError("IniFile: unusable section or key name [" + section + "] " + key);
    }
}

// Only the file's last line can lack an ending; it gets one when lines go after it.
void InsertLines(std::vector<Line>& lines, size_t at, std::initializer_list<Line> added)
{
    if (at > 0 && lines[at - 1].ending.empty()) {
        lines[at - 1].ending = "\r\n";
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), added);
}

std::string Join(const std::vector<Line>& lines)
{
    std::string content;
    for (const Line& line : lines) {
        content.append(line.text).append(line.ending);
    }
    return content;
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
    const std::vector<Line> lines = SplitLines(*content);
    const auto span = FindSection(lines, section);
    if (!span) {
        return defaultValue;
    }
    const auto keyLine = FindKey(lines, *span, key);
    return keyLine ? DecodeValue(RawValueOf(lines[*keyLine].text)) : defaultValue;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    CheckNames(section, key);
    const std::string content = ReadWholeFile(m_path).value_or(std::string());
    std::vector<Line> lines = SplitLines(content);
    const std::string keyLine = key + "=" + EncodeValue(value);
    std::string replaced;
    const std::string sectionLine = "[" + section + "]";
    constexpr std::string_view kNewLine = "\r\n";

    const auto span = FindSection(lines, section);
    if (!span) {
        InsertLines(lines, lines.size(), {{sectionLine, kNewLine}, {keyLine, kNewLine}});
    } else if (const auto existing = FindKey(lines, *span, key)) {
        // The key keeps its own spelling and spacing; only the value changes.
        const std::string_view oldLine = lines[*existing].text;
        replaced = std::string(oldLine.substr(0, oldLine.find('=') + 1)) + EncodeValue(value);
        lines[*existing].text = replaced;
    } else {
        InsertLines(lines, span->insertAt, {{keyLine, kNewLine}});
    }
    ReplaceFileContents(m_path, Join(lines));
}
