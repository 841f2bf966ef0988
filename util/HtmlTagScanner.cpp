// Tokenizes HTML far enough to see its tag structure: the tree-depth bound in front of gumbo needs
// the same tags the parser will see, and reading them costs one pass over the text.

#include "util/HtmlTagScanner.h"

namespace {

// Takes plain char and compares ranges, so the answer doesn't depend on the locale, and a byte of
// a multi-byte character is never a letter.
bool isAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Only A-Z change. The bytes of a multi-byte UTF-8 character pass through as they are, so a tag
// name with such bytes stays valid.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Only the text side is lowered, so `prefix` must be in lower case already. `pos` may equal
// text.size() but not exceed it: the subtraction is unsigned and would wrap.
bool startsWithNoCase(std::string_view text, size_t pos, std::string_view prefix)
{
    if (text.size() - pos < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (lowerAscii(text[pos + i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// The sizes are compared first, which turns the prefix test into a whole-name match: "TYPE" is
// kept, "typeface" is not.
bool isAlwaysKept(std::string_view name)
{
    for (std::string_view kept : HtmlTagScanner::kAlwaysKeptAttributes) {
        if (name.size() == kept.size() && startsWithNoCase(name, 0, kept)) {
            return true;
        }
    }
    return false;
}

size_t findOr(std::string_view text, std::string_view what, size_t from, size_t otherwise)
{
    const size_t found = text.find(what, from);
    return found == std::string_view::npos ? otherwise : found;
}

} // namespace

bool HtmlTagScanner::next(HtmlToken& token)
{
    // The loop goes round again only for "</>", which yields no token; the other branches return
    // one.
    while (m_pos < m_html.size()) {
        const size_t start = m_pos;
        if (m_html[start] != '<') {
            m_pos = findOr(m_html, "<", start, m_html.size());
            token.kind = HtmlToken::Kind::Text;
            token.source = m_html.substr(start, m_pos - start);
            return true;
        }
        // '\0' stands for the end of the text and matches none of the branches below, so a lone
        // '<' at the very end comes out as text.
        const char after = start + 1 < m_html.size() ? m_html[start + 1] : '\0';
        if (isAsciiAlpha(after)) {
            readTag(token, start, false);
            return true;
        }
        if (after == '/') {
            const char first = start + 2 < m_html.size() ? m_html[start + 2] : '\0';
            if (isAsciiAlpha(first)) {
                readTag(token, start, true);
                return true;
            }
            if (first == '>') {
                m_pos = start + 3; // "</>" is dropped
                continue;
            }
            // The text ends right after "</": both characters are text, not an unfinished tag.
            if (start + 2 >= m_html.size()) {
                m_pos = m_html.size();
                token.kind = HtmlToken::Kind::Text;
                token.source = m_html.substr(start);
                return true;
            }
            // A bogus comment up to the next '>'.
            m_pos = findOr(m_html, ">", start, m_html.size() - 1) + 1;
            token.kind = HtmlToken::Kind::Comment;
            token.source = m_html.substr(start, m_pos - start);
            return true;
        }
        if (after == '!' || after == '?') {
            readMarkupDeclaration(token, start);
            return true;
        }
        // A '<' that opens nothing is text.
        m_pos = findOr(m_html, "<", start + 1, m_html.size());
        // The search began one past this '<', or it would find the same one and not advance. Text
        // may therefore come in several tokens in a row: "a < b" gives "a " and then "< b".
        token.kind = HtmlToken::Kind::Text;
        token.source = m_html.substr(start, m_pos - start);
        return true;
    }
    return false;
}

// Fills a token the caller may reuse, so every field a tag has is reset first. `start` is at the
// '<', and the name's first character is known to be a letter.
void HtmlTagScanner::readTag(HtmlToken& token, size_t start, bool endTag)
{
    size_t pos = start + (endTag ? 2 : 1);
    token.kind = endTag ? HtmlToken::Kind::EndTag : HtmlToken::Kind::StartTag;
    token.name.clear();
    token.attributes.clear();
    token.attributeCount = 0;
    token.selfClosing = false;
    token.cutOff = false;
    // A '<' does not end a name: "<a<b>" is one tag named "a<b".
    while (pos < m_html.size() && !isHtmlSpace(m_html[pos]) && m_html[pos] != '/' && m_html[pos] != '>') {
        token.name += lowerAscii(m_html[pos]);
        ++pos;
    }
    // On a cut-off tag `pos` can stop in the middle, at an unclosed quote for instance. Moving
    // m_pos to the end makes the token's source cover the whole rest, and the following next()
    // returns false.
    token.cutOff = !readAttributes(token, pos);
    m_pos = token.cutOff ? m_html.size() : pos;
    token.source = m_html.substr(start, m_pos - start);
}

// Reads up to and past the tag's '>'; false when the text ends first.
bool HtmlTagScanner::readAttributes(HtmlToken& token, size_t& pos)
{
    const size_t size = m_html.size();
    while (true) {
        while (pos < size && (isHtmlSpace(m_html[pos]) || m_html[pos] == '/')) {
            // Only a '/' directly before '>' closes the tag itself. In "<br / >" the slash is
            // skipped like a space and selfClosing stays false.
            if (m_html[pos] == '/' && pos + 1 < size && m_html[pos + 1] == '>') {
                token.selfClosing = true;
                pos += 2;
                return true;
            }
            ++pos;
        }
        if (pos >= size) {
            return false;
        }
        if (m_html[pos] == '>') {
            ++pos;
            return true;
        }
        const size_t nameStart = pos++; // a first '=' belongs to the name
        while (pos < size && !isHtmlSpace(m_html[pos]) && m_html[pos] != '/' && m_html[pos] != '>'
               && m_html[pos] != '=') {
            ++pos;
        }
        HtmlAttribute attribute{m_html.substr(nameStart, pos - nameStart), {}};
        // Looks past spaces for a '=' without moving `pos`: "a = b" is one attribute with a value,
        // while in "a b" the first has none and reading goes on after its name.
        size_t afterName = pos;
        while (afterName < size && isHtmlSpace(m_html[afterName])) {
            ++afterName;
        }
        if (afterName < size && m_html[afterName] == '=') {
            pos = afterName + 1;
            while (pos < size && isHtmlSpace(m_html[pos])) {
                ++pos;
            }
            if (pos < size && (m_html[pos] == '"' || m_html[pos] == '\'')) {
                const size_t close = m_html.find(m_html[pos], pos + 1);
                // Without the closing quote the value would take in the rest of the text, '>'
                // included, so the tag counts as cut off.
                if (close == std::string_view::npos) {
                    return false;
                }
                attribute.value = m_html.substr(pos + 1, close - pos - 1);
                pos = close + 1;
            } else {
                // A '/' belongs to an unquoted value: "<a href=x/>" has the value "x/" and is not
                // self-closing.
                const size_t valueStart = pos;
                while (pos < size && !isHtmlSpace(m_html[pos]) && m_html[pos] != '>') {
                    ++pos;
                }
                attribute.value = m_html.substr(valueStart, pos - valueStart);
            }
        }
        // Counted before the filter, so the count can be larger than attributes.size(). Repeated
        // names count each time.
        ++token.attributeCount;
        if (token.attributes.size() < kKeptAttributes || isAlwaysKept(attribute.name)) {
            token.attributes.push_back(attribute);
        }
    }
}

void HtmlTagScanner::readMarkupDeclaration(HtmlToken& token, size_t start)
{
    const size_t size = m_html.size();
    token.kind = HtmlToken::Kind::Comment;
    if (m_html.compare(start, 4, "<!--") == 0) {
        size_t end;
        // "<!-->" and "<!--->" are complete comments. Their closing dashes overlap the opening
        // ones, so a search from start + 4 would miss them and run on to a later "-->".
        if (m_html.compare(start + 4, 1, ">") == 0) {
            end = start + 5;
        } else if (m_html.compare(start + 4, 2, "->") == 0) {
            end = start + 6;
        } else {
            end = findCommentEnd(start + 4);
        }
        m_pos = end;
    } else {
        if (startsWithNoCase(m_html, start + 2, "doctype")) {
            token.kind = HtmlToken::Kind::Doctype;
        }
        // With no '>' the fallback size - 1 plus 1 is exactly the end of the text: "<!x" has size
        // 3, so m_pos becomes 2 + 1 = 3.
        m_pos = findOr(m_html, ">", start, size - 1) + 1;
    }
    token.source = m_html.substr(start, m_pos - start);
}

// Past the first "-->" or "--!>" from pos, or the end of the text. One pass: a search for each
// closing form on its own would run to the end of the text for every comment that has only the
// other one.
size_t HtmlTagScanner::findCommentEnd(size_t pos) const
{
    const size_t size = m_html.size();
    // Moves on by one character, not two, so that overlapping dashes are seen: in "--->" the pair
    // at 0 is followed by '-', the pair at 1 by '>', and the result is 4.
    for (size_t dashes = m_html.find("--", pos); dashes != std::string_view::npos;
         dashes = m_html.find("--", dashes + 1)) {
        if (dashes + 2 < size && m_html[dashes + 2] == '>') {
            return dashes + 3;
        }
        if (dashes + 3 < size && m_html[dashes + 2] == '!' && m_html[dashes + 3] == '>') {
            return dashes + 4;
        }
    }
    return size;
}

// The name must be followed by a space, '/' or '>', so "</scripts>" does not end a script, nor
// does a name the text breaks off after. The "</" is compared first, which also ensures that pos +
// 2 is within the text.
bool HtmlTagScanner::endTagAt(std::string_view tagName, size_t pos) const
{
    if (m_html.compare(pos, 2, "</") != 0 || !startsWithNoCase(m_html, pos + 2, tagName)) {
        return false;
    }
    const size_t after = pos + 2 + tagName.size();
    return after < m_html.size() && (isHtmlSpace(m_html[after]) || m_html[after] == '/' || m_html[after] == '>');
}

// Returns the position of the "</" itself, or the end of the text when the element is never
// closed.
size_t HtmlTagScanner::findRawTextEnd(std::string_view tagName, size_t from) const
{
    for (size_t pos = m_html.find("</", from); pos != std::string_view::npos; pos = m_html.find("</", pos + 1)) {
        if (endTagAt(tagName, pos)) {
            return pos;
        }
    }
    return m_html.size();
}

// Script text ends at "</script", except inside "<!--" where a nested "<script" opens a part that
// only its own "</script" closes.
size_t HtmlTagScanner::findScriptEnd(size_t from) const
{
    // In "<!--<script></script></script>" the state goes to Escaped, then DoubleEscaped; the first
    // end tag leads back to Escaped and the second is the one returned.
    enum class State { Data, Escaped, DoubleEscaped } state = State::Data;
    for (size_t pos = from; pos < m_html.size(); ++pos) {
        if (m_html[pos] == '-' && state != State::Data && m_html.compare(pos, 3, "-->") == 0) {
            state = State::Data;
            pos += 2;
        } else if (m_html[pos] != '<') {
            continue;
        } else if (state == State::Data && m_html.compare(pos, 4, "<!--") == 0) {
            state = State::Escaped;
            pos += 3;
        } else if (endTagAt("script", pos)) {
            if (state != State::DoubleEscaped) {
                return pos;
            }
            state = State::Escaped;
        } else if (state == State::Escaped && startsWithNoCase(m_html, pos + 1, "script") && pos + 7 < m_html.size()
                   && (isHtmlSpace(m_html[pos + 7]) || m_html[pos + 7] == '/' || m_html[pos + 7] == '>')) {
            state = State::DoubleEscaped;
        }
    }
    return m_html.size();
}

// Must be called right after next() returned the start tag, while m_pos is just past its '>'.
// `tagName` must be in lower case, as HtmlToken::name is: "script" is compared exactly here.
std::string_view HtmlTagScanner::skipRawText(std::string_view tagName)
{
    const size_t start = m_pos;
    m_pos = tagName == "script" ? findScriptEnd(start) : findRawTextEnd(tagName, start);
    return m_html.substr(start, m_pos - start);
}

// Leaves nothing to read: next() returns false from then on.
std::string_view HtmlTagScanner::skipRest()
{
    const size_t start = m_pos;
    m_pos = m_html.size();
    return m_html.substr(start);
}
