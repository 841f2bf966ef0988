/*
 * Converts text between GB18030, UTF-8 and UTF-16 through iconv. Each of the four byte-level
 * functions keeps one Converter per thread for its own direction, opened at the first call, and
 * tells it the size of an input unit and how U+FFFD is written in the target encoding. The two
 * QString functions go by way of UTF-16. A Converter is reused from text to text, so convert
 * resets its state before each one.
 */
#include "platform/AnsiCodePage.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

constexpr char kAnsiCharset[] = "GB18030";

// One conversion direction, opened once per thread: iconv_open is far dearer than a short conversion.
class Converter
{
public:
    Converter(const char* to, const char* from)
        : m_handle(iconv_open(to, from))
    {
        // When a constructor throws, the destructor does not run, so iconv_close never gets the
        // failed handle. A thread_local whose initialisation threw is tried again at the next
        // call.
        if (m_handle == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(m_handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole input; an invalid or truncated unit of unitSize bytes is replaced
    // by `replacement` (already in the target encoding) and skipped.
    std::string convert(const char* input, size_t size, size_t unitSize, std::string_view replacement)
    {
        std::string out;
        // A first guess, not a limit: 3 input bytes get 22 bytes of room, and E2BIG below doubles
        // it. Empty input skips the loop and gives an empty string.
        out.resize(size * 2 + 16);
        char* in = const_cast<char*>(input);
        size_t inLeft = size;
        size_t produced = 0;
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            // Worked out afresh in every round, because a resize may have moved the buffer.
            char* dst = out.data() + produced;
            size_t outLeft = out.size() - produced;
            const size_t result = iconv(m_handle, &in, &inLeft, &dst, &outLeft);
            // iconv moves its pointers and counts even when it stops early, so the part already
            // converted is kept and the next round continues from there.
            produced = out.size() - outLeft;
            if (result != static_cast<size_t>(-1)) {
                break;
            }
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: one unit cannot be converted.
            if (out.size() < produced + replacement.size() + 16) {
                out.resize(out.size() * 2 + replacement.size() + 16);
            }
            replacement.copy(out.data() + produced, replacement.size());
            produced += replacement.size();
            // With a unit of 1, a stray byte FF between "A" and "B" gives A, U+FFFD, B; with a
            // unit of 2, a lone surrogate is replaced as one. Taking the smaller value keeps
            // inLeft from wrapping below zero.
            const size_t skip = inLeft < unitSize ? inLeft : unitSize;
            in += skip;
            inLeft -= skip;
            iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(produced);
        return out;
    }

private:
    iconv_t m_handle;
};

const std::string_view kAnsiReplacement("\x84\x31\xA4\x37", 4); // U+FFFD in GB18030
const std::string_view kUtf8Replacement("\xEF\xBF\xBD", 3);
const char16_t kUtf16Replacement = 0xFFFD;

std::string_view utf16Replacement()
{
    // The bytes are taken in memory order, which matches UTF-16LE on a little-endian machine.
    return std::string_view(reinterpret_cast<const char*>(&kUtf16Replacement), sizeof kUtf16Replacement);
}

} // namespace

std::u16string AnsiToUtf16(std::string_view ansi)
{
    // Naming the byte order keeps iconv from putting a byte order mark in front of the text.
    thread_local Converter converter("UTF-16LE", kAnsiCharset);
    const std::string bytes = converter.convert(ansi.data(), ansi.size(), 1, utf16Replacement());
    std::u16string text(bytes.size() / 2, u'\0');
    bytes.copy(reinterpret_cast<char*>(text.data()), text.size() * 2);
    return text;
}

std::string Utf16ToAnsi(std::u16string_view text)
{
    thread_local Converter converter(kAnsiCharset, "UTF-16LE");
    return converter.convert(reinterpret_cast<const char*>(text.data()), text.size() * 2, 2, kAnsiReplacement);
}

std::string AnsiToUtf8(std::string_view ansi)
{
    thread_local Converter converter("UTF-8", kAnsiCharset);
    return converter.convert(ansi.data(), ansi.size(), 1, kUtf8Replacement);
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    thread_local Converter converter(kAnsiCharset, "UTF-8");
    return converter.convert(utf8.data(), utf8.size(), 1, kAnsiReplacement);
}

QString AnsiToQString(std::string_view ansi)
{
    const std::u16string text = AnsiToUtf16(ansi);
    // The length is passed explicitly, so a NUL inside the text does not end it.
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string QStringToAnsi(const QString& text)
{
    return Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
}
