#include "util/HtmlDocument.h"

#include "util/AnsiCodePage.h"
#include "util/HtmlStructureBound.h"
#include "util/fast/GumboArena.h"

#include <gumbo.h>

#include <algorithm>
#include <csetjmp>
#include <optional>
#include <utility>
#include <vector>

namespace {

// gumbo cannot be stopped once it parses: a parse whose tree outgrows its budget is left by longjmp
// from the allocator. Only plain data lives in the frames in between (gumbo's C frames, the one
// below and parseWithin's), so no destructor is skipped, and every block gumbo held is in the
// arena, which the next parse resets.
struct BudgetedAllocator
{
    GumboArena* arena;
    size_t limit; // the arena's count of allocated bytes at which the parse is left
    std::jmp_buf escape;
};

void* allocateWithinBudget(void* userdata, size_t size)
{
    auto* allocator = static_cast<BudgetedAllocator*>(userdata);
    if (allocator->arena->allocatedBytes() + size > allocator->limit) {
        std::longjmp(allocator->escape, 1);
    }
    return GumboArena::allocateFor(allocator->arena, size);
}

void deallocateWithinBudget(void* userdata, void* block)
{
    GumboArena::deallocateFor(static_cast<BudgetedAllocator*>(userdata)->arena, block);
}

std::optional<size_t> g_parseBudget;

} // namespace

void SetHtmlParseBudget(std::optional<size_t> bytes)
{
    g_parseBudget = bytes;
}

HtmlDocument::HtmlDocument(std::string utf8)
    : m_source(std::move(utf8))
{
    if (std::optional<BoundedHtml> bounded = BoundHtmlStructure(m_source)) {
        m_source = std::move(bounded->text);
        m_cuts = std::move(bounded->cuts);
        m_work.bounded = true;
    }
    m_arena = std::make_unique<GumboArena>(m_source.size());
    m_parseBudget = g_parseBudget.value_or(HtmlStructureLimits::kParseBytesPerInputByte * m_source.size()
                                           + HtmlStructureLimits::kParseBytes);
}

HtmlDocument::~HtmlDocument() = default;

void HtmlDocument::parse(const std::function<void(const HtmlPart&)>& visit)
{
    if (!m_work.bounded) {
        if (const GumboNode* document = parseWithin(m_source.data(), m_source.size())) {
            visit({*document, 0, 0});
            return;
        }
        // The estimate of the text's work fell short of the parse: it is rewritten after all.
        BoundedHtml bounded = RewriteHtmlStructure(m_source);
        m_source = std::move(bounded.text);
        m_cuts = std::move(bounded.cuts);
        m_work.bounded = true;
    }
    const size_t firstEnd = m_cuts.empty() ? m_source.size() : m_cuts.front().offset;
    parsePart(std::string_view(m_source).substr(0, firstEnd), 0, m_cuts.empty() ? 0 : m_cuts.front().reopened, visit);
    for (size_t i = 0; i < m_cuts.size(); ++i) {
        const size_t end = i + 1 < m_cuts.size() ? m_cuts[i + 1].offset : m_source.size();
        std::string part = m_cuts[i].reopen;
        part.append(m_source, m_cuts[i].offset, end - m_cuts[i].offset);
        parsePart(part, m_cuts[i].reopened, i + 1 < m_cuts.size() ? m_cuts[i + 1].reopened : 0, visit);
    }
}

void HtmlDocument::parsePart(std::string_view part, size_t reopened, size_t continued,
                             const std::function<void(const HtmlPart&)>& visit)
{
    if (const GumboNode* document = parseWithin(part.data(), part.size())) {
        visit({*document, reopened, continued});
        return;
    }
    // Still too costly: the part gives its text runs alone.
    const std::string text = TextRunsOf(part);
    if (const GumboNode* document = parseWithin(text.data(), text.size())) {
        visit({*document, 0, 0});
    }
}

const GumboNode* HtmlDocument::parseWithin(const char* source, size_t size)
{
    m_arena->reset();
    const size_t bytesBefore = m_arena->allocatedBytes();
    BudgetedAllocator allocator{m_arena.get(), bytesBefore + m_parseBudget, {}};
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &allocateWithinBudget;
    options.deallocator = &deallocateWithinBudget;
    options.userdata = &allocator;
    options.max_errors = 0; // parse errors are not shown, and each would cost a block
    ++m_work.parts;
    if (setjmp(allocator.escape) != 0) {
        ++m_work.partsOverBudget;
        m_work.largestPartBytes = std::max(m_work.largestPartBytes, m_arena->allocatedBytes() - bytesBefore);
        return nullptr;
    }
    const GumboNode* document = gumbo_parse_with_options(&options, source, size)->document;
    m_work.largestPartBytes = std::max(m_work.largestPartBytes, m_arena->allocatedBytes() - bytesBefore);
    return document;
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
