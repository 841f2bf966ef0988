/*
 * Turns an HTML text into one or more gumbo trees and hands each to a callback, counting the cost
 * on the way. The constructor has the text bounded first, which may rewrite it and yield cut
 * positions. parse() slices the text at those cuts and sends each slice through parsePart(). The
 * parts share one arena that is reset before each parse, so no tree may be used after its callback
 * returns. HtmlParseWork() joins the arena's counts with those taken by walking the trees.
 */
#include "util/HtmlDocument.h"

#include "util/AnsiCodePage.h"
#include "util/HtmlStructureBound.h"
#include "util/fast/GumboArena.h"

#include <gumbo.h>

#include <algorithm>
#include <utility>
#include <vector>

HtmlDocument::HtmlDocument(std::string utf8)
    : m_source(std::move(utf8))
{
    if (std::optional<BoundedHtml> bounded = BoundHtmlStructure(m_source)) {
        // Text and cuts are replaced together, because the cut offsets index the rewritten text.
        m_source = std::move(bounded->text);
        m_cuts = std::move(bounded->cuts);
        m_work.bounded = true;
    }
    m_arena = std::make_unique<GumboArena>(m_source.size());
}

HtmlDocument::~HtmlDocument() = default;

void HtmlDocument::parse(const std::function<void(const HtmlPart&)>& visit)
{
    // Cuts at 100 and 250 in a text of 400 bytes give the parts [0,100), [100,250) and [250,400).
    // A cut's reopened count serves twice: as continued for the part before it and as reopened for
    // the part after it.
    const size_t firstEnd = m_cuts.empty() ? m_source.size() : m_cuts.front().offset;
    parsePart(m_source.data(), firstEnd, 0, m_cuts.empty() ? 0 : m_cuts.front().reopened, visit);
    std::string part;
    for (size_t i = 0; i < m_cuts.size(); ++i) {
        const size_t end = i + 1 < m_cuts.size() ? m_cuts[i + 1].offset : m_source.size();
        part.assign(m_cuts[i].reopen);
        part.append(m_source, m_cuts[i].offset, end - m_cuts[i].offset);
        parsePart(part.data(), part.size(), m_cuts[i].reopened, i + 1 < m_cuts.size() ? m_cuts[i + 1].reopened : 0,
                  visit);
    }
}

void HtmlDocument::parsePart(const char* source, size_t size, size_t reopened, size_t continued,
                             const std::function<void(const HtmlPart&)>& visit)
{
    // The reset is what releases the tree before; no gumbo_destroy_output call is made.
    m_arena->reset();
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &GumboArena::allocateFor;
    options.deallocator = &GumboArena::deallocateFor;
    options.userdata = m_arena.get();
    options.max_errors = 0; // parse errors are not shown, and each would cost a block
    const size_t bytesBefore = m_arena->allocatedBytes();
    const GumboNode& document = *gumbo_parse_with_options(&options, source, size)->document;
    ++m_work.parts;
    m_work.largestPartBytes = std::max(m_work.largestPartBytes, m_arena->allocatedBytes() - bytesBefore);
    visit({document, reopened, continued});
}

HtmlDocument::Work HtmlDocument::work() const
{
    Work work = m_work;
    work.allocations = m_arena->allocations();
    work.allocatedBytes = m_arena->allocatedBytes();
    return work;
}

namespace {

void countTreeWork(const GumboNode& document, HtmlDocument::Work& work)
{
    // An explicit stack replaces recursion, so a deep tree can't exhaust the call stack. The
    // document counts as depth 0, so document, html and body add 0 + 1 + 2 to depthSum.
    std::vector<std::pair<const GumboNode*, size_t>> pending = {{&document, 0}};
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
}

} // namespace

HtmlDocument::Work HtmlParseWork(const std::string& ansiHtml)
{
    HtmlDocument document(AnsiToUtf8(ansiHtml));
    HtmlDocument::Work treeWork;
    // Adds up over the parts, since each tree is gone before the next is built.
    document.parse([&treeWork](const HtmlPart& part) { countTreeWork(part.document, treeWork); });
    HtmlDocument::Work work = document.work();
    work.nodes = treeWork.nodes;
    work.depthSum = treeWork.depthSum;
    work.attributePairs = treeWork.attributePairs;
    return work;
}
