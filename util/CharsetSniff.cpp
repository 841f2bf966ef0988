#include "util/CharsetSniff.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kPrescanBytes = 1024;

bool isHttpWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isAsciiWhitespace(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string_view trimHttpWhitespace(std::string_view text)
{
    while (!text.empty() && isHttpWhitespace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isHttpWhitespace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A quoted parameter value from just after its opening quote: backslash escapes resolved, ended by the
// closing quote or the end of the text. `at` is left after the closing quote.
std::string quotedValue(std::string_view text, size_t& at)
{
    std::string value;
    while (at < text.size()) {
        const char c = text[at++];
        if (c == '"') {
            break;
        }
        if (c == '\\' && at < text.size()) {
            value += text[at++];
        } else {
            value += c;
        }
    }
    return value;
}

// The prescan over at most the first 1024 bytes. Running off the end of them ends it without a result.
class MetaPrescan
{
public:
    explicit MetaPrescan(std::string_view bytes)
        : m_bytes(bytes.substr(0, kPrescanBytes))
    { }

    std::optional<Charset> run()
    {
        while (m_at < m_bytes.size()) {
            if (startsWith("<!--")) {
                const size_t end = m_bytes.find("-->", m_at + 2);
                if (end == std::string_view::npos) {
                    return std::nullopt;
                }
                m_at = end + 3;
            } else if (startsWithMeta()) {
                m_at += 5;
                if (const std::optional<Charset> found = metaCharset()) {
                    return found;
                }
                if (m_ended) {
                    return std::nullopt;
                }
            } else if (startsTag()) {
                m_at = m_bytes.find_first_of("\t\n\f\r >", m_at);
                if (m_at == std::string_view::npos) {
                    return std::nullopt;
                }
                while (nextAttribute()) { }
                if (m_ended) {
                    return std::nullopt;
                }
            } else if (startsWith("<!") || startsWith("</") || startsWith("<?")) {
                m_at = m_bytes.find('>', m_at + 1);
                if (m_at == std::string_view::npos) {
                    return std::nullopt;
                }
                ++m_at;
            } else {
                ++m_at;
            }
        }
        return std::nullopt;
    }

private:
    struct Attribute
    {
        std::string name;
        std::string value;
    };

    bool startsWith(std::string_view prefix) const { return m_bytes.substr(m_at, prefix.size()) == prefix; }

    bool startsWithMeta() const
    {
        if (m_at + 6 > m_bytes.size() || !equalsIgnoringAsciiCase(m_bytes.substr(m_at, 5), "<meta")) {
            return false;
        }
        const char after = m_bytes[m_at + 5];
        return isAsciiWhitespace(after) || after == '/';
    }

    // "<" or "</" before a letter.
    bool startsTag() const
    {
        if (m_at + 1 < m_bytes.size() && m_bytes[m_at] == '<' && isAsciiLetter(m_bytes[m_at + 1])) {
            return true;
        }
        return m_at + 2 < m_bytes.size() && startsWith("</") && isAsciiLetter(m_bytes[m_at + 2]);
    }

    // The attributes of one meta tag, read to its end; the charset when the tag declares one that counts.
    std::optional<Charset> metaCharset()
    {
        std::vector<std::string> seen;
        bool gotPragma = false;
        std::optional<bool> needPragma;
        std::optional<Charset> charset;
        while (const std::optional<Attribute> attribute = nextAttribute()) {
            if (std::find(seen.begin(), seen.end(), attribute->name) != seen.end()) {
                continue;
            }
            seen.push_back(attribute->name);
            if (attribute->name == "http-equiv") {
                gotPragma = gotPragma || attribute->value == "content-type";
            } else if (attribute->name == "content") {
                if (!charset) {
                    if (const std::optional<Charset> declared = charsetInContent(attribute->value)) {
                        charset = declared;
                        needPragma = true;
                    }
                }
            } else if (attribute->name == "charset") {
                charset = CharsetOfLabel(attribute->value);
                needPragma = false;
            }
        }
        if (m_ended || !needPragma || (*needPragma && !gotPragma) || !charset) {
            return std::nullopt;
        }
        if (*charset == Charset::Utf16Le || *charset == Charset::Utf16Be) {
            return Charset::Utf8;
        }
        if (*charset == Charset::XUserDefined) {
            return Charset::Windows1252;
        }
        return charset;
    }

    bool atEnd()
    {
        if (m_at >= m_bytes.size()) {
            m_ended = true;
        }
        return m_ended;
    }

    // One attribute of a tag, names and values with A-Z lowered; nothing at the tag's end or the bytes'.
    std::optional<Attribute> nextAttribute()
    {
        while (!atEnd() && (isAsciiWhitespace(m_bytes[m_at]) || m_bytes[m_at] == '/')) {
            ++m_at;
        }
        if (m_ended || m_bytes[m_at] == '>') {
            return std::nullopt;
        }
        Attribute attribute;
        for (;; ++m_at) {
            if (atEnd()) {
                return std::nullopt;
            }
            const char c = m_bytes[m_at];
            if (c == '=' && !attribute.name.empty()) {
                ++m_at;
                return withValue(std::move(attribute));
            }
            if (isAsciiWhitespace(c)) {
                break;
            }
            if (c == '/' || c == '>') {
                return attribute;
            }
            attribute.name += lowerAscii(c);
        }
        while (!atEnd() && isAsciiWhitespace(m_bytes[m_at])) {
            ++m_at;
        }
        if (m_ended) {
            return std::nullopt;
        }
        if (m_bytes[m_at] != '=') {
            return attribute;
        }
        ++m_at;
        return withValue(std::move(attribute));
    }

    std::optional<Attribute> withValue(Attribute attribute)
    {
        while (!atEnd() && isAsciiWhitespace(m_bytes[m_at])) {
            ++m_at;
        }
        if (m_ended) {
            return std::nullopt;
        }
        const char first = m_bytes[m_at];
        if (first == '"' || first == '\'') {
            for (++m_at; !atEnd(); ++m_at) {
                if (m_bytes[m_at] == first) {
                    ++m_at;
                    return attribute;
                }
                attribute.value += lowerAscii(m_bytes[m_at]);
            }
            return std::nullopt;
        }
        if (first == '>') {
            return attribute;
        }
        for (; !atEnd(); ++m_at) {
            const char c = m_bytes[m_at];
            if (isAsciiWhitespace(c) || c == '>') {
                return attribute;
            }
            attribute.value += lowerAscii(c);
        }
        return std::nullopt;
    }

    // The charset in a content attribute ("text/html; charset=big5"), as the HTML Standard extracts it.
    static std::optional<Charset> charsetInContent(std::string_view content)
    {
        size_t at = 0;
        for (;;) {
            const size_t found = content.find("charset", at);
            if (found == std::string_view::npos) {
                return std::nullopt;
            }
            at = found + 7;
            while (at < content.size() && isAsciiWhitespace(content[at])) {
                ++at;
            }
            if (at < content.size() && content[at] == '=') {
                break;
            }
        }
        ++at;
        while (at < content.size() && isAsciiWhitespace(content[at])) {
            ++at;
        }
        if (at >= content.size()) {
            return std::nullopt;
        }
        const char first = content[at];
        if (first == '"' || first == '\'') {
            const size_t close = content.find(first, at + 1);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            return CharsetOfLabel(content.substr(at + 1, close - at - 1));
        }
        const size_t end = content.find_first_of("\t\n\f\r ;", at);
        return CharsetOfLabel(content.substr(at, end == std::string_view::npos ? end : end - at));
    }

    std::string_view m_bytes;
    size_t m_at = 0;
    bool m_ended = false;
};

} // namespace

std::optional<ByteOrderMark> SniffByteOrderMark(std::string_view body)
{
    if (body.substr(0, 3) == "\xEF\xBB\xBF") {
        return ByteOrderMark{Charset::Utf8, 3};
    }
    if (body.substr(0, 2) == "\xFE\xFF") {
        return ByteOrderMark{Charset::Utf16Be, 2};
    }
    if (body.substr(0, 2) == "\xFF\xFE") {
        return ByteOrderMark{Charset::Utf16Le, 2};
    }
    return std::nullopt;
}

std::optional<std::string> ContentTypeCharsetLabel(std::string_view contentType)
{
    size_t at = contentType.find(';');
    while (at != std::string_view::npos && at < contentType.size()) {
        ++at;
        while (at < contentType.size() && isHttpWhitespace(contentType[at])) {
            ++at;
        }
        const size_t nameEnd = contentType.find_first_of(";=", at);
        const std::string_view name
            = contentType.substr(at, nameEnd == std::string_view::npos ? nameEnd : nameEnd - at);
        if (nameEnd == std::string_view::npos) {
            return std::nullopt;
        }
        at = nameEnd;
        if (contentType[at] == ';') {
            continue;
        }
        ++at;
        std::string value;
        if (at < contentType.size() && contentType[at] == '"') {
            ++at;
            value = quotedValue(contentType, at);
            at = contentType.find(';', at);
        } else {
            const size_t valueEnd = contentType.find(';', at);
            value = std::string(trimHttpWhitespace(
                contentType.substr(at, valueEnd == std::string_view::npos ? valueEnd : valueEnd - at)));
            at = valueEnd;
        }
        if (equalsIgnoringAsciiCase(name, "charset") && !value.empty()) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<Charset> ContentTypeCharset(std::string_view contentType)
{
    const std::optional<std::string> label = ContentTypeCharsetLabel(contentType);
    return label ? CharsetOfLabel(*label) : std::nullopt;
}

bool IsHtmlContentType(std::string_view contentType)
{
    const std::string_view essence = trimHttpWhitespace(contentType.substr(0, contentType.find(';')));
    return equalsIgnoringAsciiCase(essence, "text/html") || equalsIgnoringAsciiCase(essence, "application/xhtml+xml");
}

std::string ContentTypeOfHeaderBlock(std::string_view headerLines)
{
    constexpr std::string_view kName = "content-type";
    std::string_view value;
    while (!headerLines.empty()) {
        const size_t lineEnd = headerLines.find('\n');
        std::string_view line = headerLines.substr(0, lineEnd);
        headerLines.remove_prefix(lineEnd == std::string_view::npos ? headerLines.size() : lineEnd + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos && equalsIgnoringAsciiCase(line.substr(0, colon), kName)) {
            value = trimHttpWhitespace(line.substr(colon + 1));
        }
    }
    return std::string(value);
}

std::optional<Charset> PrescanMetaCharset(std::string_view body)
{
    return MetaPrescan(body).run();
}
