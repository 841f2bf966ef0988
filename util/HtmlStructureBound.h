#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Keeps what gumbo 0.10.1 builds from an HTML text linear in the text's size. gumbo has no depth
// limit and rescans its stack of open elements, its list of active formatting elements and each
// tag's attributes for every token, so nesting and repeats cost quadratic time and memory.
// The bounds are on the work itself, as HtmlOpenElements estimates it, besides depth and counts:
// within the limits on depth and formatting elements, each block still reopens every formatting
// element with all its attributes, so the tree can grow by their product at every block.
// A text within the bounds below is left as it is: ordinary pages parse exactly as before.
// Any other text is rewritten to the same tags and text with a bounded tree: elements nested
// deeper than the limit are left out, formatting elements become plain inline ones, attributes
// the rendered text does not read are dropped, comments go, raw-text content is escaped.
// The rewritten text is cut into parts that parse on their own, so that only one part's tree is
// held at a time: the body content of the whole text is that of its parts in order. Where no cut
// is possible (inside a table cell, a pending form), tags that would make nodes are left out once
// the part's tree reaches the budget of the whole text, and their text stays.
struct BoundedHtml
{
    struct Cut
    {
        size_t offset; // where the part starts in text
        std::string reopen; // what the part is parsed after: the doctype, <body>, the elements open there
        size_t reopened; // how many elements it opens: they continue those of the part before
    };
    std::string text;
    std::vector<Cut> cuts;
};

// Returns the rewritten text, or nothing when the text is within the bounds.
std::optional<BoundedHtml> BoundHtmlStructure(std::string_view utf8);
// The rewritten text, within the bounds or not: for a text whose parse outgrew its budget after all.
BoundedHtml RewriteHtmlStructure(std::string_view utf8);
// The text runs of an HTML text without its tags, comments and raw text: the last resort for a part
// of a rewritten text whose parse still outgrew its budget.
std::string TextRunsOf(std::string_view html);

namespace HtmlStructureLimits {
constexpr size_t kDepth = 256; // open elements
constexpr size_t kFormatting = 64; // active formatting elements
constexpr size_t kTagAttributes = 64; // attributes of one tag
constexpr size_t kDocumentAttributes = 256; // attributes of all <html> and <body> tags together
constexpr size_t kPartBytes = 32 * 1024; // rewritten text between cuts, at least
// The tree builder's work as HtmlOpenElements estimates it: its tree, clones of formatting elements
// included, and its steps (about a nanosecond each).
constexpr size_t kTreeBytesPerInputByte = 40;
constexpr size_t kTreeBytes = 4 * 1024 * 1024;
constexpr size_t kStepsPerInputByte = 400;
constexpr size_t kSteps = 50 * 1000 * 1000;
// What gumbo may allocate for one tree where the estimate fell short: its parse is then left and the
// text rewritten.
constexpr size_t kParseBytesPerInputByte = 56;
constexpr size_t kParseBytes = 8 * 1024 * 1024;
} // namespace HtmlStructureLimits
