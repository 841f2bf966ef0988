// HtmlToPlainText: the rendered text ("innerText") of an HTML text's body, as a browser gives it for a
// document without style sheets or scripts: every element has its default display. The document
// is parsed through HtmlDocument, which bounds its nesting and the tree builder's work first:
// unbounded, gumbo's tree building took 54 s and 7 GB for 64 KB of "<b c=N><p>x".

#include "util/HtmlInnerText.h"

#include "util/AnsiCodePage.h"
#include "util/ByteText.h"
#include "util/HtmlDocument.h"

#include <gumbo.h>

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>
#include <vector>

namespace {

char32_t firstCodePoint(std::string_view utf8)
{
    UChar32 c = 0;
    int32_t i = 0;
    U8_NEXT(utf8.data(), i, static_cast<int32_t>(std::min<size_t>(utf8.size(), 4)), c);
    return static_cast<char32_t>(c);
}

char32_t lastCodePoint(std::string_view utf8)
{
    const std::string_view tail = utf8.substr(utf8.size() - std::min<size_t>(utf8.size(), 4));
    UChar32 c = 0;
    int32_t i = static_cast<int32_t>(tail.size());
    U8_PREV(tail.data(), 0, i, c);
    return static_cast<char32_t>(c);
}

bool isWideNonHangul(char32_t c)
{
    const auto width
        = static_cast<UEastAsianWidth>(u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH));
    if (width != U_EA_FULLWIDTH && width != U_EA_WIDE && width != U_EA_HALFWIDTH) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(static_cast<UChar32>(c), &status) != USCRIPT_HANGUL;
}

// A source line break between two Chinese (or other wide) characters is no space: the text was
// only wrapped there.
bool segmentBreakVanishes(char32_t before, char32_t after)
{
    constexpr char32_t kZeroWidthSpace = 0x200B;
    if (before == kZeroWidthSpace || after == kZeroWidthSpace) {
        return true;
    }
    return isWideNonHangul(before) && isWideNonHangul(after);
}

bool isCollapsibleSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Collects the rendered text as CSS white-space processing and the innerText steps shape it:
// collapsible white space becomes one blank inside a line and vanishes at line starts and ends;
// required line breaks between blocks collapse to their largest count and vanish at both ends.
// The text goes into the code page piece by piece, so that it is never held twice in full.
class RenderedText
{
public:
    void requireLineBreaks(int count)
    {
        m_pendingBreaks = std::max(m_pendingBreaks, count);
        m_pendingSpace = false;
        m_atLineStart = true;
    }

    // A line break of <br>, a row end, or the tab between table cells.
    void appendForced(char c)
    {
        flushLineBreaks();
        m_pendingSpace = false;
        if (c == '\n') {
            m_text += "\r\n";
        } else {
            m_text += c;
        }
        m_atLineStart = true;
        m_lastChar = static_cast<unsigned char>(c);
        convertIfLong();
    }

    void appendCollapsible(std::string_view text)
    {
        size_t i = 0;
        while (i < text.size()) {
            if (isCollapsibleSpace(text[i])) {
                if (!m_atLineStart) {
                    m_pendingSpace = true;
                    m_pendingSegmentBreak = m_pendingSegmentBreak || text[i] == '\n';
                }
                ++i;
                continue;
            }
            size_t end = i + 1;
            while (end < text.size() && !isCollapsibleSpace(text[end])) {
                ++end;
            }
            const std::string_view word = text.substr(i, end - i);
            beginContent(word);
            m_text += word;
            m_lastChar = lastCodePoint(word);
            m_atLineStart = false;
            i = end;
        }
        convertIfLong();
    }

    // An image, a frame or a form control: it takes room on its line, so a blank on either side of it
    // stays. It adds no text, so line breaks required around it still merge.
    void appendAtomicInline()
    {
        constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC"; // U+FFFC stands for such a box
        if (m_pendingSpace) {
            beginContent(kObjectReplacement);
        }
        m_atLineStart = false;
        m_lastChar = firstCodePoint(kObjectReplacement);
    }

    // Text under white-space: pre: every blank and line break stays.
    void appendPreserved(std::string_view text)
    {
        if (text.empty()) {
            return;
        }
        beginContent(text);
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' || text[i] == '\r') {
                m_text.append(text, start, i - start);
                m_text += text[i] == '\n' ? "\r\n" : " "; // a carriage return renders as a blank
                start = i + 1;
            }
        }
        m_text.append(text, start, text.size() - start);
        m_atLineStart = text.back() == '\n';
        m_lastChar = lastCodePoint(text);
        convertIfLong();
    }

    // Text taken over as it stands.
    void appendVerbatim(std::string_view text)
    {
        m_text += text;
        convertIfLong();
    }

    // The text in the ANSI code page.
    std::string take()
    {
        m_ansi += Utf8ToAnsi(m_text);
        m_text.clear();
        return std::move(m_ansi);
    }

private:
    // m_text holds whole characters only: each piece appended is whole text or an ASCII part of it.
    void convertIfLong()
    {
        constexpr size_t kConvertedPiece = 64 * 1024;
        if (m_text.size() >= kConvertedPiece) {
            m_ansi += Utf8ToAnsi(m_text);
            m_text.clear();
        }
    }

    void flushLineBreaks()
    {
        if (!m_text.empty() || !m_ansi.empty()) {
            for (int i = 0; i < m_pendingBreaks; ++i) {
                m_text += "\r\n";
            }
        }
        m_pendingBreaks = 0;
    }

    void beginContent(std::string_view content)
    {
        flushLineBreaks();
        if (m_pendingSpace && !(m_pendingSegmentBreak && segmentBreakVanishes(m_lastChar, firstCodePoint(content)))) {
            m_text += ' ';
        }
        m_pendingSpace = false;
        m_pendingSegmentBreak = false;
    }

    std::string m_text; // UTF-8, not yet converted
    std::string m_ansi;
    int m_pendingBreaks = 0;
    bool m_pendingSpace = false;
    bool m_pendingSegmentBreak = false;
    bool m_atLineStart = true;
    char32_t m_lastChar = 0;
};

enum class Display { None, Inline, Replaced, Block, Paragraph, TableRow, TableCell, LineBreak };

// Which children of an element produce boxes.
enum class ChildBoxes { All, OptionsAndGroups, Options, FirstSummary };

struct Rendering
{
    Display display;
    ChildBoxes children = ChildBoxes::All;
    bool preservesSpaces = false;
};

bool hasAttribute(const GumboNode& element, const char* name)
{
    return gumbo_get_attribute(&element.v.element.attributes, name) != nullptr;
}

bool isHtmlElement(const GumboNode& node, GumboTag tag)
{
    return node.type == GUMBO_NODE_ELEMENT && node.v.element.tag_namespace == GUMBO_NAMESPACE_HTML
        && node.v.element.tag == tag;
}

// gumbo knows no tag newer than its release; their names are read from the source text.
bool hasUnknownTagName(const GumboNode& element, std::string_view name)
{
    const GumboStringPiece& source = element.v.element.original_tag;
    if (source.length < name.size() + 1 || source.data[0] != '<') {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = source.data[i + 1];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != name[i]) {
            return false;
        }
    }
    const char after = source.length > name.size() + 1 ? source.data[name.size() + 1] : '>';
    return !(after >= 'a' && after <= 'z') && !(after >= 'A' && after <= 'Z') && !(after >= '0' && after <= '9')
        && after != '-' && after != '_';
}

bool isHiddenInput(const GumboNode& input)
{
    const GumboAttribute* type = gumbo_get_attribute(&input.v.element.attributes, "type");
    return type && LowerAZ(type->value) == "hidden";
}

Rendering unknownElementRendering(const GumboNode& element)
{
    if (hasUnknownTagName(element, "dialog")) {
        return {hasAttribute(element, "open") ? Display::Block : Display::None};
    }
    if (hasUnknownTagName(element, "search")) {
        return {Display::Block};
    }
    return {Display::Inline};
}

// The default display of each element (the user agent style sheet), with the hidden attribute.
Rendering renderingOf(const GumboNode& element)
{
    if (element.v.element.tag_namespace == GUMBO_NAMESPACE_SVG || hasAttribute(element, "hidden")) {
        return {Display::None};
    }
    if (element.v.element.tag_namespace != GUMBO_NAMESPACE_HTML) {
        return {Display::Inline};
    }
    switch (element.v.element.tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_DATALIST:
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_RP:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_FRAME:
        return {Display::None};
    // Replaced elements and form controls: what is inside them in the source is not laid out as text.
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_VIDEO:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_IMAGE:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_TEXTAREA:
        return {Display::Replaced};
    case GUMBO_TAG_AUDIO:
        return {hasAttribute(element, "controls") ? Display::Replaced : Display::None};
    case GUMBO_TAG_INPUT:
        return {isHiddenInput(element) ? Display::None : Display::Replaced};
    case GUMBO_TAG_BR:
        return {Display::LineBreak};
    case GUMBO_TAG_P:
        return {Display::Paragraph};
    case GUMBO_TAG_TR:
        return {Display::TableRow};
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
        return {Display::TableCell};
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_LISTING:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_PLAINTEXT:
        return {Display::Block, ChildBoxes::All, true};
    case GUMBO_TAG_SELECT:
        return {Display::Inline, ChildBoxes::OptionsAndGroups};
    case GUMBO_TAG_OPTGROUP:
        return {Display::Block, ChildBoxes::Options};
    case GUMBO_TAG_DETAILS:
        return {Display::Block, hasAttribute(element, "open") ? ChildBoxes::All : ChildBoxes::FirstSummary};
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_DIR:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_OPTION:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_UL:
        return {Display::Block};
    case GUMBO_TAG_UNKNOWN:
        return unknownElementRendering(element);
    default:
        return {Display::Inline};
    }
}

bool isRenderedElement(const GumboNode& node, std::initializer_list<GumboTag> tags)
{
    if (node.type != GUMBO_NODE_ELEMENT || node.v.element.tag_namespace != GUMBO_NAMESPACE_HTML
        || hasAttribute(node, "hidden")) {
        return false;
    }
    return std::find(tags.begin(), tags.end(), node.v.element.tag) != tags.end();
}

const GumboNode* childAt(const GumboNode& parent, size_t index)
{
    return static_cast<const GumboNode*>(parent.v.element.children.data[index]);
}

bool hasLaterSibling(const GumboNode& node, std::initializer_list<GumboTag> tags)
{
    const GumboNode& parent = *node.parent;
    for (size_t i = node.index_within_parent + 1; i < parent.v.element.children.length; ++i) {
        if (isRenderedElement(*childAt(parent, i), tags)) {
            return true;
        }
    }
    return false;
}

bool isLastCellOfRow(const GumboNode& cell)
{
    return !hasLaterSibling(cell, {GUMBO_TAG_TD, GUMBO_TAG_TH});
}

bool holdsRenderedRow(const GumboNode& group)
{
    for (size_t i = 0; i < group.v.element.children.length; ++i) {
        if (isRenderedElement(*childAt(group, i), {GUMBO_TAG_TR})) {
            return true;
        }
    }
    return false;
}

// Rows of the same table follow either in the row's own group or in the groups after it.
bool isLastRowOfTable(const GumboNode& row)
{
    if (hasLaterSibling(row, {GUMBO_TAG_TR})) {
        return false;
    }
    const GumboNode* group = row.parent;
    if (!isRenderedElement(*group, {GUMBO_TAG_TBODY, GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT})) {
        return true;
    }
    const GumboNode& table = *group->parent;
    for (size_t i = group->index_within_parent + 1; i < table.v.element.children.length; ++i) {
        const GumboNode& next = *childAt(table, i);
        if (isRenderedElement(next, {GUMBO_TAG_TR})
            || (isRenderedElement(next, {GUMBO_TAG_TBODY, GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT})
                && holdsRenderedRow(next))) {
            return false;
        }
    }
    return true;
}

int firstSummaryIndex(const GumboNode& details)
{
    for (size_t i = 0; i < details.v.element.children.length; ++i) {
        if (isHtmlElement(*childAt(details, i), GUMBO_TAG_SUMMARY)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool isTextNode(const GumboNode& node)
{
    return node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE || node.type == GUMBO_NODE_CDATA;
}

// The rendered text of a body, or of the bodies of a document's parts one after another.
class InnerTextWalk
{
public:
    // Elements a part reopens or leaves open belong to the element of the part before or after, so
    // their line breaks count once.
    void run(const GumboNode& body, size_t reopened = 0, size_t continued = 0)
    {
        m_reopened = reopened;
        m_continued = continued;
        m_stack.push_back({&body, 0, {Display::Inline}, -1, 0, true, true});
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            if (frame.next == frame.element->v.element.children.length) {
                leave(frame);
                m_stack.pop_back();
                continue;
            }
            const size_t index = frame.next++;
            const GumboNode& child = *childAt(*frame.element, index);
            if (!producesBox(frame, child, index)) {
                continue;
            }
            if (isTextNode(child)) {
                appendText(child.v.text.text);
            } else if (child.type == GUMBO_NODE_ELEMENT) {
                enter(child); // may grow the stack: frame is not used after this
            }
        }
    }

    void appendVerbatim(std::string_view text) { m_text.appendVerbatim(text); }
    std::string take() { return m_text.take(); }

private:
    struct Frame
    {
        const GumboNode* element;
        size_t next;
        Rendering rendering;
        int firstSummary;
        size_t level; // below the body
        bool reopened; // continues an element of the part before
        bool continues; // goes on in the next part
    };

    static bool producesBox(const Frame& frame, const GumboNode& child, size_t index)
    {
        switch (frame.rendering.children) {
        case ChildBoxes::All:
            return true;
        case ChildBoxes::OptionsAndGroups:
            return isHtmlElement(child, GUMBO_TAG_OPTION) || isHtmlElement(child, GUMBO_TAG_OPTGROUP);
        case ChildBoxes::Options:
            return isHtmlElement(child, GUMBO_TAG_OPTION);
        case ChildBoxes::FirstSummary:
            return static_cast<int>(index) == frame.firstSummary;
        }
        return false;
    }

    void appendText(const char* text)
    {
        if (m_preservingSpaces > 0) {
            m_text.appendPreserved(text);
        } else {
            m_text.appendCollapsible(text);
        }
    }

    void enter(const GumboNode& element)
    {
        const Rendering rendering = renderingOf(element);
        switch (rendering.display) {
        case Display::None:
            return;
        case Display::Replaced:
            m_text.appendAtomicInline();
            return;
        case Display::LineBreak:
            m_text.appendForced('\n');
            break;
        default:
            break;
        }
        const Frame& parent = m_stack.back();
        const size_t level = parent.level + 1;
        const bool reopened = parent.reopened && level <= m_reopened && element.index_within_parent == 0;
        const bool continues = parent.continues && level <= m_continued
            && element.index_within_parent + 1 == element.parent->v.element.children.length;
        if (!reopened) {
            requireBreaksAround(rendering.display);
        }
        m_preservingSpaces += rendering.preservesSpaces;
        const int firstSummary = rendering.children == ChildBoxes::FirstSummary ? firstSummaryIndex(element) : -1;
        m_stack.push_back({&element, 0, rendering, firstSummary, level, reopened, continues});
    }

    void leave(const Frame& frame)
    {
        m_preservingSpaces -= frame.rendering.preservesSpaces;
        switch (frame.rendering.display) {
        case Display::TableCell:
            if (!isLastCellOfRow(*frame.element)) {
                m_text.appendForced('\t');
            }
            break;
        case Display::TableRow:
            if (!isLastRowOfTable(*frame.element)) {
                m_text.appendForced('\n');
            }
            break;
        default:
            if (!frame.continues) {
                requireBreaksAround(frame.rendering.display);
            }
            break;
        }
    }

    // A paragraph asks for two line breaks at its start and its end, any other block for one.
    void requireBreaksAround(Display display)
    {
        if (display == Display::Paragraph) {
            m_text.requireLineBreaks(2);
        } else if (display == Display::Block) {
            m_text.requireLineBreaks(1);
        }
    }

    std::vector<Frame> m_stack;
    RenderedText m_text;
    int m_preservingSpaces = 0;
    size_t m_reopened = 0;
    size_t m_continued = 0;
};

// What innerText gives for an element that is not rendered: all text below it, as it stands.
std::string descendantTextContent(const GumboNode& element)
{
    std::string text;
    std::vector<const GumboNode*> pending = {&element};
    while (!pending.empty()) {
        const GumboNode& node = *pending.back();
        pending.pop_back();
        if (isTextNode(node)) {
            for (const char* c = node.v.text.text; *c; ++c) {
                if (*c == '\n') {
                    text += '\r';
                }
                text += *c;
            }
        } else if (node.type == GUMBO_NODE_ELEMENT) {
            for (size_t i = node.v.element.children.length; i > 0; --i) {
                pending.push_back(childAt(node, i - 1));
            }
        }
    }
    return text;
}

const GumboNode* findChild(const GumboVector& children, GumboTag tag)
{
    for (size_t i = 0; i < children.length; ++i) {
        const GumboNode& child = *static_cast<const GumboNode*>(children.data[i]);
        if (isHtmlElement(child, tag)) {
            return &child;
        }
    }
    return nullptr;
}

void appendBodyText(const HtmlPart& part, InnerTextWalk& walk)
{
    const GumboNode* html = findChild(part.document.v.document.children, GUMBO_TAG_HTML);
    const GumboNode* body = html ? findChild(html->v.element.children, GUMBO_TAG_BODY) : nullptr;
    if (!body) {
        return;
    }
    if (hasAttribute(*html, "hidden") || hasAttribute(*body, "hidden")) {
        walk.appendVerbatim(descendantTextContent(*body)); // such a text is never cut into parts
        return;
    }
    walk.run(*body, part.reopened, part.continued);
}

} // namespace

std::string HtmlToPlainText(std::string_view html)
{
    if (html.empty()) {
        return {};
    }
    InnerTextWalk walk;
    HtmlDocument(AnsiToUtf8(html)).parse([&walk](const HtmlPart& part) { appendBodyText(part, walk); });
    return walk.take();
}
