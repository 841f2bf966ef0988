/*
 * Checks a JSON text and lays it out in one pass, one member or element per line, or describes the
 * first error by line, column and byte. FormatJson turns away charsets it can't read byte by byte,
 * then runs a JsonFormatter, whose value() loop moves between the Expect states and keeps open
 * brackets on its own stack, so deep nesting doesn't use up the call stack. Output is written
 * while the syntax is still being checked, so after an error the partial text is left behind and
 * only a note returned. Cancelling gives no result at all.
 */
#include "util/JsonFormat.h"

#include "util/AnsiCodePage.h"
#include "util/CharacterSteps.h"
#include "util/TextPosition.h"
#include "util/Utf8Sequence.h"
#include "util/fast/Gb18030Encoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kIndentWidth = 2;
// Deeper levels stay at this indentation, 64 spaces at most; otherwise a deeply nested text would
// grow with the square of its depth.
constexpr size_t kMaxIndentDepth = 32;
// 4 MiB of input between two progress reports, which are also the points where cancelling is
// noticed.
constexpr size_t kProgressStep = size_t(4) << 20;

// `expected` points to a string literal, so the struct can be copied freely and owns nothing.
struct JsonError
{
    size_t offset;
    const char* expected; // UTF-8
};

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Setting bit 0x20 turns A-F into a-f and moves no other byte into that range: 'B' becomes 'b' and
// gives 11. Returns -1 for anything that is no hex digit.
int hexValue(unsigned char c)
{
    if (isDigit(c)) {
        return c - '0';
    }
    c |= 0x20;
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Good for one run(): the state is not reset, and takeText() moves the output away. It keeps a
// pointer into the body, which must outlive it.
class JsonFormatter
{
public:
    // Escapes are written out only in the three charsets escape() has an encoder for; in others
    // the option is ignored. The budget is three times the body plus 1 MiB, so a body of 1 MiB
    // gets 4 MiB.
    JsonFormatter(std::string_view body, Charset charset, const JsonFormatOptions& options,
                  const WorkProgress& progress)
        : m_in(reinterpret_cast<const unsigned char*>(body.data()))
        , m_size(body.size())
        , m_charset(charset)
        , m_unescape(options.unescape
                     && (charset == Charset::Utf8 || charset == Charset::Gb18030 || charset == Charset::Gbk))
        , m_asciiTrails(!HasSelfEvidentBoundaries(charset))
        , m_progress(progress)
        , m_budget(body.size() * 3 + (size_t(1) << 20))
    {
        // Pages beyond what is written are never touched; regrowing a large text would copy it all.
        m_out.reserve(body.size() * 2 + 64);
    }

    // False when cancelled; otherwise the text or the first error.
    bool run()
    {
        // The mark is left out of the output, but error offsets still count from the start of the
        // body.
        if (m_size >= 3 && std::memcmp(m_in, "\xEF\xBB\xBF", 3) == 0) {
            m_pos = 3; // a UTF-8 byte-order mark is no text
        }
        skipBlanks();
        if (m_pos == m_size) {
            fail(m_pos, u8"应为 JSON 值，正文却是空的");
            return true;
        }
        if (!value()) {
            // value() returns false both for an error and for cancelling; only m_cancelled tells
            // them apart.
            return !m_cancelled;
        }
        skipBlanks();
        // Catches a second value, as in "1 2", which fails at offset 2.
        if (m_pos != m_size) {
            fail(m_pos, u8"值已结束，其后不应再有内容");
        }
        return true;
    }

    std::optional<JsonError> error() const { return m_error; }
    std::string takeText() { return std::move(m_out); }

private:
    // FirstKey and Key accept the same input and differ only in the error message: a '}' where Key
    // is expected means a comma stood before it. The '}' of an empty object is taken by
    // scalarOrOpen() before FirstKey is ever set.
    enum class Expect : unsigned char {
        Value,
        FirstKey,
        Key,
        Colon,
        AfterValue,
    };

    // Returns false so that callers can write "return fail(...)". They stop at once, which is why
    // the error kept is the first one.
    bool fail(size_t offset, const char* expected)
    {
        m_error = JsonError{offset, expected};
        return false;
    }

    void skipBlanks()
    {
        while (m_pos < m_size && isBlank(m_in[m_pos])) {
            ++m_pos;
        }
    }

    // Indents by the brackets now open, so m_stack must be pushed or popped before the call. Once
    // the output reaches the budget, lines still break but are no longer indented, which limits
    // how far whitespace can swell the text.
    void newline()
    {
        m_out += '\n';
        if (m_out.size() < m_budget) {
            m_out.append(std::min(m_stack.size(), kMaxIndentDepth) * kIndentWidth, ' ');
        }
    }

    // Called once per token, not per byte, so a single long string is read to its end before
    // cancelling is seen. m_nextReport starts at 0, so the first call reports right away.
    bool checkProgress()
    {
        if (m_pos >= m_nextReport) {
            m_progress.report(m_pos);
            m_nextReport = m_pos + kProgressStep;
            if (m_progress.cancelled()) {
                m_cancelled = true;
                return false;
            }
        }
        return true;
    }

    // The whole top-level value, containers by the explicit stack.
    bool value()
    {
        Expect expect = Expect::Value;
        for (;;) {
            if (!checkProgress()) {
                return false;
            }
            // Tested before the blanks are skipped, so whatever follows the top-level value is
            // left to run(). It also ensures that m_stack.back() below has an element whenever
            // AfterValue is handled.
            if (expect == Expect::AfterValue && m_stack.empty()) {
                return true;
            }
            skipBlanks();
            if (m_pos == m_size) {
                return fail(m_pos, expectedAtEnd(expect));
            }
            const unsigned char c = m_in[m_pos];
            switch (expect) {
            case Expect::Value:
                if (c == ']' && m_afterComma) {
                    return fail(m_pos, u8"应为值（“]”前不能有逗号）");
                }
                if (!scalarOrOpen(expect)) {
                    return false;
                }
                break;
            case Expect::FirstKey:
            case Expect::Key:
                if (c != '"') {
                    return fail(m_pos,
                                expect == Expect::Key && c == '}' ? u8"应为键名（“}”前不能有逗号）"
                                                                  : u8"应为用双引号括起的键名");
                }
                if (!string()) {
                    return false;
                }
                expect = Expect::Colon;
                break;
            case Expect::Colon:
                if (c != ':') {
                    return fail(m_pos, u8"应为“:”");
                }
                m_out += ": ";
                ++m_pos;
                expect = Expect::Value;
                break;
            case Expect::AfterValue:
                if (c == ',') {
                    m_out += ',';
                    ++m_pos;
                    newline();
                    m_afterComma = true;
                    // The innermost open bracket decides what follows a comma: a key in an object,
                    // a value in an array.
                    expect = m_stack.back() == '{' ? Expect::Key : Expect::Value;
                    break;
                }
                if (c != (m_stack.back() == '{' ? '}' : ']')) {
                    return fail(m_pos, m_stack.back() == '{' ? u8"应为“,”或“}”" : u8"应为“,”或“]”");
                }
                // Popped before newline(), so the closing bracket lines up with the line that
                // opened it. `expect` stays AfterValue because the closed container is itself a
                // finished value of the one around it.
                m_stack.pop_back();
                newline();
                m_out += static_cast<char>(c);
                ++m_pos;
                break;
            }
        }
    }

    static const char* expectedAtEnd(Expect expect)
    {
        switch (expect) {
        case Expect::Value:
            return u8"正文提前结束：应为值";
        case Expect::FirstKey:
        case Expect::Key:
            return u8"正文提前结束：应为键名";
        case Expect::Colon:
            return u8"正文提前结束：应为“:”";
        case Expect::AfterValue:
            break;
        }
        return u8"正文提前结束：应为“,”或结束括号";
    }

    // A value at m_pos: a scalar, or an opening bracket (or a whole empty container).
    bool scalarOrOpen(Expect& expect)
    {
        m_afterComma = false;
        const unsigned char c = m_in[m_pos];
        if (c == '{' || c == '[') {
            const unsigned char close = c == '{' ? '}' : ']';
            m_out += static_cast<char>(c);
            ++m_pos;
            skipBlanks();
            // An empty container stays on one line, "{  }" becoming "{}", and is not pushed on the
            // stack.
            if (m_pos < m_size && m_in[m_pos] == close) {
                m_out += static_cast<char>(close);
                ++m_pos;
                expect = Expect::AfterValue;
                return true;
            }
            // Pushed before newline(), so the first element is indented one level deeper than the
            // bracket.
            m_stack.push_back(static_cast<char>(c));
            newline();
            expect = c == '{' ? Expect::FirstKey : Expect::Value;
            return true;
        }
        expect = Expect::AfterValue;
        if (c == '"') {
            return string();
        }
        if (c == '-' || isDigit(c)) {
            return number();
        }
        // What follows a literal isn't looked at here: in "truex" the word is accepted and the 'x'
        // is then refused as content after a value.
        for (const char* literal : {"true", "false", "null"}) {
            const size_t length = std::strlen(literal);
            if (m_size - m_pos >= length && std::memcmp(m_in + m_pos, literal, length) == 0) {
                m_out.append(literal, length);
                m_pos += length;
                return true;
            }
        }
        if (c == '}' || c == ']') {
            return fail(m_pos, u8"应为值");
        }
        return fail(m_pos, u8"应为值（对象、数组、字符串、数字、true、false 或 null）");
    }

    // Checks the number's form but never converts it, so "1.0", "1e400" and long digit strings
    // come out exactly as received.
    bool number()
    {
        const size_t start = m_pos;
        if (m_in[m_pos] == '-') {
            ++m_pos;
        }
        // A leading 0 stands alone: of "01" only the 0 is taken, and the 1 is then refused where a
        // comma, a bracket or the end should follow.
        if (m_pos < m_size && m_in[m_pos] == '0') {
            ++m_pos;
        } else if (m_pos < m_size && isDigit(m_in[m_pos])) {
            skipDigits();
        } else {
            return fail(m_pos, u8"数字中应为数位");
        }
        if (m_pos < m_size && m_in[m_pos] == '.') {
            ++m_pos;
            if (m_pos == m_size || !isDigit(m_in[m_pos])) {
                return fail(m_pos, u8"小数点后应为数位");
            }
            skipDigits();
        }
        if (m_pos < m_size && (m_in[m_pos] | 0x20) == 'e') {
            ++m_pos;
            if (m_pos < m_size && (m_in[m_pos] == '+' || m_in[m_pos] == '-')) {
                ++m_pos;
            }
            if (m_pos == m_size || !isDigit(m_in[m_pos])) {
                return fail(m_pos, u8"指数中应为数位");
            }
            skipDigits();
        }
        m_out.append(reinterpret_cast<const char*>(m_in + start), m_pos - start);
        return true;
    }

    void skipDigits()
    {
        while (m_pos < m_size && isDigit(m_in[m_pos])) {
            ++m_pos;
        }
    }

    // The string at m_pos, copied as received (or with its \u escapes written out).
    bool string()
    {
        // `start` is kept for the error about a missing closing quote, which points to where the
        // string opens. `copiedTo` marks the input not yet written: plain stretches, the opening
        // quote included, are appended in one piece.
        const size_t start = m_pos;
        size_t copiedTo = m_pos;
        ++m_pos;
        for (;;) {
            // Where trail bytes can look like ASCII, the scan stops at each byte from 0x80 up to
            // step over the whole character. In GBK the second byte of 0x95 0x5C equals a
            // backslash and would otherwise start an escape.
            while (m_pos < m_size && m_in[m_pos] >= 0x20 && m_in[m_pos] != '"' && m_in[m_pos] != '\\'
                   && !(m_asciiTrails && m_in[m_pos] >= 0x80)) {
                ++m_pos;
            }
            if (m_pos == m_size) {
                return fail(start, u8"字符串没有结束的双引号");
            }
            const unsigned char c = m_in[m_pos];
            if (c == '"') {
                ++m_pos;
                m_out.append(reinterpret_cast<const char*>(m_in + copiedTo), m_pos - copiedTo);
                return true;
            }
            if (c >= 0x80) {
                // A lead byte whose trail may look like '"' or '\'.
                m_pos += CharacterLengthAt(m_charset, m_in + m_pos, m_size - m_pos);
                continue;
            }
            if (c < 0x20) {
                return fail(m_pos, u8"字符串中不能有未转义的控制字符");
            }
            if (!escape(copiedTo)) {
                return false;
            }
        }
    }

    // `at` must not be beyond m_size, since the subtraction is unsigned. `unit` is meaningful only
    // when true is returned.
    bool hex4(size_t at, char32_t& unit) const
    {
        if (m_size - at < 4) {
            return false;
        }
        unit = 0;
        for (size_t i = 0; i < 4; ++i) {
            const int digit = hexValue(m_in[at + i]);
            if (digit < 0) {
                return false;
            }
            unit = unit << 4 | static_cast<char32_t>(digit);
        }
        return true;
    }

    // The escape at m_pos (a backslash); `copiedTo` is where the input is copied up to.
    bool escape(size_t& copiedTo)
    {
        if (m_pos + 1 >= m_size) {
            return fail(m_pos, u8"转义序列不完整");
        }
        const unsigned char kind = m_in[m_pos + 1];
        if (kind != 'u') {
            // strchr also finds the terminating zero of its string, so a zero byte after the
            // backslash has to be refused separately.
            if (!std::strchr("\"\\/bfnrt", kind) || kind == 0) {
                return fail(m_pos, u8"无效的转义序列（应为 \\\" \\\\ \\/ \\b \\f \\n \\r \\t 或 \\uXXXX）");
            }
            // Steps over both bytes, so an escaped quote doesn't end the string. The escape stays
            // in the stretch still to be copied.
            m_pos += 2;
            return true;
        }
        char32_t unit = 0;
        if (!hex4(m_pos + 2, unit)) {
            return fail(m_pos, u8"\\u 后应为 4 个十六进制数位");
        }
        size_t length = 6;
        char32_t codePoint = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            char32_t low = 0;
            if (m_size - m_pos >= 12 && m_in[m_pos + 6] == '\\' && m_in[m_pos + 7] == 'u' && hex4(m_pos + 8, low)
                && low >= 0xDC00 && low <= 0xDFFF) {
                codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                length = 12;
            }
        }
        // Control characters, quotes and backslashes stay escaped, or the output would no longer
        // be the same JSON. A lone surrogate is no character and can't be encoded.
        const bool keep = !m_unescape || codePoint < 0x20 || codePoint == 0x7F || codePoint == '"' || codePoint == '\\'
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF);
        if (!keep) {
            m_out.append(reinterpret_cast<const char*>(m_in + copiedTo), m_pos - copiedTo);
            if (m_charset == Charset::Utf8) {
                AppendUtf8(m_out, codePoint);
            } else {
                // Four bytes hold the longest GB18030 character.
                char bytes[4];
                m_out.append(bytes, Gb18030Encoder::instance().append(codePoint, bytes));
            }
            copiedTo = m_pos + length;
        }
        m_pos += length;
        return true;
    }

    const unsigned char* m_in;
    size_t m_size;
    Charset m_charset;
    bool m_unescape;
    bool m_asciiTrails;
    WorkProgress m_progress;
    // A threshold for newline() only: the JSON text itself is written however long it gets.
    size_t m_budget;
    size_t m_pos = 0;
    size_t m_nextReport = 0;
    bool m_cancelled = false;
    bool m_afterComma = false;
    // The opening brackets, '{' or '[', of the containers around m_pos, innermost last.
    std::vector<char> m_stack;
    std::string m_out;
    std::optional<JsonError> m_error;
};

// Line and column are worked out here, only once there is an error, so the formatter needs no line
// counting. The byte offset in the message counts from 0.
std::string errorNote(std::string_view body, Charset charset, const JsonError& error)
{
    const size_t offset = std::min(error.offset, body.size());
    const TextPosition at = PositionOfOffset(body, charset, offset);
    return Utf8ToAnsi(std::string(u8"JSON 第 ") + std::to_string(at.line) + u8" 行第 " + std::to_string(at.column)
                      + u8" 列（第 " + std::to_string(offset) + u8" 字节）有误：" + error.expected);
}

} // namespace

// Returns nullopt only when cancelled. A refused charset and a syntax error both give a result
// that has a note and no text.
std::optional<FormattedBody> FormatJson(std::string_view body, Charset charset, const JsonFormatOptions& options,
                                        const WorkProgress& progress)
{
    FormattedBody result;
    // The formatter compares single bytes with ASCII brackets, quotes and digits, so the body must
    // be in a charset where that works.
    if (!KeepsAsciiMarks(charset)) {
        result.note = Utf8ToAnsi(std::string(CharsetDisplayName(charset)) + u8" 的 JSON 正文不做格式化，按原样显示");
        return result;
    }
    JsonFormatter formatter(body, charset, options, progress);
    if (!formatter.run()) {
        return std::nullopt;
    }
    if (const std::optional<JsonError> error = formatter.error()) {
        result.note = errorNote(body, charset, *error);
        return result;
    }
    result.formatted = true;
    result.text = formatter.takeText();
    // The formatter reports only at its steps, so this brings the progress up to the full size.
    progress.report(body.size());
    return result;
}
