#pragma once

#include "util/HtmlTagScanner.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A close model of the HTML tree builder's stack of open elements and list of active formatting
// elements, with the rules that change their size: implied end tags, scopes, formatting elements
// reopened after a block closed them ("Noah's Ark" keeps at most three equal ones), foreign
// content. It builds no tree; it tells how deep the parser's tree gets and what each tag closes.
class HtmlOpenElements
{
public:
    // With formattingAsPlain, formatting tags count as plain inline elements (the rewritten text
    // names them span).
    explicit HtmlOpenElements(bool formattingAsPlain)
        : m_formattingAsPlain(formattingAsPlain)
    { }

    struct StartResult
    {
        size_t closed = 0; // elements closed before the tag, the current node first
        bool opens = false; // the tag stays open on the stack
        bool rawText = false; // its content is text up to its end tag
        bool plainText = false; // everything after it is text
    };

    // Upper estimates of the tree builder's work, counted on gumbo 0.10.1: the bytes of the nodes,
    // attributes and text it allocates (clones of formatting elements included), and its steps, a
    // step being about a nanosecond: walks of its stacks, attribute comparisons and copies.
    struct Work
    {
        size_t treeBytes = 0;
        size_t steps = 0;
    };

    StartResult startTag(const HtmlToken& tag);
    // How many elements the end tag closes, the current node first (0 when it is ignored).
    size_t endTag(const HtmlToken& tag);
    // A text run: formatting elements closed by a block open again.
    void text(std::string_view run);
    void comment(std::string_view source);

    const Work& work() const { return m_work; }

    size_t depth() const { return m_stack.size(); }
    size_t formattingCount() const { return m_formatting.size(); }
    // The name of the element i places below the current node.
    const std::string& nameFromTop(size_t i) const { return m_stack[m_stack.size() - 1 - i].name; }
    bool inForeignContent() const;
    bool inTemplate() const { return m_openTemplates > 0; }
    // The names of the elements the last call closed, the current node first.
    const std::vector<std::string>& lastClosed() const { return m_closed; }
    static bool isFormattingName(const std::string& name);

private:
    struct Element
    {
        std::string name;
        uint32_t kind;
        bool foreign;
        int entry; // its active formatting entry, or -1
    };

    struct FormattingEntry
    {
        bool marker;
        std::string name;
        uint64_t attributes; // a digest of the attributes: equal entries have equal digests
        int id;
        bool open;
        size_t attributeCount;
        size_t cloneBytes; // what a copy of its element costs
    };

    uint32_t kindOf(const std::string& name) const;
    bool inTable() const;
    size_t popTo(size_t index); // closes the elements from the top down to index; their count
    size_t closeIfInScope(const std::string& name, uint32_t scopeKinds);
    size_t closeListItem(uint32_t itemKind);
    void push(const std::string& name, uint32_t kind, bool foreign, int entry);
    void addFormatting(const HtmlToken& tag);
    void reconstructFormatting();
    void removeEntry(int id);
    int lastEntryNamed(const std::string& name) const;
    size_t endFormatting(int entryId);
    size_t anyOtherEndTag(const std::string& name);
    size_t closeForeign(const std::string& name);
    void countStartTag(const HtmlToken& tag, bool foreign);
    void countClone(const FormattingEntry& entry);
    void countAdoptionClones(int entryId, size_t index, size_t block);
    bool countEntryClone(int entryId);

    bool m_formattingAsPlain;
    std::vector<Element> m_stack;
    std::vector<FormattingEntry> m_formatting;
    int m_nextEntryId = 0;
    size_t m_openTemplates = 0;
    std::vector<std::string> m_closed;
    size_t m_documentAttributes = 0; // of all <html> and <body> tags: each later one is merged into them
    Work m_work;
};
