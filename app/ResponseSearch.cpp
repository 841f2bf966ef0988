/*
 * Runs one find-bar search over a response's bytes. The constructor turns the query into a byte
 * finder or a regex finder, never both, and the search methods pass the body to whichever is set;
 * with neither, nothing is found. viewRanges and targetRange convert between body offsets and view
 * offsets, which are the same outside the hex view.
 */
#include "app/ResponseSearch.h"

#include "util/HexDump.h"
#include "util/HexDumpSource.h"

#include <algorithm>

ResponseSearch::ResponseSearch(SearchTarget target, const SearchQuery& query)
    : m_target(std::move(target))
{
    if (query.text.isEmpty()) {
        return;
    }
    if (m_target.hexDump && !query.regex) {
        // An empty parse result falls through to the text search, as does text that is no hex
        // pattern.
        if (const std::optional<std::string> hex = ParseHexPattern(query.text.toStdString()); hex && !hex->empty()) {
            m_bytes.emplace(MakeHexFinder(*hex));
            return;
        }
    }
    // ISO-2022-JP switches character sets with escape sequences, so equal bytes can stand for
    // different characters. Literal text therefore goes to the regex finder too, escaped: a.b
    // becomes a\.b.
    const bool regex = query.regex || m_target.charset == Charset::Iso2022Jp;
    if (regex) {
        const QString pattern = query.regex ? query.text : QRegularExpression::escape(query.text);
        RegexFinder finder(pattern, m_target.charset, query.options);
        if (finder.isValid()) {
            m_regex.emplace(std::move(finder));
        } else {
            m_error = finder.errorText();
        }
        return;
    }
    // Text that cannot be encoded sets neither finder and no error, so canMatch() is false while
    // errorText() stays empty.
    if (const std::optional<std::string> encoded = EncodeFindText(query.text, m_target.charset)) {
        m_bytes.emplace(*encoded, m_target.charset, query.options);
    }
}

std::optional<ByteMatch> ResponseSearch::next(size_t from) const
{
    return m_bytes ? m_bytes->next(body(), from) : m_regex ? m_regex->next(body(), from) : std::nullopt;
}

std::optional<ByteMatch> ResponseSearch::previous(size_t before) const
{
    return m_bytes ? m_bytes->previous(body(), before) : m_regex ? m_regex->previous(body(), before) : std::nullopt;
}

std::optional<size_t> ResponseSearch::count(const WorkProgress& progress) const
{
    if (m_bytes) {
        return m_bytes->count(body(), progress);
    }
    if (m_regex) {
        return m_regex->count(body(), progress);
    }
    return size_t(0);
}

std::vector<ByteMatch> ResponseSearch::matchesIn(size_t begin, size_t end) const
{
    if (m_bytes) {
        return m_bytes->matchesIn(body(), begin, end);
    }
    if (m_regex) {
        return m_regex->matchesIn(body(), begin, end);
    }
    return {};
}

std::vector<ByteRange> ResponseSearch::viewRanges(const ByteMatch& match) const
{
    if (!m_target.hexDump) {
        return {{match.offset, match.offset + match.length}};
    }
    std::vector<ByteRange> ranges;
    for (const HexDumpSource::Span& span : m_target.hexDump->hexSpans(match.offset, match.offset + match.length)) {
        ranges.push_back({span.from, span.to});
    }
    return ranges;
}

ByteRange ResponseSearch::targetRange(uint64_t viewFrom, uint64_t viewTo) const
{
    if (!m_target.hexDump) {
        return {viewFrom, std::min<uint64_t>(viewTo, body().size())};
    }
    const HexDumpSource& dump = *m_target.hexDump;
    const uint64_t firstLine = dump.rowAt(viewFrom);
    const uint64_t lastLine = dump.rowAt(viewTo);
    // Whole rows with an exclusive end: rows 2 to 4 give bytes from 2 up to 5 times
    // kHexDumpBytesPerLine, cut at the body's end.
    return {firstLine * kHexDumpBytesPerLine, std::min<uint64_t>((lastLine + 1) * kHexDumpBytesPerLine, body().size())};
}
