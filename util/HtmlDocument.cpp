#include "util/HtmlDocument.h"

#include "platform/AnsiCodePage.h"
#include "util/GumboArena.h"
#include "util/HtmlStructureBound.h"

#include <gumbo.h>

#include <utility>
#include <vector>

HtmlDocument::HtmlDocument(std::string utf8)
    : m_source(std::move(utf8))
{
    if (std::optional<std::string> bounded = BoundHtmlStructure(m_source)) {
        m_source = std::move(*bounded);
        m_bounded = true;
    }
    m_source.shrink_to_fit();
    m_arena = std::make_unique<GumboArena>(m_source.size());
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &GumboArena::allocateFor;
    options.deallocator = &GumboArena::deallocateFor;
    options.userdata = m_arena.get();
    options.max_errors = 0; // parse errors are not shown, and each would cost a block
    m_root = gumbo_parse_with_options(&options, m_source.data(), m_source.size())->document;
}

HtmlDocument::~HtmlDocument() = default;

HtmlDocument::Work HtmlDocument::work() const
{
    Work work;
    work.allocations = m_arena->allocations();
    work.allocatedBytes = m_arena->allocatedBytes();
    work.bounded = m_bounded;
    std::vector<std::pair<const GumboNode*, size_t>> pending = {{m_root, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        ++work.nodes;
        work.depthSum += depth;
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            children = &node->v.element.children;
            const size_t attributes = node->v.element.attributes.length;
            work.attributePairs += attributes * attributes;
        }
        for (size_t i = 0; children && i < children->length; ++i) {
            pending.push_back({static_cast<const GumboNode*>(children->data[i]), depth + 1});
        }
    }
    return work;
}

HtmlDocument::Work HtmlParseWork(const std::string& ansiHtml)
{
    return HtmlDocument(AnsiToUtf8(ansiHtml)).work();
}
