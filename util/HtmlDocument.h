#pragma once

#include "util/HtmlStructureBound.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct GumboInternalNode;
class GumboArena;

// One tree gumbo built, with how it joins the trees before and after it: a bounded text is parsed
// in parts, each after the start tags of the elements the part before left open.
struct HtmlPart
{
    const GumboInternalNode& document;
    size_t reopened; // elements on the first-child path below <body> that continue the part before
    size_t continued; // elements on the last-child path below <body> that the next part continues
};

// An HTML text in UTF-8 parsed by gumbo into one tree, or into a tree per part where it was bounded.
// Texts whose tree would cost more than linear time and memory are bounded first.
class HtmlDocument
{
public:
    explicit HtmlDocument(std::string utf8);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // Hands each tree to visit, in order; a tree lives only while visit runs on it.
    void parse(const std::function<void(const HtmlPart&)>& visit);

    // What the parse cost, counted on the parser's own work: blocks allocated, nodes built, the
    // stack depth at each node (scope checks walk the stack), attribute pairs compared per element.
    struct Work
    {
        size_t allocations = 0;
        size_t allocatedBytes = 0;
        size_t nodes = 0;
        size_t depthSum = 0;
        size_t attributePairs = 0;
        size_t parts = 0;
        size_t largestPartBytes = 0; // allocated while one tree was built: the most held at a time
        bool bounded = false; // the text was rewritten to bounded nesting and work
        size_t partsOverBudget = 0; // parses left because their tree outgrew the budget
    };
    // Of the parses so far; the counts that need the tree are taken by HtmlParseWork.
    Work work() const;

private:
    void parsePart(std::string_view part, size_t reopened, size_t continued,
                   const std::function<void(const HtmlPart&)>& visit);
    // The tree of the text, or null when it outgrew the budget.
    const GumboInternalNode* parseWithin(const char* source, size_t size);

    std::string m_source; // element names of newer tags are read from it
    std::vector<BoundedHtml::Cut> m_cuts;
    std::unique_ptr<GumboArena> m_arena;
    size_t m_parseBudget = 0; // bytes gumbo may allocate for one tree
    Work m_work;
};

// The bytes gumbo may allocate for one tree, in place of the budget that follows from the text's
// size; nothing restores that.
void SetHtmlParseBudget(std::optional<size_t> bytes);

// The parse work for an HTML text in the ANSI code page, as HtmlToPlainText parses it.
HtmlDocument::Work HtmlParseWork(const std::string& ansiHtml);
