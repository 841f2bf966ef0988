#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct GumboInternalNode;
class GumboArena;

// An HTML text in UTF-8 parsed by gumbo, its tree held in an arena for as long as the document
// lives. Texts whose tree would cost more than linear time and memory are bounded first.
class HtmlDocument
{
public:
    explicit HtmlDocument(std::string utf8);
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    const GumboInternalNode& root() const { return *m_root; }

    // What the parse cost, counted on the parser's own work: blocks allocated, nodes built, the
    // stack depth at each node (scope checks walk the stack), attribute pairs compared per element.
    struct Work
    {
        size_t allocations = 0;
        size_t allocatedBytes = 0;
        size_t nodes = 0;
        size_t depthSum = 0;
        size_t attributePairs = 0;
        bool bounded = false; // the text was rewritten to bounded nesting
    };
    Work work() const;

private:
    std::string m_source; // element names of newer tags are read from it
    std::unique_ptr<GumboArena> m_arena;
    const GumboInternalNode* m_root = nullptr;
    bool m_bounded = false;
};

// The parse work for an HTML text in the ANSI code page, as HtmlToPlainText parses it.
HtmlDocument::Work HtmlParseWork(const std::string& ansiHtml);
