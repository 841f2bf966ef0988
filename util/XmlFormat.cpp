/*
 * Re-indents XML in one forward pass over byte offsets, without building a tree. The main loop
 * hands each position to the markup or the text handler, which copies what it finds to the output
 * and returns the offset after it, or kNone once an error is recorded. Start and end tags move the
 * depth that sets the indentation of later lines. The entry function turns the outcome into
 * nothing when cancelled, a note on an error, or the finished text.
 */
#include "util/XmlFormat.h"

#include "util/AnsiCodePage.h"
#include "util/CharacterSteps.h"
#include "util/TextPosition.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kIndentWidth = 2;
constexpr size_t kMaxIndentDepth = 32;
constexpr size_t kProgressStep = size_t(4) << 20;
// Has the same value as std::string_view::npos.
constexpr size_t kNone = static_cast<size_t>(-1);

// Exactly the four characters XML counts as white space.
bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class XmlFormatter
{
public:
    // Only a view of `body` is kept, so the body must outlive the formatter.
    XmlFormatter(std::string_view body, Charset charset, const WorkProgress& progress)
        : m_body(body)
        , m_bytes(reinterpret_cast<const unsigned char*>(body.data()))
        , m_charset(charset)
        , m_asciiTrails(!HasSelfEvidentBoundaries(charset))
        , m_progress(progress)
        , m_budget(body.size() * 3 + (size_t(1) << 20))
    {
        m_out.reserve(body.size() + body.size() / 2 + 64);
    }

    // False when cancelled.
    bool run()
    {
        // A UTF-8 byte-order mark is no text.
        size_t pos = m_body.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
        // Zero makes the first round report and check for cancelling before any work. Later checks
        // come between tokens, so a single long token is not interrupted.
        size_t nextReport = 0;
        while (pos < m_body.size()) {
            if (pos >= nextReport) {
                m_progress.report(pos);
                nextReport = pos + kProgressStep;
                if (m_progress.cancelled()) {
                    return false;
                }
            }
            pos = m_bytes[pos] == '<' ? markup(pos) : text(pos, m_body.find('<', pos));
            if (pos == kNone) {
                return true; // m_errorAt says where
            }
        }
        return true;
    }

    size_t errorAt() const { return m_errorAt; }
    const char* errorText() const { return m_errorText; }
    std::string takeText() { return std::move(m_out); }

private:
    // Returns kNone so that a handler can record the error and stop the loop in one expression.
    size_t fail(size_t at, const char* text)
    {
        m_errorAt = at;
        m_errorText = text;
        return kNone;
    }

    void startLine()
    {
        // The line break goes before a line, not after it, so the output neither starts nor ends
        // with an added one.
        if (!m_out.empty()) {
            m_out += '\n';
            // Past the budget lines still break but are no longer indented, which keeps deeply
            // nested short tags from multiplying the output.
            if (m_out.size() < m_budget) {
                m_out.append(std::min(m_depth, kMaxIndentDepth) * kIndentWidth, ' ');
            }
        }
    }

    void copy(size_t begin, size_t end) { m_out.append(m_body.data() + begin, end - begin); }

    // The end of `terminator` searched from `from`, stepping whole characters where trail bytes can look
    // like ASCII; kNone when it never comes.
    size_t endOf(size_t from, std::string_view terminator) const
    {
        for (size_t at = from;;) {
            const size_t found = m_body.find(terminator, at);
            if (found == std::string_view::npos) {
                return kNone;
            }
            // A match may begin inside a character: a two-byte one ending in 0x5D and followed by
            // "]>" looks like "]]>". Such a match is rejected and the search resumes one byte on.
            if (!m_asciiTrails || CharacterStartAt(m_charset, m_bytes, m_body.size(), found) == found) {
                return found + terminator.size();
            }
            at = found + 1;
        }
    }

    // The '>' that closes the tag at `from`, outside quoted attribute values.
    size_t tagEnd(size_t from) const
    {
        char quote = 0;
        for (size_t i = from; i < m_body.size(); ++i) {
            const char c = m_body[i];
            if (quote) {
                // Only the mark that opened the value closes it, so in a="it's > 1" neither the
                // apostrophe nor the '>' counts.
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return i + 1;
            }
        }
        return kNone;
    }

    // The end of a DOCTYPE, past its internal subset in brackets.
    size_t doctypeEnd(size_t from) const
    {
        int brackets = 0;
        char quote = 0;
        for (size_t i = from; i < m_body.size(); ++i) {
            const char c = m_body[i];
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                // In <!DOCTYPE a [<!ELEMENT a ANY>]> the first '>' is met with one bracket open
                // and passed over; the last one ends the declaration.
                return i + 1;
            }
        }
        return kNone;
    }

    // Handles the construct that starts with the '<' at `pos`. Comments and CDATA are tested
    // before "<!", which would match them too.
    size_t markup(size_t pos)
    {
        const std::string_view rest = m_body.substr(pos);
        const auto startsWith = [&](std::string_view prefix) { return rest.substr(0, prefix.size()) == prefix; };
        size_t end;
        if (startsWith("<!--")) {
            // Searching after the four opening characters keeps "<!-->" from being closed by its
            // own dashes.
            end = endOf(pos + 4, "-->");
            return end == kNone ? fail(pos, u8"注释没有结束的“-->”") : line(pos, end);
        }
        if (startsWith("<![CDATA[")) {
            end = endOf(pos + 9, "]]>");
            return end == kNone ? fail(pos, u8"CDATA 段没有结束的“]]>”") : line(pos, end);
        }
        if (startsWith("<?")) {
            end = endOf(pos + 2, "?>");
            return end == kNone ? fail(pos, u8"处理指令没有结束的“?>”") : line(pos, end);
        }
        if (startsWith("<!")) {
            end = doctypeEnd(pos + 2);
            return end == kNone ? fail(pos, u8"声明没有结束的“>”") : line(pos, end);
        }
        end = tagEnd(pos + 1);
        if (end == kNone) {
            return fail(pos, u8"标记没有结束的“>”");
        }
        if (startsWith("</")) {
            // Lowered before the line is written, so the end tag lines up with its start tag. A
            // surplus end tag leaves the depth at 0 instead of wrapping the unsigned value.
            m_depth -= m_depth > 0;
            return line(pos, end);
        }
        // `end` is at least pos + 2, so this index stays within the tag. An empty element such as
        // <a/> leaves the depth alone.
        if (m_bytes[end - 2] == '/') {
            return line(pos, end);
        }
        // An element that holds only text stays on one line with its tags.
        const size_t next = m_body.find('<', end);
        // The next markup being an end tag means nothing but text lies between. <a> x </a> is
        // copied whole, blanks included, and since its end tag is consumed here the depth must not
        // change. The two names are not compared.
        if (next != std::string_view::npos && m_body.substr(next, 2) == "</") {
            const size_t close = tagEnd(next + 2);
            if (close != kNone) {
                return line(pos, close);
            }
        }
        // Written before the depth rises, so the tag stays at its parent's level and its content
        // goes one deeper.
        line(pos, end);
        ++m_depth;
        return end;
    }

    size_t line(size_t begin, size_t end)
    {
        startLine();
        copy(begin, end);
        return end;
    }

    // `next` is the offset of the following '<', or npos when the text runs to the end of the
    // body.
    size_t text(size_t pos, size_t next)
    {
        const size_t end = next == std::string_view::npos ? m_body.size() : next;
        size_t first = pos;
        size_t last = end;
        while (first < last && isBlank(m_bytes[first])) {
            ++first;
        }
        while (last > first && isBlank(m_bytes[last - 1])) {
            --last;
        }
        if (first < last) {
            line(first, last);
        }
        // Returns the untrimmed end, so blanks cut from the tail are skipped rather than read
        // again.
        return end;
    }

    std::string_view m_body;
    const unsigned char* m_bytes;
    Charset m_charset;
    // True when a byte inside a multi-byte character can look like ASCII, so that endOf must check
    // where a match begins.
    bool m_asciiTrails;
    WorkProgress m_progress;
    size_t m_budget;
    size_t m_depth = 0;
    // Means something only while m_errorText is set.
    size_t m_errorAt = kNone;
    const char* m_errorText = nullptr;
    std::string m_out;
};

} // namespace

std::optional<FormattedBody> FormatXml(std::string_view body, Charset charset, const WorkProgress& progress)
{
    FormattedBody result;
    if (!KeepsAsciiMarks(charset)) {
        result.note = Utf8ToAnsi(std::string(CharsetDisplayName(charset)) + u8" 的 XML 正文不做格式化，按原样显示");
        return result;
    }
    XmlFormatter formatter(body, charset, progress);
    if (!formatter.run()) {
        return std::nullopt;
    }
    // run() returns true after an error as well, so the text pointer is what tells the two apart.
    // The partial output is dropped.
    if (formatter.errorText()) {
        result.note = XmlErrorNote(body, charset, formatter.errorAt(), formatter.errorText());
        return result;
    }
    result.formatted = true;
    result.text = formatter.takeText();
    // The loop reports only every 4 MiB or so; this brings the count to the full size.
    progress.report(body.size());
    return result;
}

std::string XmlErrorNote(std::string_view body, Charset charset, size_t offset, std::string_view what)
{
    // For an unclosed construct `offset` is where it starts, not the end of the body where the
    // search gave up.
    const TextPosition at = PositionOfOffset(body, charset, offset);
    // The note is put together in UTF-8 and converted once as a whole, so `what` must not be
    // converted beforehand.
    return Utf8ToAnsi(std::string(u8"XML 第 ") + std::to_string(at.line) + u8" 行第 " + std::to_string(at.column)
                      + u8" 列（第 " + std::to_string(offset) + u8" 字节）有误：" + std::string(what));
}
