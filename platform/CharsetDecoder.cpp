#include "platform/CharsetDecoder.h"

#include "util/CharsetSniff.h"
#include "util/Utf8Sequence.h"
#include "util/fast/Gb18030Decoder.h"
#include "util/fast/Gb18030Encoder.h"
#include "util/fast/Utf8Decoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

using Bytes = const unsigned char*;

bool inRange(unsigned char b, unsigned char low, unsigned char high)
{
    return b >= low && b <= high;
}

bool isPrivateUse(char16_t unit)
{
    return unit >= 0xE000 && unit <= 0xF8FF;
}

char16_t* appendCodePoint(char32_t c, char16_t* out)
{
    if (c < 0x10000) {
        *out++ = static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
    return out;
}

// One iconv conversion to UTF-16LE, opened on first use. Only names from this file reach iconv_open.
class IconvToUtf16
{
public:
    explicit IconvToUtf16(const char* from)
        : m_handle(iconv_open("UTF-16LE", from))
    {
        if (m_handle == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from);
        }
    }
    ~IconvToUtf16() { iconv_close(m_handle); }
    IconvToUtf16(const IconvToUtf16&) = delete;
    IconvToUtf16& operator=(const IconvToUtf16&) = delete;

    // The units of `bytes` as one whole conversion; empty when iconv refuses any of it or wants more.
    std::u16string convertWhole(std::string_view bytes)
    {
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        char16_t buffer[16];
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        char* dst = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof buffer;
        if (iconv(m_handle, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1) || inLeft != 0
            || iconv(m_handle, nullptr, nullptr, &dst, &outLeft) == static_cast<size_t>(-1)) {
            return {};
        }
        return std::u16string(buffer, (sizeof buffer - outLeft) / 2);
    }

    iconv_t handle() const { return m_handle; }

private:
    iconv_t m_handle;
};

// ---- UTF-8, one U+FFFD per maximal ill-formed subpart

size_t decodeUtf8(Bytes in, size_t size, char16_t* out)
{
    char16_t* const start = out;
    for (size_t i = 0; i < size;) {
        if (in[i] < 0x80) {
            *out++ = in[i++];
            continue;
        }
        const Utf8Sequence next = NextUtf8Sequence(in + i, size - i);
        out = appendCodePoint(next.codePoint, out);
        i += next.length;
    }
    return static_cast<size_t>(out - start);
}

// ---- UTF-16

size_t decodeUtf16(Bytes in, size_t size, bool bigEndian, char16_t* out)
{
    char16_t* const start = out;
    const auto unitAt = [&](size_t i) {
        return static_cast<char16_t>(bigEndian ? (in[i] << 8) | in[i + 1] : (in[i + 1] << 8) | in[i]);
    };
    size_t i = 0;
    while (i + 1 < size) {
        const char16_t unit = unitAt(i);
        i += 2;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            *out++ = kReplacement;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= size) {
                *out++ = kReplacement; // cut short by the end, an odd byte after it included
                i = size;
            } else if (unitAt(i) >= 0xDC00 && unitAt(i) <= 0xDFFF) {
                *out++ = unit;
                *out++ = unitAt(i);
                i += 2;
            } else {
                *out++ = kReplacement; // the unit after it is read again
            }
        } else {
            *out++ = unit;
        }
    }
    if (i < size) {
        *out++ = kReplacement; // an odd byte at the end
    }
    return static_cast<size_t>(out - start);
}

// ---- single-byte charsets

class SingleByteTable
{
public:
    SingleByteTable(const char* iconvName, bool c1AsThemselves)
    {
        IconvToUtf16 converter(iconvName);
        for (unsigned b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const std::u16string unit = b < 0x80 ? std::u16string(1, char16_t(b)) : converter.convertWhole({&byte, 1});
            m_units[b] = unit.size() == 1 ? unit[0] : kReplacement;
            // windows-1252 names its five unassigned bytes as the C1 controls they stand on.
            if (c1AsThemselves && m_units[b] == kReplacement && inRange(static_cast<unsigned char>(b), 0x80, 0x9F)) {
                m_units[b] = static_cast<char16_t>(b);
            }
        }
    }
    explicit SingleByteTable(std::array<char16_t, 256> units)
        : m_units(units)
    { }

    size_t decode(Bytes in, size_t size, char16_t* out) const
    {
        for (size_t i = 0; i < size; ++i) {
            out[i] = m_units[in[i]];
        }
        return size;
    }

private:
    std::array<char16_t, 256> m_units{};
};

std::array<char16_t, 256> userDefinedUnits()
{
    std::array<char16_t, 256> units{};
    for (unsigned b = 0; b < 256; ++b) {
        units[b] = static_cast<char16_t>(b < 0x80 ? b : 0xF780 + b - 0x80);
    }
    return units;
}

// ---- double-byte charsets from a table

struct DoubleByteShape
{
    const char* iconvName;
    // A second glibc table that fills the gaps of the first; with `secondWins`, it also wins where both name
    // a character and differ. Its private-use characters are never taken.
    const char* secondIconvName;
    bool secondWins;
    unsigned char leadLow, leadHigh; // lead bytes
    unsigned char lead2Low, lead2High; // a second range of lead bytes, empty when low > high
    // Single bytes at 0x80 and above that are characters of their own: [low, high] from `firstUnit` on.
    unsigned char singleLow, singleHigh;
    char16_t firstSingleUnit;
    bool byte80IsItself; // Shift_JIS reads 0x80 as U+0080
    unsigned char threeByteLead; // EUC-JP's 0x8F before a pair of JIS X 0212; 0 for none
};

// Lead and trail byte to one or two units, from iconv once; then decoded without it.
class PairTable
{
public:
    PairTable()
        : m_units(size_t(256) * 256, 0)
    { }

    // `prefix` goes before each pair (EUC-JP's 0x8F), empty for a plain two-byte code.
    void fill(unsigned char lead, const DoubleByteShape& shape, IconvToUtf16& first, IconvToUtf16* second,
              std::string_view prefix)
    {
        for (unsigned trail = 0x40; trail < 0xFF; ++trail) {
            std::string code(prefix);
            code += static_cast<char>(lead);
            code += static_cast<char>(trail);
            std::u16string units = first.convertWhole(code);
            if (second && (units.empty() || shape.secondWins)) {
                const std::u16string other = second->convertWhole(code);
                if (!other.empty() && other[0] != kReplacement && !isPrivateUse(other[0])) {
                    units = other;
                }
            }
            if (units.size() == 1 && units[0] != kReplacement) {
                m_units[size_t(lead) << 8 | trail] = units[0];
            } else if (units.size() == 2) {
                m_units[size_t(lead) << 8 | trail] = units[0] | uint32_t(units[1]) << 16;
            }
        }
    }

    // Low unit, high unit (0 for one unit); 0 when the pair names no character.
    uint32_t at(unsigned char lead, unsigned char trail) const { return m_units[size_t(lead) << 8 | trail]; }

private:
    std::vector<uint32_t> m_units;
};

char16_t* appendUnits(uint32_t units, char16_t* out)
{
    *out++ = static_cast<char16_t>(units);
    if (units > 0xFFFF) {
        *out++ = static_cast<char16_t>(units >> 16);
    }
    return out;
}

class DoubleByteTable
{
public:
    explicit DoubleByteTable(const DoubleByteShape& shape)
        : m_threeByteLead(shape.threeByteLead)
    {
        IconvToUtf16 first(shape.iconvName);
        std::unique_ptr<IconvToUtf16> second;
        if (shape.secondIconvName) {
            second = std::make_unique<IconvToUtf16>(shape.secondIconvName);
        }
        for (unsigned b = 0x80; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            const bool lead
                = inRange(byte, shape.leadLow, shape.leadHigh) || inRange(byte, shape.lead2Low, shape.lead2High);
            m_kind[b] = lead ? Kind::Lead : Kind::Invalid;
            if (inRange(byte, shape.singleLow, shape.singleHigh)) {
                m_kind[b] = Kind::Single;
                m_single[b] = static_cast<char16_t>(shape.firstSingleUnit + (b - shape.singleLow));
            }
            if (b == 0x80 && shape.byte80IsItself) {
                m_kind[b] = Kind::Single;
                m_single[b] = 0x80;
            }
            if (lead) {
                m_pairs.fill(byte, shape, first, second.get(), {});
            }
            if (m_threeByteLead && inRange(byte, 0xA1, 0xFE)) {
                const char prefix = static_cast<char>(m_threeByteLead);
                m_threeBytePairs.fill(byte, shape, first, second.get(), {&prefix, 1});
            }
        }
        if (m_threeByteLead) {
            m_kind[m_threeByteLead] = Kind::ThreeByteLead;
        }
    }

    size_t decode(Bytes in, size_t size, char16_t* out) const
    {
        char16_t* const start = out;
        size_t i = 0;
        while (i < size) {
            const unsigned char b = in[i];
            if (b < 0x80) {
                *out++ = b;
                ++i;
                continue;
            }
            switch (m_kind[b]) {
            case Kind::Single:
                *out++ = m_single[b];
                ++i;
                continue;
            case Kind::Invalid:
                *out++ = kReplacement;
                ++i;
                continue;
            case Kind::ThreeByteLead:
                i = decodeThreeBytes(in, size, i, out);
                continue;
            case Kind::Lead:
                break;
            }
            if (i + 1 >= size) {
                *out++ = kReplacement; // cut short by the end
                break;
            }
            const unsigned char trail = in[i + 1];
            if (const uint32_t units = m_pairs.at(b, trail)) {
                out = appendUnits(units, out);
                i += 2;
            } else {
                *out++ = kReplacement;
                i += trail < 0x80 ? 1 : 2;
            }
        }
        return static_cast<size_t>(out - start);
    }

private:
    enum class Kind : unsigned char {
        Invalid,
        Single,
        Lead,
        ThreeByteLead,
    };

    // From the three-byte lead at `i`; returns where the next character starts.
    size_t decodeThreeBytes(Bytes in, size_t size, size_t i, char16_t*& out) const
    {
        *out = kReplacement;
        if (i + 1 >= size) {
            ++out;
            return size;
        }
        const unsigned char lead = in[i + 1];
        if (!inRange(lead, 0xA1, 0xFE)) {
            ++out;
            return i + (lead < 0x80 ? 1 : 2);
        }
        if (i + 2 >= size) {
            ++out;
            return size;
        }
        const unsigned char trail = in[i + 2];
        if (const uint32_t units = m_threeBytePairs.at(lead, trail)) {
            out = appendUnits(units, out);
            return i + 3;
        }
        ++out;
        return i + (trail < 0x80 ? 2 : 3);
    }

    std::array<Kind, 256> m_kind{};
    std::array<char16_t, 256> m_single{};
    PairTable m_pairs;
    unsigned char m_threeByteLead;
    PairTable m_threeBytePairs;
};

// ---- iconv itself, for the stateful ISO-2022-JP

// The conversion runs straight into the caller's buffer. A byte iconv refuses (EILSEQ) becomes U+FFFD and
// is stepped over; the shift state stays, so ISO-2022-JP goes on in the set it was in (a broken pair of
// two-byte set thus gives two U+FFFD, where the Encoding Standard gives one). A sequence cut short by the
// end (EINVAL) is one U+FFFD.
size_t decodeWithIconv(const char* iconvName, Bytes bytes, size_t size, char16_t* out)
{
    thread_local std::vector<std::pair<const char*, std::unique_ptr<IconvToUtf16>>> converters;
    IconvToUtf16* converter = nullptr;
    for (auto& [name, open] : converters) {
        if (name == iconvName) {
            converter = open.get();
        }
    }
    if (!converter) {
        converters.emplace_back(iconvName, std::make_unique<IconvToUtf16>(iconvName));
        converter = converters.back().second.get();
    }
    const iconv_t handle = converter->handle();
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
    size_t inLeft = size;
    char* dst = reinterpret_cast<char*>(out);
    // Every unit comes from one byte at least; the extra unit is room iconv may ask for at the end.
    size_t outLeft = (size + 1) * sizeof(char16_t);
    while (inLeft > 0) {
        if (iconv(handle, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1)) {
            break;
        }
        if (errno == E2BIG || outLeft < sizeof(char16_t)) {
            throw std::logic_error("decoded text outgrew its bound");
        }
        std::memcpy(dst, &kReplacement, sizeof kReplacement);
        dst += sizeof kReplacement;
        outLeft -= sizeof kReplacement;
        if (errno == EINVAL) {
            break;
        }
        ++in;
        --inLeft;
    }
    iconv(handle, nullptr, nullptr, &dst, &outLeft);
    return static_cast<size_t>(reinterpret_cast<char16_t*>(dst) - out);
}

// ---- which decoder

const char* singleByteIconvName(Charset charset)
{
    switch (charset) {
    case Charset::Ibm866:
        return "IBM866";
    case Charset::Iso8859_2:
        return "ISO-8859-2";
    case Charset::Iso8859_3:
        return "ISO-8859-3";
    case Charset::Iso8859_4:
        return "ISO-8859-4";
    case Charset::Iso8859_5:
        return "ISO-8859-5";
    case Charset::Iso8859_6:
        return "ISO-8859-6";
    case Charset::Iso8859_7:
        return "ISO-8859-7";
    case Charset::Iso8859_8:
    case Charset::Iso8859_8I:
        return "ISO-8859-8";
    case Charset::Iso8859_10:
        return "ISO-8859-10";
    case Charset::Iso8859_13:
        return "ISO-8859-13";
    case Charset::Iso8859_14:
        return "ISO-8859-14";
    case Charset::Iso8859_15:
        return "ISO-8859-15";
    case Charset::Iso8859_16:
        return "ISO-8859-16";
    case Charset::Koi8R:
        return "KOI8-R";
    case Charset::Koi8U:
        return "KOI8-RU"; // the Encoding Standard's KOI8-U holds the Belarusian letters too
    case Charset::Macintosh:
        return "MACINTOSH";
    case Charset::Windows874:
        return "CP874";
    case Charset::Windows1250:
        return "CP1250";
    case Charset::Windows1251:
        return "CP1251";
    case Charset::Windows1252:
        return "CP1252";
    case Charset::Windows1253:
        return "CP1253";
    case Charset::Windows1254:
        return "CP1254";
    case Charset::Windows1255:
        return "CP1255";
    case Charset::Windows1256:
        return "CP1256";
    case Charset::Windows1257:
        return "CP1257";
    case Charset::Windows1258:
        return "CP1258";
    case Charset::XMacCyrillic:
        return "MAC-CYRILLIC";
    default:
        return nullptr;
    }
}

const SingleByteTable& singleByteTable(Charset charset)
{
    static std::mutex mutex;
    static std::array<std::unique_ptr<SingleByteTable>, 64> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<SingleByteTable>& table = tables[static_cast<size_t>(charset)];
    if (!table) {
        table = charset == Charset::XUserDefined
            ? std::make_unique<SingleByteTable>(userDefinedUnits())
            : std::make_unique<SingleByteTable>(singleByteIconvName(charset), charset == Charset::Windows1252);
    }
    return *table;
}

// Lead and single-byte ranges as the Encoding Standard reads them; the pairs from the closest glibc tables.
// Big5: the Hong Kong table, with Windows' code page 950 for the codes it lacks (A15A "╴", A3E1 "€", …)
// and for the dozen punctuation marks where the two part (A145 "‧", A1C2 "¯", A1E3 "～", …), which
// browsers read as Windows does. Shift_JIS: Windows' table, with JIS X 0208 for the six characters where
// the two part (8160 "〜", 8161 "‖", 817C "−", 8191 "¢", 8192 "£", 81CA "¬"), as browsers read them and as
// EUC-JP has them. EUC-JP: glibc's, with the NEC and IBM rows (ADA1 "①", …) from its Windows form.
const DoubleByteTable& big5Table()
{
    static const DoubleByteTable table({"BIG5-HKSCS", "CP950", true, 0x81, 0xFE, 1, 0, 1, 0, 0, false, 0});
    return table;
}

const DoubleByteTable& shiftJisTable()
{
    static const DoubleByteTable table(
        {"CP932", "SHIFT_JIS", true, 0x81, 0x9F, 0xE0, 0xFC, 0xA1, 0xDF, 0xFF61, true, 0});
    return table;
}

const DoubleByteTable& eucJpTable()
{
    static const DoubleByteTable table({"EUC-JP", "EUC-JP-MS", false, 0xA1, 0xFE, 0x8E, 0x8E, 1, 0, 0, false, 0x8F});
    return table;
}

const DoubleByteTable& eucKrTable()
{
    static const DoubleByteTable table({"CP949", nullptr, false, 0x81, 0xFE, 1, 0, 1, 0, 0, false, 0});
    return table;
}

std::string_view withoutBom(std::string_view bytes, Charset charset)
{
    const std::optional<ByteOrderMark> bom = SniffByteOrderMark(bytes);
    return bom && bom->charset == charset ? bytes.substr(bom->length) : bytes;
}

// UTF-16 to GB18030 through the fast encoder; the decoders give no lone surrogate. The output grows a chunk
// at a time, so that only what is written is ever touched.
std::string utf16ToAnsi(const char16_t* text, size_t units)
{
    constexpr size_t kChunk = 64 * 1024;
    constexpr size_t kMaxBytesPerUnit = 4;
    const Gb18030Encoder& encoder = Gb18030Encoder::instance();
    std::string out;
    out.reserve(units * 2 + kChunk);
    size_t produced = 0;
    size_t i = 0;
    while (i < units) {
        const size_t stop = std::min(units, i + kChunk);
        // A pair that crosses `stop` writes 4 bytes for its 2 units: the room per unit covers it.
        out.resize(std::max(out.size(), produced + (stop - i + 1) * kMaxBytesPerUnit));
        char* end = out.data() + produced;
        while (i < stop) {
            char32_t c = text[i++];
            if (c >= 0xD800 && c <= 0xDBFF && i < units && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00u);
            }
            end = encoder.append(c, end);
        }
        produced = static_cast<size_t>(end - out.data());
    }
    out.resize(produced);
    return out;
}

size_t decodeText(std::string_view bytes, Charset charset, char16_t* out)
{
    const auto* in = reinterpret_cast<Bytes>(bytes.data());
    const size_t size = bytes.size();
    switch (charset) {
    case Charset::Utf8:
        return decodeUtf8(in, size, out);
    case Charset::Gbk:
    case Charset::Gb18030:
        return DecodeGb18030(bytes, out);
    case Charset::Utf16Le:
        return decodeUtf16(in, size, false, out);
    case Charset::Utf16Be:
        return decodeUtf16(in, size, true, out);
    case Charset::Big5:
        return big5Table().decode(in, size, out);
    case Charset::ShiftJis:
        return shiftJisTable().decode(in, size, out);
    case Charset::EucKr:
        return eucKrTable().decode(in, size, out);
    case Charset::EucJp:
        return eucJpTable().decode(in, size, out);
    case Charset::Iso2022Jp:
        return decodeWithIconv("ISO-2022-JP", in, size, out);
    default:
        return singleByteTable(charset).decode(in, size, out);
    }
}

} // namespace

size_t DecodeCharset(std::string_view bytes, Charset charset, char16_t* out)
{
    return decodeText(withoutBom(bytes, charset), charset, out);
}

std::u16string DecodeCharsetToUtf16(std::string_view bytes, Charset charset)
{
    std::u16string text(bytes.size() + 1, u'\0');
    text.resize(DecodeCharset(bytes, charset, text.data()));
    return text;
}

size_t DecodeCharsetPart(std::string_view bytes, Charset charset, char16_t* out)
{
    return decodeText(bytes, charset, out);
}

namespace {

template <typename Decode>
QString decodeToQString(std::string_view bytes, Decode decode)
{
    QString text(static_cast<qsizetype>(bytes.size() + 1), Qt::Uninitialized);
    text.truncate(static_cast<qsizetype>(decode(bytes, reinterpret_cast<char16_t*>(text.data()))));
    // Two-byte charsets fill half the room; giving the rest back is a cheap realloc.
    if (text.capacity() - text.size() > 4096) {
        text.squeeze();
    }
    return text;
}

} // namespace

QString DecodeCharsetToQString(std::string_view bytes, Charset charset)
{
    return decodeToQString(bytes,
                           [charset](std::string_view in, char16_t* out) { return DecodeCharset(in, charset, out); });
}

std::string DecodeCharsetToAnsi(std::string_view bytes, Charset charset)
{
    const std::string_view text = withoutBom(bytes, charset);
    switch (charset) {
    case Charset::Gbk:
    case Charset::Gb18030:
        return std::string(text);
    case Charset::Utf8:
        return utf8::DecodeToAnsi(text);
    default: {
        // Left uninitialised: the decoder writes every unit it counts.
        const std::unique_ptr<char16_t[]> units(new char16_t[text.size() + 1]);
        return utf16ToAnsi(units.get(), decodeText(text, charset, units.get()));
    }
    }
}
