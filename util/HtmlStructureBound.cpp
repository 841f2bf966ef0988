// Measured on gumbo 0.10.1 (release build): "<b c=N><p>x" repeated took 4.4 s and 480 MB for
// 16 KB, 12.5 s and 1.8 GB for 32 KB (every block reopens all earlier formatting elements); 256 KB
// of "<div>" 4-5 s (scope checks walk the whole stack); one tag with many distinct attributes,
// nested <ul><li>, <pre> or <details> 6-34 s per MB. Chromium bounds the same costs by capping
// the tree depth and the repeats of equal formatting elements.

#include "util/HtmlStructureBound.h"

#include "util/HtmlOpenElements.h"
#include "util/HtmlTagScanner.h"

#include <algorithm>

namespace {

using namespace HtmlStructureLimits;

bool sameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (c != b[i]) {
            return false;
        }
    }
    return true;
}

bool hasAttributeNamed(const HtmlToken& tag, std::string_view name)
{
    return std::any_of(tag.attributes.begin(), tag.attributes.end(),
                       [name](const HtmlAttribute& attribute) { return sameNoCase(attribute.name, name); });
}

bool withinBounds(std::string_view html)
{
    HtmlTagScanner scanner(html);
    HtmlOpenElements open(false);
    HtmlToken token;
    size_t documentAttributes = 0;
    while (scanner.next(token)) {
        switch (token.kind) {
        case HtmlToken::Kind::Text:
            open.text();
            break;
        case HtmlToken::Kind::StartTag: {
            if (token.attributes.size() > kTagAttributes) {
                return false;
            }
            if (token.cutOff) {
                return true;
            }
            if (token.name == "html" || token.name == "body") {
                documentAttributes += token.attributes.size();
                if (documentAttributes > kDocumentAttributes) {
                    return false;
                }
            }
            const HtmlOpenElements::StartResult result = open.startTag(token);
            if (result.plainText) {
                return true;
            }
            if (result.rawText) {
                scanner.skipRawText(token.name);
            }
            if (open.depth() > kDepth || open.formattingCount() > kFormatting) {
                return false;
            }
            break;
        }
        case HtmlToken::Kind::EndTag:
            if (token.attributes.size() > kTagAttributes) {
                return false;
            }
            open.endTag(token);
            break;
        case HtmlToken::Kind::Doctype:
        case HtmlToken::Kind::Comment:
            break;
        }
    }
    return true;
}

// Writes the bounded text: every element it opens is closed by an explicit end tag where the
// model closes it, so the parser's tree follows the model's.
class BoundedWriter
{
public:
    explicit BoundedWriter(std::string_view html)
        : m_scanner(html)
    {
        m_out.reserve(html.size());
    }

    std::string run()
    {
        HtmlToken token;
        bool first = true;
        while (m_scanner.next(token)) {
            switch (token.kind) {
            case HtmlToken::Kind::Text:
                m_open.text();
                appendEscaped(token.source);
                break;
            case HtmlToken::Kind::StartTag:
                if (token.cutOff || !startTag(token)) {
                    return std::move(m_out);
                }
                break;
            case HtmlToken::Kind::EndTag:
                if (token.cutOff) {
                    return std::move(m_out);
                }
                m_open.endTag(token);
                closeElements();
                break;
            case HtmlToken::Kind::Doctype:
                if (first) {
                    m_out += token.source; // it decides the quirks mode
                }
                break;
            case HtmlToken::Kind::Comment:
                break;
            }
            first = false;
        }
        return std::move(m_out);
    }

private:
    static bool opensElement(const std::string& name)
    {
        static const char* const kNeverOpen[]
            = {"area",     "base",     "basefont", "bgsound", "br",       "col",      "embed",  "frame",  "hr",
               "image",    "img",      "input",    "keygen",  "link",     "meta",     "param",  "source", "track",
               "wbr",      "menuitem", "isindex",  "html",    "head",     "body",     "script", "style",  "title",
               "textarea", "xmp",      "iframe",   "noembed", "noframes", "plaintext"};
        return std::none_of(std::begin(kNeverOpen), std::end(kNeverOpen),
                            [&name](const char* never) { return name == never; });
    }

    static std::string emittedName(const std::string& name)
    {
        return HtmlOpenElements::isFormattingName(name) ? "span" : name;
    }

    // False after <plaintext>, which ends the text.
    bool startTag(const HtmlToken& token)
    {
        if (m_open.depth() >= kDepth && opensElement(token.name)) {
            return true; // left out: deeper than the limit
        }
        if (HtmlOpenElements::isFormattingName(token.name) && !m_open.inForeignContent()
            && !hasAttributeNamed(token, "hidden")) {
            return true; // an inline element without attributes adds nothing to the rendered text
        }
        const HtmlOpenElements::StartResult result = m_open.startTag(token);
        closeElements();
        if (result.plainText) {
            appendPreformatted(m_scanner.skipRest());
            return false;
        }
        if (result.rawText) {
            const std::string_view content = m_scanner.skipRawText(token.name);
            if (token.name == "xmp") {
                appendPreformatted(content);
            } else {
                appendStartTag(token);
                m_out += "</" + token.name + ">"; // not rendered: its content can go
            }
            return true;
        }
        appendStartTag(token);
        if (token.selfClosing && !result.opens && opensElement(token.name)) {
            m_out += "</" + token.name + ">";
        }
        return true;
    }

    void appendStartTag(const HtmlToken& token)
    {
        static const char* const kReadAttributes[] = {"hidden", "type", "open", "controls"};
        m_out += '<';
        m_out += emittedName(token.name);
        for (const char* wanted : kReadAttributes) {
            const auto attribute
                = std::find_if(token.attributes.begin(), token.attributes.end(),
                               [wanted](const HtmlAttribute& a) { return sameNoCase(a.name, wanted); });
            if (attribute == token.attributes.end()) {
                continue;
            }
            m_out += ' ';
            m_out += wanted;
            m_out += "=\"";
            for (char c : attribute->value) {
                if (c == '"') {
                    m_out += "&quot;";
                } else {
                    m_out += c;
                }
            }
            m_out += '"';
        }
        m_out += '>';
    }

    void closeElements()
    {
        for (const std::string& name : m_open.lastClosed()) {
            m_out += "</" + emittedName(name) + ">";
        }
    }

    void appendEscaped(std::string_view text)
    {
        for (char c : text) {
            if (c == '<') {
                m_out += "&lt;";
            } else {
                m_out += c;
            }
        }
    }

    // Text shown as it stands, in a <pre> (whose first line break the parser drops).
    void appendPreformatted(std::string_view text)
    {
        m_out += "<pre>\n";
        for (char c : text) {
            if (c == '<') {
                m_out += "&lt;";
            } else if (c == '&') {
                m_out += "&amp;";
            } else {
                m_out += c;
            }
        }
        m_out += "</pre>";
    }

    HtmlTagScanner m_scanner;
    HtmlOpenElements m_open{true};
    std::string m_out;
};

} // namespace

std::optional<std::string> BoundHtmlStructure(std::string_view utf8)
{
    if (withinBounds(utf8)) {
        return std::nullopt;
    }
    return BoundedWriter(utf8).run();
}
