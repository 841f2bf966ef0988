// Follows the HTML tree-construction rules that decide how many elements are open, so that a
// text can be checked (and, when needed, rewritten) before gumbo 0.10.1 parses it: gumbo walks its
// whole stack of open elements for scope checks and reopens every active formatting element after
// each block, without a depth limit, which made nested pages cost time and memory quadratic in
// their size (64 KB of "<b c=N><p>x": 56 s and 7 GB).

#include "util/HtmlOpenElements.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

using namespace std::string_view_literals;

namespace {

// One element name can carry several of these bits, and the tag handlers test bits rather than
// names wherever they can. kButton and kList are kept apart from kScope, so a caller asks for
// button scope with kScope | kButton and for list item scope with kScope | kList.
enum Kind : uint32_t {
    kVoid = 1u << 0,
    kSpecial = 1u << 1,
    kScope = 1u << 2, // bounds every element scope
    kButton = 1u << 3, // bounds the button scope too
    kList = 1u << 4, // bounds the list item scope too
    kTableScope = 1u << 5, // bounds the table scope
    kFormatting = 1u << 6,
    kClosesP = 1u << 7,
    kRawText = 1u << 8,
    kBreakout = 1u << 9, // leaves foreign content
    kMarker = 1u << 10, // starts a new part of the active formatting list
    kHeading = 1u << 11,
    kDocument = 1u << 12, // html, head, body: never a second one
    kIntegration = 1u << 13, // foreign element whose content is HTML
    kReconstructs = 1u << 14, // reopens formatting elements before it
    kTablePart = 1u << 15, // end tag closes in table scope
};

// Built once, on the first call, and shared by all instances. The keys are views of string
// literals, so they stay valid. Lookups are exact: a name must be in lower case to be found.
const std::unordered_map<std::string_view, uint32_t>& htmlKinds()
{
    static const std::unordered_map<std::string_view, uint32_t> kinds = [] {
        std::unordered_map<std::string_view, uint32_t> map;
        auto add = [&map](std::initializer_list<std::string_view> names, uint32_t kind) {
            for (std::string_view name : names) {
                // Or-ing lets a name collect bits from several lists. "table" ends up special,
                // bounding both the element and the table scope, closing a p, leaving foreign
                // content and being a table part.
                map[name] |= kind;
            }
        };
        add({"address",    "applet",  "area",   "article", "aside",     "base",     "basefont", "bgsound",
             "blockquote", "body",    "br",     "button",  "caption",   "center",   "col",      "colgroup",
             "dd",         "details", "dir",    "div",     "dl",        "dt",       "embed",    "fieldset",
             "figcaption", "figure",  "footer", "form",    "frame",     "frameset", "h1",       "h2",
             "h3",         "h4",      "h5",     "h6",      "head",      "header",   "hgroup",   "hr",
             "html",       "iframe",  "img",    "input",   "keygen",    "li",       "link",     "listing",
             "main",       "marquee", "menu",   "meta",    "nav",       "noembed",  "noframes", "noscript",
             "object",     "ol",      "p",      "param",   "plaintext", "pre",      "script",   "section",
             "select",     "source",  "style",  "summary", "table",     "tbody",    "td",       "template",
             "textarea",   "tfoot",   "th",     "thead",   "title",     "tr",       "track",    "ul",
             "wbr",        "xmp",     "image",  "isindex", "menuitem",  "dialog",   "search"},
            kSpecial);
        add({"area",  "base",   "basefont", "bgsound", "br",    "col",    "embed", "frame", "hr",       "image",  "img",
             "input", "keygen", "link",     "meta",    "param", "source", "track", "wbr",   "menuitem", "isindex"},
            kVoid);
        add({"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template"}, kScope);
        add({"button"}, kButton);
        add({"ol", "ul"}, kList);
        add({"html", "table", "template"}, kTableScope);
        add({"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"},
            kFormatting);
        add({"address", "article",  "aside",      "blockquote", "center",  "details", "dialog",    "dir",  "div",
             "dl",      "fieldset", "figcaption", "figure",     "footer",  "header",  "hgroup",    "main", "menu",
             "nav",     "ol",       "p",          "section",    "summary", "ul",      "h1",        "h2",   "h3",
             "h4",      "h5",       "h6",         "pre",        "listing", "form",    "plaintext", "xmp",  "table",
             "hr",      "li",       "dd",         "dt",         "search"},
            kClosesP);
        add({"script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes"}, kRawText);
        add({"b",     "big",   "blockquote", "body",   "br",   "center", "code",  "dd", "div",  "dl",   "dt",
             "em",    "embed", "h1",         "h2",     "h3",   "h4",     "h5",    "h6", "head", "hr",   "i",
             "img",   "li",    "listing",    "menu",   "meta", "nobr",   "ol",    "p",  "pre",  "ruby", "s",
             "small", "span",  "strong",     "strike", "sub",  "sup",    "table", "tt", "u",    "ul",   "var"},
            kBreakout);
        add({"applet", "object", "marquee", "td", "th", "caption", "template"}, kMarker);
        add({"h1", "h2", "h3", "h4", "h5", "h6"}, kHeading);
        add({"html", "head", "body"}, kDocument);
        // The default in kindOf reaches only names that are in no list at all, so a name added to
        // another list has to be here as well if it reopens formatting elements.
        add({"a",      "b",     "big", "code",   "em",      "font",   "i",      "nobr",     "s",     "small", "strike",
             "strong", "tt",    "u",   "applet", "marquee", "object", "button", "select",   "input", "xmp",   "area",
             "br",     "embed", "img", "keygen", "wbr",     "image",  "option", "optgroup", "svg",   "math"},
            kReconstructs);
        // td and th are left out: their end tags take the kSpecial path in endTag. startTag
        // therefore names them, and the void col, next to this bit when it drops table parts
        // outside a table.
        add({"tr", "tbody", "thead", "tfoot", "table", "caption", "colgroup"}, kTablePart);
        return map;
    }();
    return kinds;
}

bool isIntegrationPoint(const std::string& name)
{
    // The name alone decides, for SVG and MathML alike. startTag asks only for elements inside
    // foreign content, so an HTML title never gets here.
    return name == "foreignobject"sv || name == "desc"sv || name == "title"sv || name == "mi"sv || name == "mo"sv
        || name == "mn"sv || name == "ms"sv || name == "mtext"sv || name == "annotation-xml"sv;
}

uint64_t mix(std::string_view text)
{
    uint64_t hash = 1469598103934665603ULL;
    for (char c : text) {
        // ASCII capitals are folded first, so that attribute names match in any case.
        hash = (hash ^ static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c)) * 1099511628211ULL;
    }
    return hash;
}

// Equal for equal attribute sets in any order; a repeated name counts once, as the parser keeps
// only the first.
uint64_t attributeDigest(const std::vector<HtmlAttribute>& attributes)
{
    uint64_t digest = 0;
    for (size_t i = 0; i < attributes.size(); ++i) {
        const uint64_t name = mix(attributes[i].name);
        bool repeated = false;
        for (size_t j = 0; j < i && !repeated; ++j) {
            // Comparing with each earlier name is quadratic in the attributes. withinBounds turns
            // away tags above kTagAttributes before they get here, and with formattingAsPlain no
            // digest is taken.
            repeated = mix(attributes[j].name) == name;
        }
        if (!repeated) {
            // Adding the terms makes the order irrelevant, while mixing each name with its own
            // value keeps a="1" b="2" apart from a="2" b="1".
            digest += (name * 31 + 7) ^ (mix(attributes[i].value) * 0x9E3779B97F4A7C15ULL);
        }
    }
    return digest;
}

// gumbo 0.10.1 on a 64-bit system: a node takes 128 bytes and an attribute 104, each with the slot
// that holds it and the rounding of its strings.
constexpr size_t kElementBytes = 160;
// 104 bytes and an 8-byte slot leave 24 for rounding, the same margin as 128 and 8 leave in the
// 160 above.
constexpr size_t kAttributeBytes = 136;
constexpr size_t kIsindexBytes = 8 * kElementBytes + 2 * kAttributeBytes; // form, hr, label, prompt, input, hr
// Steps, each about a nanosecond: one stack entry walked is one.
constexpr size_t kCompareSteps = 8; // one attribute name compared
constexpr size_t kCopySteps = 40; // one attribute copied: three blocks
constexpr size_t kNodeSteps = 60; // one node made and inserted
constexpr size_t kIsindexSteps = 8000; // its prompt is parsed as a text of its own
constexpr size_t kForeignAttributeRenames = 70; // looked up for each attribute of an SVG or MathML tag

bool hasAttribute(const HtmlToken& tag, std::string_view name)
{
    return std::any_of(tag.attributes.begin(), tag.attributes.end(),
                       [name](const HtmlAttribute& attribute) { return mix(attribute.name) == mix(name); });
}

} // namespace

// Answers from the table alone, whatever formattingAsPlain says, so the writer can still pick out
// the names it has to turn into span.
bool HtmlOpenElements::isFormattingName(const std::string& name)
{
    const auto found = htmlKinds().find(name);
    return found != htmlKinds().end() && (found->second & kFormatting);
}

uint32_t HtmlOpenElements::kindOf(const std::string& name) const
{
    const auto& kinds = htmlKinds();
    const auto found = kinds.find(name);
    // A name in no list is an ordinary element: it bounds no scope, closes nothing by itself and
    // reopens formatting elements.
    uint32_t kind = found == kinds.end() ? kReconstructs : found->second;
    if (m_formattingAsPlain && (kind & kFormatting)) {
        // Dropping kFormatting sends these names through the plain push and anyOtherEndTag, so the
        // formatting list holds nothing but markers. They all get kBreakout because they are
        // written as span, which leaves foreign content.
        kind = kReconstructs | kBreakout;
    }
    return kind;
}

bool HtmlOpenElements::inTable() const
{
    // Looks at the whole stack, however many blocks lie between. A template counts because table
    // parts may stand in it without a table.
    return std::any_of(m_stack.begin(), m_stack.end(), [](const Element& open) {
        return !open.foreign && (open.name == "table"sv || open.name == "template"sv);
    });
}

bool HtmlOpenElements::inForeignContent() const
{
    // Only the current node matters. Directly inside an integration point, or below an HTML
    // element opened there, the HTML rules apply again.
    return !m_stack.empty() && m_stack.back().foreign && !(m_stack.back().kind & kIntegration);
}

// The order of the steps matters: charge the tag, settle foreign content, drop ignored tags, close
// what the tag implies, reopen formatting elements, and only then push. Raw text, plaintext and
// void elements never reach the stack, so the caller must act on rawText and plainText by moving
// the scanner past the content itself.
HtmlOpenElements::StartResult HtmlOpenElements::startTag(const HtmlToken& tag)
{
    StartResult result;
    m_closed.clear();
    const std::string& name = tag.name;
    const uint32_t kind = kindOf(name);
    // Comes before every early return, so tags that are then ignored are charged too, and at the
    // stack size they met.
    countStartTag(tag, inForeignContent() || name == "svg"sv || name == "math"sv);
    if (inForeignContent()) {
        const bool breaksOut = (kind & kBreakout)
            || (name == "font"sv
                && (hasAttribute(tag, "color") || hasAttribute(tag, "face") || hasAttribute(tag, "size")));
        if (!breaksOut) {
            if (!tag.selfClosing) {
                // An integration point is made special and a scope bound, so that end tags of the
                // HTML inside it cannot reach past it. Other foreign elements get no bits, and
                // scope searches pass over them.
                const uint32_t foreignKind = isIntegrationPoint(name) ? (kIntegration | kSpecial | kScope) : 0;
                push(name, foreignKind, true, -1);
                result.opens = true;
            }
            return result;
        }
        // Finds how many elements to keep: down to the nearest HTML element or integration point.
        // With div, svg, g open, a <p> brings index from 3 to 1, closes g and svg, and goes on
        // below as an HTML tag.
        size_t index = m_stack.size();
        while (index > 0 && m_stack[index - 1].foreign && !(m_stack[index - 1].kind & kIntegration)) {
            --index;
        }
        result.closed += popTo(index);
    }
    // These are never pushed, so the stack starts empty and depth() does not count them.
    if (kind & kDocument) {
        return result;
    }
    if (((kind & kTablePart) || name == "td"sv || name == "th"sv || name == "col"sv) && name != "table"sv
        && !inTable()) {
        return result; // table parts outside a table are ignored
    }
    // Must precede the heading test below: with h1 and p open, an <h2> first closes the p, which
    // leaves h1 on top to be closed in turn. The button bound keeps the outer p open in
    // <p><button><p>.
    if (kind & kClosesP) {
        result.closed += closeIfInScope("p", kScope | kButton);
    }
    if (name == "li"sv) {
        result.closed += closeListItem(0);
    } else if (name == "dd"sv || name == "dt"sv) {
        result.closed += closeListItem(1);
    } else if ((kind & kHeading) && !m_stack.empty() && (m_stack.back().kind & kHeading)) {
        // Only a heading that is the current node is closed; one with another element open inside
        // it stays.
        result.closed += popTo(m_stack.size() - 1);
    } else if (name == "td"sv || name == "th"sv) {
        const size_t td = closeIfInScope("td", kTableScope);
        // A th is looked for only when no td was closed, so one start tag ends at most one cell.
        result.closed += td ? td : closeIfInScope("th", kTableScope);
    } else if (name == "tr"sv) {
        // An open cell is not a table scope bound, so it is passed over and closed together with
        // its row.
        result.closed += closeIfInScope("tr", kTableScope);
    } else if (name == "tbody"sv || name == "thead"sv || name == "tfoot"sv) {
        for (const char* section : {"tbody", "thead", "tfoot"}) {
            result.closed += closeIfInScope(section, kTableScope);
        }
    } else if (name == "table"sv) {
        // A table directly in a table, with no cell or caption between, ends the outer one. With
        // table and tr open, a <table> closes both; with a td open above them the search stops at
        // once and the tables nest.
        for (size_t i = m_stack.size(); i > 0; --i) {
            const std::string& open = m_stack[i - 1].name;
            if (m_stack[i - 1].foreign || open == "td"sv || open == "th"sv || open == "caption"sv
                || open == "template"sv) {
                break;
            }
            if (open == "table"sv) {
                result.closed += popTo(i - 1);
                break;
            }
        }
    } else if (name == "option"sv || name == "optgroup"sv) {
        // The option goes first because it hides the group: with select, optgroup, option open, an
        // <optgroup> closes two elements, an <option> just one.
        if (!m_stack.empty() && m_stack.back().name == "option"sv) {
            result.closed += popTo(m_stack.size() - 1);
        }
        if (name == "optgroup"sv && !m_stack.empty() && m_stack.back().name == "optgroup"sv) {
            result.closed += popTo(m_stack.size() - 1);
        }
    } else if (name == "select"sv) {
        const size_t closed = closeIfInScope("select", kScope);
        if (closed) {
            result.closed += closed;
            return result; // a select inside a select ends it
        }
    } else if (name == "button"sv) {
        result.closed += closeIfInScope("button", kScope);
    } else if ((name == "a"sv || name == "nobr"sv) && !m_formattingAsPlain) {
        const int open = lastEntryNamed(name);
        if (open >= 0) {
            endFormatting(open);
            // endFormatting can return with the entry still listed, when a scope bound is in the
            // way or its eight rounds are used up. Removing it here ensures that the old link is
            // not reopened inside the new one.
            removeEntry(open);
        }
    }
    // Stands before the raw text and void returns because tags such as <br>, <img> and <xmp>
    // reopen formatting elements too, though they stay off the stack themselves.
    if (kind & kReconstructs) {
        reconstructFormatting();
    }
    if (name == "plaintext"sv) {
        result.plainText = true;
        return result;
    }
    if (kind & kRawText) {
        result.rawText = true;
        return result;
    }
    if (kind & kVoid) {
        return result;
    }
    result.opens = true;
    // Self-closing counts only for svg, math and the elements inside them; a <div/> stays open
    // like a <div>.
    if (name == "svg"sv || name == "math"sv) {
        if (tag.selfClosing) {
            result.opens = false;
        } else {
            push(name, 0, true, -1);
        }
    } else if (kind & kFormatting) {
        // Pushes the element itself, tied by an id to its new entry in the formatting list.
        addFormatting(tag);
    } else {
        push(name, kind, false, -1);
    }
    return result;
}

size_t HtmlOpenElements::endTag(const HtmlToken& tag)
{
    const std::string& name = tag.name;
    m_closed.clear();
    // Its attributes are read and dropped; </p> and </br> without their element make one.
    m_work.steps += m_stack.size() + m_formatting.size() + tag.attributeCount * kCopySteps
        + tag.attributeCount * tag.attributeCount / 2 * kCompareSteps;
    if (name == "p"sv || name == "br"sv) {
        m_work.treeBytes += kElementBytes;
        m_work.steps += kNodeSteps;
    }
    if (inForeignContent()) {
        // When no foreign element has the name, the HTML rules below get their turn and may close
        // foreign elements along the way: in <div><svg></div> the end tag closes both.
        const size_t closed = closeForeign(name);
        if (closed) {
            return closed;
        }
    }
    const uint32_t kind = kindOf(name);
    if (kind & kDocument || name == "br"sv) {
        return 0;
    }
    if (name == "p"sv) {
        return closeIfInScope("p", kScope | kButton);
    }
    if (name == "li"sv) {
        return closeIfInScope("li", kScope | kList);
    }
    if (kind & kFormatting) {
        const int entry = lastEntryNamed(name);
        // With no entry after the last marker, the name is treated like that of any other element.
        return entry >= 0 ? endFormatting(entry) : anyOtherEndTag(name);
    }
    if (kind & kHeading) {
        // The end tag of one heading level closes the nearest open heading of any level, so </h2>
        // ends an open h1, unless a scope bound comes first.
        for (size_t i = m_stack.size(); i > 0; --i) {
            const Element& open = m_stack[i - 1];
            if (!open.foreign && (open.kind & kHeading)) {
                return popTo(i - 1);
            }
            if (open.kind & kScope) {
                return 0;
            }
        }
        return 0;
    }
    if (kind & kTablePart) {
        return closeIfInScope(name, kTableScope);
    }
    if (kind & kSpecial) {
        return closeIfInScope(name, kScope);
    }
    return anyOtherEndTag(name);
}

// Each tag costs its node and its attributes (moved from the token into the node), the tokenizer's
// check for repeated names, the scope checks that walk the stack, and what this tag does besides.
void HtmlOpenElements::countStartTag(const HtmlToken& tag, bool foreign)
{
    // A rewritten tag keeps only the few attributes the rendered text reads.
    const size_t attributes = m_formattingAsPlain ? std::min<size_t>(tag.attributeCount, 5) : tag.attributeCount;
    // The limit of five above matches the five names in the writer's kReadAttributes.
    const size_t tagBytes = m_formattingAsPlain ? std::min<size_t>(tag.source.size(), 256) : tag.source.size();
    m_work.treeBytes += kElementBytes + attributes * kAttributeBytes + tagBytes;
    // The attribute checks soon outweigh the rest: 64 attributes cost 64 * 40 = 2560 steps for
    // copies and 64 * 64 / 2 * 8 = 16384 for comparisons.
    m_work.steps += kNodeSteps + m_stack.size() + m_formatting.size() + attributes * kCopySteps
        + attributes * attributes / 2 * kCompareSteps;
    if (foreign) {
        m_work.steps += attributes * kForeignAttributeRenames * kCompareSteps;
    }
    const std::string& name = tag.name;
    if (name == "html"sv || name == "body"sv) {
        // Uses the total before this tag is added. Two <body> tags of 10 attributes cost nothing
        // here for the first and 10 * 10 * 8 = 800 steps for the second.
        m_work.steps += attributes * m_documentAttributes * kCompareSteps; // merged into the first one
        m_documentAttributes += attributes;
    } else if (name == "isindex"sv) {
        m_work.treeBytes += kIsindexBytes;
        m_work.steps += kIsindexSteps;
    } else if (!m_stack.empty() && !m_stack.back().foreign) {
        // Table parts imply the ones between them and the table: tbody, tr, colgroup.
        const std::string& top = m_stack.back().name;
        const bool section = top == "tbody"sv || top == "thead"sv || top == "tfoot"sv;
        size_t implied = 0;
        if (name == "td"sv || name == "th"sv) {
            // A td directly in a table implies a tbody and a tr, in a section just the tr. These
            // are charged but not pushed, so depth() leaves them out.
            implied = top == "table"sv ? 2 : section ? 1 : 0;
        } else if (name == "tr"sv || name == "col"sv) {
            implied = top == "table"sv ? 1 : 0;
        }
        m_work.treeBytes += implied * kElementBytes;
        m_work.steps += implied * kNodeSteps;
    }
}

void HtmlOpenElements::countClone(const FormattingEntry& entry)
{
    m_work.treeBytes += entry.cloneBytes;
    m_work.steps += kNodeSteps + m_stack.size() + entry.attributeCount * kCopySteps;
}

void HtmlOpenElements::text(std::string_view run)
{
    m_work.treeBytes += kElementBytes + run.size() + 8;
    m_work.steps += kNodeSteps;
    if (!m_formatting.empty() && !m_formatting.back().marker) {
        // Before each character the parser looks for the last formatting element on the stack.
        m_work.steps += run.size() * m_stack.size();
    }
    if (!inForeignContent()) {
        reconstructFormatting();
    }
}

void HtmlOpenElements::comment(std::string_view source)
{
    m_work.treeBytes += kElementBytes + source.size();
    m_work.steps += kNodeSteps;
}

// Each close goes through here, which keeps m_closed, the template count, the entries' open flags
// and the markers in step with the stack. index must not exceed the stack size, or the count wraps
// around.
size_t HtmlOpenElements::popTo(size_t index)
{
    const size_t count = m_stack.size() - index;
    while (m_stack.size() > index) {
        // Taken off the stack before use, as the steps below still need its name, kind and entry.
        const Element closed = std::move(m_stack.back());
        m_stack.pop_back();
        m_openTemplates -= !closed.foreign && closed.name == "template"sv;
        m_closed.push_back(closed.name);
        for (FormattingEntry& entry : m_formatting) {
            if (entry.id == closed.entry) {
                // The entry stays in the list, and that is what makes it reopen. In <p><b>x</p>y
                // the </p> closes b and p, and the text y pushes b again. An element without an
                // entry has -1, which matches none, as ids start at 0.
                entry.open = false;
            }
        }
        if ((closed.kind & kMarker) && !closed.foreign) {
            while (!m_formatting.empty()) {
                // Read before the removal destroys the entry. Everything added since the element
                // was opened goes, its marker last, so formatting begun in a cell does not leak
                // into the next one.
                const bool marker = m_formatting.back().marker;
                removeEntry(m_formatting.back().id);
                if (marker) {
                    break;
                }
            }
        }
    }
    return count;
}

size_t HtmlOpenElements::closeIfInScope(const std::string& name, uint32_t scopeKinds)
{
    for (size_t i = m_stack.size(); i > 0; --i) {
        const Element& open = m_stack[i - 1];
        // The name is tested before the bound, so that elements which bound the scope themselves,
        // such as td, table or button, can still be closed.
        if (!open.foreign && open.name == name) {
            return popTo(i - 1);
        }
        if (open.kind & scopeKinds) {
            return 0;
        }
    }
    return 0;
}

// An li closes the open li, a dd or dt the open dd or dt, unless a block other than address, div
// or p comes first.
size_t HtmlOpenElements::closeListItem(uint32_t itemKind)
{
    for (size_t i = m_stack.size(); i > 0; --i) {
        const Element& open = m_stack[i - 1];
        const bool item = itemKind == 0 ? open.name == "li"sv : (open.name == "dd"sv || open.name == "dt"sv);
        if (item && !open.foreign) {
            return popTo(i - 1);
        }
        // In <ul><li><ul><li> the search from the inner li stops at the inner ul, so the outer li
        // stays open.
        if ((open.kind & kSpecial) && open.name != "address"sv && open.name != "div"sv && open.name != "p"sv) {
            return 0;
        }
    }
    return 0;
}

void HtmlOpenElements::push(const std::string& name, uint32_t kind, bool foreign, int entry)
{
    m_stack.push_back({name, kind, foreign, entry});
    m_openTemplates += !foreign && name == "template"sv;
    if ((kind & kMarker) && !foreign) {
        // The marker shuts off the entries before it: searches and reopening stop there until
        // popTo closes this element.
        m_formatting.push_back({true, {}, 0, m_nextEntryId++, false, 0, 0});
    }
}

void HtmlOpenElements::addFormatting(const HtmlToken& tag)
{
    const uint64_t digest = attributeDigest(tag.attributes);
    int equal = 0;
    int earliest = -1;
    for (size_t i = m_formatting.size(); i > 0 && !m_formatting[i - 1].marker; --i) {
        if (m_formatting[i - 1].name == tag.name) {
            // The parser compares the attribute lists name by name.
            m_work.steps += m_formatting[i - 1].attributeCount * tag.attributeCount * kCompareSteps;
            if (m_formatting[i - 1].attributes == digest) {
                ++equal;
                // The walk goes from newest to oldest, so the last id stored is that of the oldest
                // equal entry.
                earliest = m_formatting[i - 1].id;
            }
        }
    }
    if (equal >= 3) {
        // A fourth equal <b> drops the first one's entry: four elements are open then, but at most
        // three reopen after a block.
        removeEntry(earliest);
    }
    const int id = m_nextEntryId++;
    const size_t cloneBytes = kElementBytes + tag.attributeCount * kAttributeBytes + tag.source.size();
    m_formatting.push_back({false, tag.name, digest, id, true, tag.attributeCount, cloneBytes});
    push(tag.name, kindOf(tag.name), false, id);
}

void HtmlOpenElements::reconstructFormatting()
{
    if (m_formatting.empty() || m_formatting.back().marker || m_formatting.back().open) {
        return;
    }
    // Walks back to just after the last marker or open entry, then reopens forward to keep the
    // nesting order. With b open and i and u closed, first becomes 1, and i and u are pushed in
    // that order.
    size_t first = m_formatting.size() - 1;
    while (first > 0 && !m_formatting[first - 1].marker && !m_formatting[first - 1].open) {
        --first;
    }
    for (size_t i = first; i < m_formatting.size(); ++i) {
        countClone(m_formatting[i]);
        m_formatting[i].open = true;
        // The copy takes over the entry's id, so a later end tag finds it as it would have found
        // the first element.
        m_stack.push_back({m_formatting[i].name, kindOf(m_formatting[i].name), false, m_formatting[i].id});
    }
}

void HtmlOpenElements::removeEntry(int id)
{
    // The element stays open but loses its link, so closing it later touches no entry.
    for (Element& element : m_stack) {
        if (element.entry == id) {
            element.entry = -1;
        }
    }
    m_formatting.erase(std::remove_if(m_formatting.begin(), m_formatting.end(),
                                      [id](const FormattingEntry& entry) { return entry.id == id; }),
                       m_formatting.end());
}

int HtmlOpenElements::lastEntryNamed(const std::string& name) const
{
    // Stops at a marker, so a </b> in a table cell cannot end a b opened outside it. The result is
    // an id, not an index.
    for (size_t i = m_formatting.size(); i > 0 && !m_formatting[i - 1].marker; --i) {
        if (m_formatting[i - 1].name == name) {
            return m_formatting[i - 1].id;
        }
    }
    return -1;
}

// The adoption agency: a formatting element closed across blocks moves above each block in turn
// (at most eight times) and ends once no block is left above it.
size_t HtmlOpenElements::endFormatting(int entryId)
{
    // With b and div open, </b> finds div as the block in the first round and moves b above it;
    // the second round finds no block above b, closes it and returns 1. If all eight rounds move
    // it, element and entry both stay and the result is 0.
    for (int round = 0; round < 8; ++round) {
        m_work.steps += 2 * m_stack.size() + m_formatting.size();
        size_t index = m_stack.size();
        for (size_t i = m_stack.size(); i > 0; --i) {
            if (m_stack[i - 1].entry == entryId) {
                index = i - 1;
                break;
            }
        }
        if (index == m_stack.size()) {
            // The element was already closed by a block and waits to be reopened; dropping the
            // entry prevents that.
            removeEntry(entryId);
            return 0;
        }
        size_t block = m_stack.size();
        for (size_t i = index + 1; i < m_stack.size(); ++i) {
            if (m_stack[i].kind & kScope) {
                return 0; // not in scope: ignored
            }
            // Keeps the special element nearest to the formatting element, but the loop runs on,
            // as a scope bound further up still cancels the end tag.
            if (m_stack[i].kind & kSpecial && block == m_stack.size()) {
                block = i;
            }
        }
        if (block == m_stack.size()) {
            const size_t closed = popTo(index);
            removeEntry(entryId);
            return closed;
        }
        countAdoptionClones(entryId, index, block);
        Element moved = std::move(m_stack[index]);
        m_stack.erase(m_stack.begin() + static_cast<std::ptrdiff_t>(index));
        // The erase has shifted the block down by one, so inserting at its old index puts the
        // element directly above it.
        m_stack.insert(m_stack.begin() + static_cast<std::ptrdiff_t>(block), std::move(moved));
    }
    return 0;
}

// A round that moves the formatting element clones it, and each of the (at most three) formatting
// elements between it and the block.
void HtmlOpenElements::countAdoptionClones(int entryId, size_t index, size_t block)
{
    size_t inner = 0;
    for (size_t i = index + 1; i < block && inner < 3; ++i) {
        // Elements without a live entry add 0, so they do not use up the limit of three.
        inner += countEntryClone(m_stack[i].entry);
    }
    countEntryClone(entryId);
}

bool HtmlOpenElements::countEntryClone(int entryId)
{
    for (const FormattingEntry& entry : m_formatting) {
        if (!entry.marker && entry.id == entryId) {
            countClone(entry);
            return true;
        }
    }
    return false;
}

size_t HtmlOpenElements::anyOtherEndTag(const std::string& name)
{
    for (size_t i = m_stack.size(); i > 0; --i) {
        const Element& open = m_stack[i - 1];
        // In <span><div></span> the div is special and comes first, so the end tag is ignored.
        if (open.name == name) {
            return popTo(i - 1);
        }
        if (open.kind & kSpecial) {
            return 0;
        }
    }
    return 0;
}

size_t HtmlOpenElements::closeForeign(const std::string& name)
{
    // Passes through integration points, which are foreign too, but never beyond the first HTML
    // element. A result of 0 hands the tag on to the HTML rules in endTag.
    for (size_t i = m_stack.size(); i > 0 && m_stack[i - 1].foreign; --i) {
        if (m_stack[i - 1].name == name) {
            return popTo(i - 1);
        }
    }
    return 0;
}
