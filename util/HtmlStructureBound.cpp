// "<p>", 64 different <b> tags of 63 attributes each, then "<p>x" repeated took 25 s and 4.4 GB for
// 40 KB (every block cloned all 64 with their attributes), 8 tags of 16 attributes 4 s and 430 MB;
// the same tags before <select>, foster-parented table text or a <div> per block did the same.
// "<isindex>" repeated made 180 times its size in nodes; comments made the scan quadratic
// ("<!---->" repeated: minutes for 1 MiB), as each searched to the end of the text for "--!>".
// Measured on gumbo 0.10.1 (release build): "<b c=N><p>x" repeated took 4.4 s and 480 MB for
// 16 KB, 12.5 s and 1.8 GB for 32 KB (every block reopens all earlier formatting elements); 256 KB
// of "<div>" 4-5 s (scope checks walk the whole stack); one tag with many distinct attributes,
// nested <ul><li>, <pre> or <details> 6-34 s per MB. Chromium bounds the same costs by capping
// the tree depth and the repeats of equal formatting elements.

#include "util/HtmlStructureBound.h"

#include "util/HtmlOpenElements.h"
#include "util/HtmlTagScanner.h"

#include <algorithm>
#include <unordered_set>

using namespace std::string_view_literals;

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
    const size_t treeBudget = kTreeBytesPerInputByte * html.size() + kTreeBytes;
    const size_t stepBudget = kStepsPerInputByte * html.size() + kSteps;
    while (scanner.next(token)) {
        if (open.work().treeBytes > treeBudget || open.work().steps > stepBudget) {
            return false;
        }
        switch (token.kind) {
        case HtmlToken::Kind::Text:
            open.text(token.source);
            break;
        case HtmlToken::Kind::StartTag: {
            if (token.attributeCount > kTagAttributes) {
                return false;
            }
            if (token.cutOff) {
                return true;
            }
            if (token.name == "html"sv || token.name == "body"sv) {
                documentAttributes += token.attributeCount;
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
            if (token.attributeCount > kTagAttributes) {
                return false;
            }
            open.endTag(token);
            break;
        case HtmlToken::Kind::Comment:
            open.comment(token.source);
            break;
        case HtmlToken::Kind::Doctype:
            break;
        }
    }
    return open.work().treeBytes <= treeBudget && open.work().steps <= stepBudget;
}

// Text that puts the parser in the body for good: a later <frameset> can no longer replace it.
// Character references are left out, as they may stand for white space.
bool settlesBody(std::string_view text)
{
    if (text.find('&') != std::string_view::npos) {
        return false;
    }
    return std::any_of(text.begin(), text.end(), [](char c) {
        return c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\0';
    });
}

// Elements that a part may reopen where the previous one left them: blocks and spans whose start
// tag, given the same elements above it, builds the same element again.
bool isReopenable(const HtmlToken& tag)
{
    static const std::unordered_set<std::string_view> kReopenable
        = {"div",  "p",          "ul",      "ol",      "li",     "dl",         "dd",
           "dt",   "section",    "article", "aside",   "header", "footer",     "nav",
           "main", "blockquote", "center",  "address", "figure", "figcaption", "span"};
    return kReopenable.count(tag.name) > 0 && !hasAttributeNamed(tag, "hidden");
}

// Writes the bounded text: every element it opens is closed by an explicit end tag where the
// model closes it, so the parser's tree follows the model's. Where the parser's state is that of
// a fresh document after <body> and the open elements' start tags, the text is cut into parts.
class BoundedWriter
{
public:
    explicit BoundedWriter(std::string_view html)
        : m_scanner(html)
        , m_treeBudget(kTreeBytesPerInputByte * html.size() + kTreeBytes)
    {
        m_out.text.reserve(html.size());
    }

    BoundedHtml run()
    {
        write();
        if (m_cutsRefused) {
            m_out.cuts.clear();
        }
        return std::move(m_out);
    }

private:
    void write()
    {
        HtmlToken token;
        bool first = true;
        while (m_scanner.next(token)) {
            switch (token.kind) {
            case HtmlToken::Kind::Text:
                m_open.text(token.source);
                m_bodySettled = m_bodySettled || (!m_open.inTemplate() && settlesBody(token.source));
                appendEscaped(token.source);
                break;
            case HtmlToken::Kind::StartTag:
                if (token.cutOff || !startTag(token)) {
                    return;
                }
                break;
            case HtmlToken::Kind::EndTag:
                if (token.cutOff) {
                    return;
                }
                if (token.name == "form"sv && !m_open.inForeignContent() && !m_open.inTemplate()) {
                    m_formPointer = false;
                }
                m_open.endTag(token);
                closeElements();
                break;
            case HtmlToken::Kind::Doctype:
                if (first) {
                    m_doctype = token.source; // it decides the quirks mode
                    m_out.text += m_doctype;
                }
                break;
            case HtmlToken::Kind::Comment:
                break;
            }
            if (token.kind == HtmlToken::Kind::StartTag || token.kind == HtmlToken::Kind::EndTag) {
                cutIfDue(); // after a tag, so that no text run or character reference is split
            }
            first = false;
        }
    }

    // Each part is at least four times as long as what it is parsed after, so that the parser reads
    // at most a quarter more than the text.
    void cutIfDue()
    {
        const size_t reopenSize = m_doctype.size() + 6 + m_reopenTagBytes;
        if (m_out.text.size() - m_partStart < kPartBytes + 4 * reopenSize || !m_bodySettled || m_formPointer
            || m_unreopenable > 0 || m_open.formattingCount() > 0) {
            return;
        }
        BoundedHtml::Cut cut{m_out.text.size(), m_doctype + "<body>", m_open.depth()};
        for (size_t i = m_open.depth(); i > 0; --i) {
            cut.reopen += '<' + m_open.nameFromTop(i - 1) + '>';
        }
        m_partStart = cut.offset;
        m_partStartTreeBytes = m_open.work().treeBytes;
        m_out.cuts.push_back(std::move(cut));
    }

    static bool opensElement(const std::string& name)
    {
        static const std::unordered_set<std::string_view> kNeverOpen
            = {"area",     "base",     "basefont", "bgsound", "br",       "col",      "embed",  "frame",  "hr",
               "image",    "img",      "input",    "keygen",  "link",     "meta",     "param",  "source", "track",
               "wbr",      "menuitem", "isindex",  "html",    "head",     "body",     "script", "style",  "title",
               "textarea", "xmp",      "iframe",   "noembed", "noframes", "plaintext"};
        return kNeverOpen.count(name) == 0;
    }

    // Tags that make no node (merged into the document's) or whose content the scanner must skip.
    static bool keptOverBudget(const std::string& name)
    {
        static const std::unordered_set<std::string_view> kKept
            = {"html",     "head", "body",   "script",  "style",    "title",
               "textarea", "xmp",  "iframe", "noembed", "noframes", "plaintext"};
        return kKept.count(name) > 0;
    }

    static std::string emittedName(const std::string& name)
    {
        return HtmlOpenElements::isFormattingName(name) ? "span" : name;
    }

    // False after <plaintext>, which ends the text.
    bool startTag(const HtmlToken& token)
    {
        if ((token.name == "html"sv || token.name == "body"sv) && hasAttributeNamed(token, "hidden")) {
            m_cutsRefused = true; // the whole body's text is then read another way
        }
        if (token.name == "frameset"sv && !m_bodySettled) {
            m_cutsRefused = true; // it may yet replace the body
        }
        if (token.name == "form"sv && !m_open.inForeignContent() && !m_open.inTemplate()) {
            m_formPointer = true; // later <form> tags are ignored until </form>
        }
        if (m_open.depth() >= kDepth && opensElement(token.name)) {
            return true; // left out: deeper than the limit
        }
        if (m_open.work().treeBytes - m_partStartTreeBytes > m_treeBudget && !keptOverBudget(token.name)) {
            return true; // left out: the tree of a part that cannot be cut is as large as allowed
        }
        if (token.name == "isindex"sv && !m_open.inForeignContent() && !m_open.inTemplate()) {
            m_bodySettled = true; // its prompt is text in the body
        }
        if (HtmlOpenElements::isFormattingName(token.name) && !m_open.inForeignContent()
            && !hasAttributeNamed(token, "hidden")) {
            return true; // an inline element without attributes adds nothing to the rendered text
        }
        const HtmlOpenElements::StartResult result = m_open.startTag(token);
        closeElements();
        if (result.opens) {
            m_reopenable.push_back(isReopenable(token));
            m_unreopenable += !m_reopenable.back();
            m_reopenTagBytes += token.name.size() + 2;
        }
        if (result.plainText) {
            appendPreformatted(m_scanner.skipRest());
            return false;
        }
        if (result.rawText) {
            const std::string_view content = m_scanner.skipRawText(token.name);
            if (token.name == "xmp"sv) {
                appendPreformatted(content);
            } else {
                appendStartTag(token);
                m_out.text += "</" + token.name + ">"; // not rendered: its content can go
            }
            return true;
        }
        appendStartTag(token);
        if (token.selfClosing && !result.opens && opensElement(token.name)) {
            m_out.text += "</" + token.name + ">";
        }
        return true;
    }

    void appendStartTag(const HtmlToken& token)
    {
        static const char* const kReadAttributes[] = {"hidden", "type", "open", "controls", "prompt"};
        m_out.text += '<';
        m_out.text += emittedName(token.name);
        for (const char* wanted : kReadAttributes) {
            const auto attribute
                = std::find_if(token.attributes.begin(), token.attributes.end(),
                               [wanted](const HtmlAttribute& a) { return sameNoCase(a.name, wanted); });
            if (attribute == token.attributes.end()) {
                continue;
            }
            m_out.text += ' ';
            m_out.text += wanted;
            m_out.text += "=\"";
            for (char c : attribute->value) {
                if (c == '"') {
                    m_out.text += "&quot;";
                } else {
                    m_out.text += c;
                }
            }
            m_out.text += '"';
        }
        m_out.text += '>';
    }

    void closeElements()
    {
        for (const std::string& name : m_open.lastClosed()) {
            m_out.text += "</" + emittedName(name) + ">";
            if (!m_reopenable.empty()) {
                m_unreopenable -= !m_reopenable.back();
                m_reopenable.pop_back();
                m_reopenTagBytes -= name.size() + 2;
            }
        }
    }

    void appendEscaped(std::string_view text)
    {
        for (char c : text) {
            if (c == '<') {
                m_out.text += "&lt;";
            } else {
                m_out.text += c;
            }
        }
    }

    // Text shown as it stands, in a <pre> (whose first line break the parser drops).
    void appendPreformatted(std::string_view text)
    {
        m_out.text += "<pre>\n";
        for (char c : text) {
            if (c == '<') {
                m_out.text += "&lt;";
            } else if (c == '&') {
                m_out.text += "&amp;";
            } else {
                m_out.text += c;
            }
        }
        m_out.text += "</pre>";
    }

    HtmlTagScanner m_scanner;
    size_t m_treeBudget;
    size_t m_partStartTreeBytes = 0;
    HtmlOpenElements m_open{true};
    BoundedHtml m_out;
    std::string m_doctype;
    size_t m_partStart = 0;
    bool m_bodySettled = false;
    bool m_formPointer = false;
    bool m_cutsRefused = false;
    std::vector<bool> m_reopenable; // for each open element
    size_t m_unreopenable = 0;
    size_t m_reopenTagBytes = 0; // the open elements' start tags
};

} // namespace

std::optional<BoundedHtml> BoundHtmlStructure(std::string_view utf8)
{
    if (withinBounds(utf8)) {
        return std::nullopt;
    }
    return BoundedWriter(utf8).run();
}

BoundedHtml RewriteHtmlStructure(std::string_view utf8)
{
    return BoundedWriter(utf8).run();
}

std::string TextRunsOf(std::string_view html)
{
    HtmlTagScanner scanner(html);
    HtmlToken token;
    std::string text;
    while (scanner.next(token)) {
        if (token.kind == HtmlToken::Kind::Text) {
            text += token.source;
        }
    }
    return text;
}
