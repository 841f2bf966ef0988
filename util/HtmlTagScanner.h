#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits an HTML text into the tags, text runs and comments that an HTML tokenizer finds in it,
// without decoding anything. What the tree builder reads as text after a start tag (script, style,
// textarea …) is read through skipRawText, which the caller asks for.

struct HtmlAttribute
{
    std::string_view name;
    std::string_view value;
};

struct HtmlToken
{
    enum class Kind { Text, StartTag, EndTag, Doctype, Comment };

    Kind kind = Kind::Text;
    std::string_view source; // the token's bytes in the input
    std::string name; // tag name in lower case
    // The first kKeptAttributes attributes, and of the rest those named in kAlwaysKeptAttributes: a
    // tag can hold any number, and only these are ever read.
    std::vector<HtmlAttribute> attributes;
    size_t attributeCount = 0; // all of them
    bool selfClosing = false;
    bool cutOff = false; // the text ended inside the tag: the parser drops it
};

class HtmlTagScanner
{
public:
    static constexpr size_t kKeptAttributes = 65;
    static constexpr std::string_view kAlwaysKeptAttributes[]
        = {"hidden", "type", "open", "controls", "prompt", "color", "face", "size"};

    explicit HtmlTagScanner(std::string_view html)
        : m_html(html)
    { }

    // The next token; false at the end of the text.
    bool next(HtmlToken& token);
    // The raw text after the start tag just read, up to its end tag (which next() reads then).
    std::string_view skipRawText(std::string_view tagName);
    // Everything after <plaintext>.
    std::string_view skipRest();

private:
    void readTag(HtmlToken& token, size_t start, bool endTag);
    bool readAttributes(HtmlToken& token, size_t& pos);
    void readMarkupDeclaration(HtmlToken& token, size_t start);
    size_t findCommentEnd(size_t pos) const;
    size_t findRawTextEnd(std::string_view tagName, size_t from) const;
    size_t findScriptEnd(size_t from) const;
    bool endTagAt(std::string_view tagName, size_t pos) const;

    std::string_view m_html;
    size_t m_pos = 0;
};
