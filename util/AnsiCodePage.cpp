#include "util/AnsiCodePage.h"

#include "util/Utf8Sequence.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

constexpr char kAnsiCharset[] = "GB18030";

// How many bytes, from `bytes`, one unit that cannot be converted covers (at least 1, at most
// `available`): the replacement stands for all of them.
using UnitLength = size_t (*)(const unsigned char* bytes, size_t available);

// One conversion direction, opened once per thread: iconv_open is far dearer than a short conversion.
class Converter
{
public:
    Converter(const char* to, const char* from)
        : m_handle(iconv_open(to, from))
    {
        if (m_handle == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(m_handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the whole input; each unit that cannot be converted becomes `replacement` (already
    // in the target encoding), and so does a sequence cut short by the end of the input.
    std::string convert(const char* input, size_t size, UnitLength unitLength, std::string_view replacement)
    {
        std::string out;
        out.resize(size * 2 + 16);
        char* in = const_cast<char*>(input);
        size_t inLeft = size;
        size_t produced = 0;
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            char* dst = out.data() + produced;
            size_t outLeft = out.size() - produced;
            const size_t result = iconv(m_handle, &in, &inLeft, &dst, &outLeft);
            produced = out.size() - outLeft;
            if (result != static_cast<size_t>(-1)) {
                break;
            }
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            if (out.size() < produced + replacement.size() + 16) {
                out.resize(out.size() * 2 + replacement.size() + 16);
            }
            replacement.copy(out.data() + produced, replacement.size());
            produced += replacement.size();
            // EILSEQ, or EINVAL for a sequence the end cuts short: iconv reports the latter even when a
            // byte already present rules the sequence out, so the unit is measured here.
            const size_t skip = unitLength(reinterpret_cast<const unsigned char*>(in), inLeft);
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

bool inRange(unsigned char b, unsigned char low, unsigned char high)
{
    return b >= low && b <= high;
}

// A four-byte form that names no character is one unit, and so are its first bytes at the end of
// the input; otherwise only the lead byte is dropped, so that a following ASCII byte survives.
size_t gb18030UnitLength(const unsigned char* bytes, size_t available)
{
    const size_t length = std::min<size_t>(4, available);
    for (size_t i = 0; i < length; ++i) {
        const bool fits = i % 2 == 0 ? inRange(bytes[i], 0x81, 0xFE) : inRange(bytes[i], 0x30, 0x39);
        if (!fits) {
            return 1;
        }
    }
    return length;
}

// A whole character the target lacks, or a maximal ill-formed subpart: the WHATWG decoder's unit, so that this
// conversion and the fast one (utf8::DecodeToAnsi) give the same U+FFFD for the same bytes.
size_t utf8UnitLength(const unsigned char* bytes, size_t available)
{
    return NextUtf8Sequence(bytes, available).length;
}

size_t utf16UnitLength(const unsigned char* bytes, size_t available)
{
    const bool pair = available >= 4 && inRange(bytes[1], 0xD8, 0xDB) && inRange(bytes[3], 0xDC, 0xDF);
    return pair ? 4 : std::min<size_t>(2, available);
}

const std::string_view kAnsiReplacement("\x84\x31\xA4\x37", 4); // U+FFFD in GB18030
const std::string_view kUtf8Replacement("\xEF\xBF\xBD", 3);
const char16_t kUtf16Replacement = 0xFFFD;

std::string_view utf16Replacement()
{
    return std::string_view(reinterpret_cast<const char*>(&kUtf16Replacement), sizeof kUtf16Replacement);
}

} // namespace

std::u16string AnsiToUtf16(std::string_view ansi)
{
    thread_local Converter converter("UTF-16LE", kAnsiCharset);
    const std::string bytes = converter.convert(ansi.data(), ansi.size(), gb18030UnitLength, utf16Replacement());
    std::u16string text(bytes.size() / 2, u'\0');
    bytes.copy(reinterpret_cast<char*>(text.data()), text.size() * 2);
    return text;
}

std::string Utf16ToAnsi(std::u16string_view text)
{
    thread_local Converter converter(kAnsiCharset, "UTF-16LE");
    return converter.convert(reinterpret_cast<const char*>(text.data()), text.size() * 2, utf16UnitLength,
                             kAnsiReplacement);
}

std::string AnsiToUtf8(std::string_view ansi)
{
    thread_local Converter converter("UTF-8", kAnsiCharset);
    return converter.convert(ansi.data(), ansi.size(), gb18030UnitLength, kUtf8Replacement);
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    thread_local Converter converter(kAnsiCharset, "UTF-8");
    return converter.convert(utf8.data(), utf8.size(), utf8UnitLength, kAnsiReplacement);
}
