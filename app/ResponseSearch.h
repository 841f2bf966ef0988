#pragma once

#include "platform/FindText.h"
#include "ui/ResponseView.h"
#include "util/ByteFinder.h"
#include "util/Charset.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HexDumpSource;

// What the response view shows, as the find bar searches it: the bytes shown and their charset, or, in the hex
// view, the body under its dump.
struct SearchTarget
{
    std::shared_ptr<const std::string> bytes;
    Charset charset = Charset::Gb18030;
    std::shared_ptr<const HexDumpSource> hexDump;
};

struct SearchQuery
{
    QString text;
    FindOptions options;
    bool regex = false;
};

// One search of the find bar over one target. Matches are offsets of the target's bytes; viewRanges places them in
// the view (the hex view shows a body byte as its cell of the dump). In the hex view a pattern of hex digits is
// searched as those bytes, any other text as the body's characters.
class ResponseSearch
{
public:
    ResponseSearch(SearchTarget target, const SearchQuery& query);

    // Empty when the search can run; otherwise why not, for the find bar.
    QString errorText() const { return m_error; }
    // False when nothing can match (no pattern, an error, a character the charset has no code for).
    bool canMatch() const { return m_bytes.has_value() || m_regex.has_value(); }

    std::optional<ByteMatch> next(size_t from) const;
    std::optional<ByteMatch> previous(size_t before) const;
    std::optional<size_t> count(const WorkProgress& progress) const;
    std::vector<ByteMatch> matchesIn(size_t begin, size_t end) const;

    std::vector<ByteRange> viewRanges(const ByteMatch& match) const;
    // The target's bytes that the view's [from, to) shows.
    ByteRange targetRange(uint64_t viewFrom, uint64_t viewTo) const;

private:
    std::string_view body() const { return *m_target.bytes; }

    SearchTarget m_target;
    std::optional<ByteFinder> m_bytes;
    std::optional<RegexFinder> m_regex;
    QString m_error;
};
