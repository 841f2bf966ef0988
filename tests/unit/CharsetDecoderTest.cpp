#include "platform/CharsetDecoder.h"

#include "CharsetSamples.h"

#include "util/AnsiCodePage.h"
#include "util/UTF8Unit.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <memory>
#include <random>
#include <string>

namespace {

using namespace charset_samples;

std::u16string utf16Of(const char* utf8)
{
    return QString::fromUtf8(utf8).toStdU16String();
}

std::string hexOf(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
        hex += ' ';
    }
    return hex;
}

TEST(CharsetDecoder, DecodesASampleOfEveryCharsetOnOffer)
{
    for (const Sample& sample : kSamples) {
        const std::string name(CharsetDisplayName(sample.charset));
        if (sample.charset == Charset::Utf16Le || sample.charset == Charset::Utf16Be) {
            EXPECT_EQ(DecodeCharsetToUtf16(sample.bytes, sample.charset), utf16Of(sample.utf8)) << name;
            EXPECT_EQ(DecodeCharsetToAnsi(sample.bytes, sample.charset), Utf8ToAnsi(sample.utf8)) << name;
            continue;
        }
        const std::string body = "<p>" + sample.bytes + "</p>\r\n";
        const std::string expected = std::string("<p>") + sample.utf8 + "</p>\r\n";
        EXPECT_EQ(DecodeCharsetToUtf16(body, sample.charset), utf16Of(expected.c_str())) << name;
        EXPECT_EQ(DecodeCharsetToQString(body, sample.charset), QString::fromUtf8(expected.c_str())) << name;
        EXPECT_EQ(DecodeCharsetToAnsi(body, sample.charset), Utf8ToAnsi(expected)) << name;
    }
}

bool isMultiByte(Charset charset)
{
    switch (charset) {
    case Charset::Utf8:
    case Charset::Gbk:
    case Charset::Gb18030:
    case Charset::Big5:
    case Charset::ShiftJis:
    case Charset::EucJp:
    case Charset::EucKr:
    case Charset::Utf16Le:
    case Charset::Utf16Be:
        return true;
    default:
        return false;
    }
}

// The text ends inside a sequence: one U+FFFD for the cut part, everything before it kept.
TEST(CharsetDecoder, BodyCutInsideASequenceKeepsAllBeforeIt)
{
    for (const Sample& sample : kSamples) {
        // The Shift_JIS sample ends in a one-byte katakana; its cuts are among the cases below.
        if (!isMultiByte(sample.charset) || sample.charset == Charset::ShiftJis) {
            continue;
        }
        const std::string name(CharsetDisplayName(sample.charset));
        const std::u16string whole = DecodeCharsetToUtf16(sample.bytes, sample.charset);
        const bool wide = sample.charset == Charset::Utf16Le || sample.charset == Charset::Utf16Be;
        const std::string prefix = !wide         ? std::string("ok")
            : sample.charset == Charset::Utf16Le ? std::string("o\0k\0", 4)
                                                 : std::string("\0o\0k", 4);
        const std::u16string text
            = DecodeCharsetToUtf16(prefix + sample.bytes.substr(0, sample.bytes.size() - 1), sample.charset);
        ASSERT_GE(text.size(), 3u) << name;
        EXPECT_EQ(text.back(), u'\xFFFD') << name;
        EXPECT_EQ(text.substr(0, 2), u"ok") << name;
        const std::u16string before = text.substr(2, text.size() - 3);
        EXPECT_EQ(whole.substr(0, before.size()), before) << name;
    }
    EXPECT_EQ(DecodeCharsetToUtf16("ab\xA4", Charset::Big5), u"ab\xFFFD");
    EXPECT_EQ(DecodeCharsetToUtf16("ab\x82", Charset::ShiftJis), u"ab\xFFFD");
    EXPECT_EQ(DecodeCharsetToUtf16("ab\xC7", Charset::EucKr), u"ab\xFFFD");
    EXPECT_EQ(DecodeCharsetToUtf16("ab\xA4", Charset::EucJp), u"ab\xFFFD");
    EXPECT_EQ(DecodeCharsetToUtf16("ab\x8F\xB0", Charset::EucJp), u"ab\xFFFD");
    EXPECT_EQ(DecodeCharsetToUtf16("ab\xE4\xB8", Charset::Utf8), u"ab\xFFFD");
    EXPECT_EQ(DecodeCharsetToUtf16("ab\xF0\x9F\x98", Charset::Utf8), u"ab\xFFFD");
    EXPECT_EQ(DecodeCharsetToAnsi("ab\xE4\xB8", Charset::Utf8), Utf8ToAnsi(u8"ab\uFFFD"));
    EXPECT_EQ(DecodeCharsetToAnsi("ab\xA4", Charset::Big5), Utf8ToAnsi(u8"ab\uFFFD"));
    EXPECT_EQ(DecodeCharsetToUtf16(std::string("a\0b", 3), Charset::Utf16Le), u"a\xFFFD");
    EXPECT_EQ(DecodeCharsetToUtf16(std::string("a\0\x3D\xD8", 4), Charset::Utf16Le), u"a\xFFFD");
    EXPECT_EQ(DecodeCharsetToUtf16(std::string("a\0\x3D\xD8\0", 5), Charset::Utf16Le), u"a\xFFFD");
    EXPECT_EQ(DecodeCharsetToUtf16("z\x1B$B\x46", Charset::Iso2022Jp), u"z\xFFFD");
}

struct BrokenCase
{
    Charset charset;
    std::string bytes;
    std::u16string text;
};

// Bytes that name no character: U+FFFD and on, measured as the Encoding Standard measures them.
TEST(CharsetDecoder, BrokenSequencesBecomeReplacementsAndDecodingGoesOn)
{
    const BrokenCase cases[] = {
        // UTF-8: one U+FFFD per maximal ill-formed subpart.
        {Charset::Utf8, "a\x80z", u"a\xFFFDz"},
        {Charset::Utf8, "\xC0\x80", u"\xFFFD\xFFFD"},
        {Charset::Utf8, "\xC1\xBF", u"\xFFFD\xFFFD"},
        {Charset::Utf8, "\xE0\x80\x80", u"\xFFFD\xFFFD\xFFFD"},
        {Charset::Utf8, "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"}, // a surrogate
        {Charset::Utf8, "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"}, // above U+10FFFF
        {Charset::Utf8, "\xF0\x9F\x98z", u"\xFFFDz"},
        {Charset::Utf8, "\xE4\xB8z\xE4", u"\xFFFDz\xFFFD"},
        {Charset::Utf8, "\xF8\x88\x80\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD"},
        {Charset::Utf8, "\xFF\xFE", u"\xFFFD\xFFFD"},
        {Charset::Utf8, "\xE4\xB8\xAD\xE2\x82", u"\x4E2D\xFFFD"},
        {Charset::Utf8, "\xF1\x80\x80\xE1\x80\xC2\x80", u"\xFFFD\xFFFD\x0080"},
        {Charset::Utf8, "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        // A lead byte whose trail makes no character: an ASCII trail stands for itself, another goes with it.
        {Charset::Big5, "\xA4<", u"\xFFFD<"},
        {Charset::Big5, "\x80\xFF", u"\xFFFD\xFFFD"},
        {Charset::Big5, "\x81\xA1z", u"\xFFFDz"},
        {Charset::Big5, "\x88\x62", u"\x00CA\x0304"}, // one code, two characters
        {Charset::Big5, "\x87\x40", u"\x43F0"},
        {Charset::ShiftJis, "\x81\x20", u"\xFFFD "},
        {Charset::ShiftJis, "\xA0\xFD\x80", u"\xFFFD\xFFFD\x0080"},
        {Charset::ShiftJis, "\x85\x40", u"\xFFFD@"},
        {Charset::EucKr, "\xC7\x0A", u"\xFFFD\n"},
        {Charset::EucKr, "\xC9\xA1", u"\xFFFD"}, // the user-defined row
        {Charset::EucJp, "\xA4\x41",
         u"\xFFFD"
         u"A"},
        {Charset::EucJp, "\xA9\xA1z", u"\xFFFDz"},
        {Charset::EucJp, "\x8E\xE0z", u"\xFFFDz"},
        {Charset::EucJp, "\x8F\xA1\xA1z", u"\xFFFDz"},
        {Charset::EucJp, "\x8F\xB0\xA1", u"\x4E02"}, // JIS X 0212
        {Charset::EucJp, "\x8E\xB1", u"\xFF71"},
        {Charset::Utf16Le,
         std::string("\x00\xDC"
                     "a\0",
                     4),
         u"\xFFFD"
         u"a"},
        {Charset::Utf16Le,
         std::string("\x00\xD8"
                     "a\0",
                     4),
         u"\xFFFD"
         u"a"},
        {Charset::Utf16Be, std::string("\xD8\x00\xD8\x3D\xDE\x00", 6), u"\xFFFD\xD83D\xDE00"},
        // windows-1252 reads its five unassigned bytes as the C1 controls; x-user-defined as private use.
        {Charset::Windows1252, "\x81\x8D\x8F\x90\x9D\x80", u"\x0081\x008D\x008F\x0090\x009D\x20AC"},
        {Charset::XUserDefined, "a\x80\xFF", u"a\xF780\xF7FF"},
        {Charset::Windows1253, "\xAA", u"\xFFFD"},
    };
    for (const BrokenCase& c : cases) {
        EXPECT_EQ(DecodeCharsetToUtf16(c.bytes, c.charset), c.text)
            << CharsetDisplayName(c.charset) << ": " << hexOf(c.bytes);
    }
    // The stateful one: the broken pair is replaced, and the escape back to ASCII still counts.
    const std::u16string text = DecodeCharsetToUtf16("\x1B$B\x22\x2F\x1B(Bz", Charset::Iso2022Jp);
    EXPECT_NE(text.find(u'\xFFFD'), std::u16string::npos);
    EXPECT_EQ(text.back(), u'z');
}

TEST(CharsetDecoder, ByteOrderMarkOfTheCharsetIsNoText)
{
    EXPECT_EQ(DecodeCharsetToUtf16("\xEF\xBB\xBFz", Charset::Utf8), u"z");
    EXPECT_EQ(DecodeCharsetToAnsi("\xEF\xBB\xBFz", Charset::Utf8), "z");
    EXPECT_EQ(DecodeCharsetToUtf16(std::string("\xFF\xFEz\0", 4), Charset::Utf16Le), u"z");
    EXPECT_EQ(DecodeCharsetToAnsi(std::string("\xFF\xFEz\0", 4), Charset::Utf16Le), "z");
    EXPECT_EQ(DecodeCharsetToUtf16(std::string("\xFE\xFF\0z", 4), Charset::Utf16Be), u"z");
    // Only the first one, and only the charset's own.
    EXPECT_EQ(DecodeCharsetToUtf16("\xEF\xBB\xBF\xEF\xBB\xBFz", Charset::Utf8), u"\xFEFFz");
    EXPECT_EQ(DecodeCharsetToUtf16(std::string("\xFF\xFE\xFF\xFE", 4), Charset::Utf16Le), u"\xFEFF");
    EXPECT_EQ(DecodeCharsetToUtf16(std::string("\xFE\xFF\0z", 4), Charset::Utf16Le), u"\xFFFE\x7A00");
    EXPECT_EQ(DecodeCharsetToUtf16("\xEF\xBB\xBFz", Charset::Windows1252), u"\x00EF\x00BB\x00BFz");
}

// GB18030 and GBK bytes are held as they are, and UTF-8 goes through DecodeUTF8String's decoder: the text
// today's rule shows stays byte for byte.
TEST(CharsetDecoder, AnsiFormOfTodaysCharsetsIsTodaysText)
{
    std::mt19937 random(20);
    for (int round = 0; round < 500; ++round) {
        std::string bytes(static_cast<size_t>(random() % 64), '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random() % 2 ? 0xE4 + random() % 3 : random());
        }
        EXPECT_EQ(DecodeCharsetToAnsi(bytes, Charset::Gb18030), bytes);
        EXPECT_EQ(DecodeCharsetToAnsi(bytes, Charset::Gbk), bytes);
        if (bytes.substr(0, 3) != "\xEF\xBB\xBF") {
            EXPECT_EQ(DecodeCharsetToAnsi(bytes, Charset::Utf8), DecodeUTF8String(bytes)) << hexOf(bytes);
        }
    }
}

// Random bytes in every charset: the text keeps within its bound, the ANSI form is the UTF-16 form in
// GB18030, and a broken end never swallows the ASCII after it.
TEST(CharsetDecoder, RandomBytesInEveryCharset)
{
    std::mt19937 random(7);
    for (int charset = 0; charset <= static_cast<int>(Charset::XUserDefined); ++charset) {
        const auto c = static_cast<Charset>(charset);
        for (int round = 0; round < 200; ++round) {
            std::string bytes(static_cast<size_t>(random() % 40), '\0');
            for (char& b : bytes) {
                b = static_cast<char>(random());
            }
            const std::u16string text = DecodeCharsetToUtf16(bytes, c);
            EXPECT_LE(text.size(), bytes.size() + 1);
            if (c != Charset::Utf8 && c != Charset::Gb18030 && c != Charset::Gbk) {
                EXPECT_EQ(DecodeCharsetToAnsi(bytes, c), Utf16ToAnsi(text)) << CharsetDisplayName(c);
            }
            if (c != Charset::Iso2022Jp && c != Charset::Utf16Le && c != Charset::Utf16Be) {
                const std::u16string tail = DecodeCharsetToUtf16(bytes + "\n<end>", c);
                ASSERT_GE(tail.size(), 6u);
                EXPECT_EQ(tail.substr(tail.size() - 6), u"\n<end>") << CharsetDisplayName(c) << ": " << hexOf(bytes);
            }
        }
    }
}

// ---- every two-byte sequence against ICU, a source independent of glibc's tables

class IcuConverter
{
public:
    explicit IcuConverter(const char* name)
    {
        UErrorCode error = U_ZERO_ERROR;
        m_converter.reset(ucnv_open(name, &error));
        EXPECT_TRUE(U_SUCCESS(error)) << name;
        ucnv_setToUCallBack(m_converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    }

    // Empty when ICU names no character for the bytes.
    std::u16string decode(const std::string& bytes) const
    {
        UErrorCode error = U_ZERO_ERROR;
        UChar out[8];
        ucnv_resetToUnicode(m_converter.get());
        const int32_t units
            = ucnv_toUChars(m_converter.get(), out, 8, bytes.data(), static_cast<int32_t>(bytes.size()), &error);
        return U_SUCCESS(error) ? std::u16string(reinterpret_cast<const char16_t*>(out), static_cast<size_t>(units))
                                : std::u16string();
    }

private:
    std::unique_ptr<UConverter, decltype(&ucnv_close)> m_converter{nullptr, ucnv_close};
};

bool isPrivateUse(const std::u16string& text)
{
    return !text.empty() && text[0] >= 0xE000 && text[0] <= 0xF8FF;
}

struct TwoByteCharset
{
    Charset charset;
    const char* icuName;
    unsigned leadLow, leadHigh, lead2Low, lead2High;
    // Lead and trail byte, and the first unit the decoder gives there (0: none).
    std::vector<std::pair<unsigned, char16_t>> knownDifferences;
    // A row where ICU names fewer characters than the decoder: those ICU lacks are not held against it.
    unsigned rowIcuLacksInPart = 0;
};

// Held: on every two-byte sequence of each charset the decoder and ICU agree whether it names a character
// and which, except
// - where ICU gives a private-use character: its user-defined rows (Big5 81-86, EUC-KR C9 and FE, EUC-JP's
//   IBM rows), the Hong Kong characters that ICU's older table keeps in private use and HKSCS-2008 and the
//   Encoding Standard give standard code points (8840 U+31C0, 8862 U+00CA U+0304, …), and the 24 codes that
//   GB18030-2022 moved out of private use and ICU's GB18030-2005 keeps there;
// - the listed sequences: Big5 87A4 and 87AC (HKSCS-2008 additions ICU lacks) and F9FE (U+2593 as browsers
//   read it, ICU U+FFED); the six JIS X 0208 characters of Shift_JIS and EUC-JP that ICU reads as Windows
//   does (〜 ‖ − ¢ £ ¬: U+301C where ICU gives U+FF5E, …); EUC-JP 8EE0-8EE4, IBM extensions beyond
//   JIS X 0201's katakana;
// - EUC-JP row AD, NEC's row 13 that the Encoding Standard's JIS X 0208 index holds whole (Ⅰ-Ⅹ, ∮, …) and
//   ICU's table only in part: what ICU lacks there is not held against the decoder.
// Python's codecs (big5hkscs, cp950, cp932, shift_jis, cp949, euc_jp) were a third opinion when this was
// drawn up: they side with glibc on the Hong Kong table and the JIS X 0208 characters, with ICU on the dozen
// Big5 punctuation marks the decoder takes from code page 950.
TEST(CharsetDecoder, EveryTwoByteSequenceMatchesIcuSaveTheKnownDifferences)
{
    const std::vector<std::pair<unsigned, char16_t>> jisX0208
        = {{0x8160, 0x301C}, {0x8161, 0x2016}, {0x817C, 0x2212}, {0x8191, 0x00A2}, {0x8192, 0x00A3}, {0x81CA, 0x00AC}};
    const std::vector<std::pair<unsigned, char16_t>> eucJp
        = {{0xA1C1, 0x301C}, {0xA1C2, 0x2016}, {0xA1DD, 0x2212}, {0xA1F1, 0x00A2}, {0xA1F2, 0x00A3}, {0xA2CC, 0x00AC},
           {0x8EE0, 0},      {0x8EE1, 0},      {0x8EE2, 0},      {0x8EE3, 0},      {0x8EE4, 0}};
    const TwoByteCharset charsets[] = {
        {Charset::Big5, "ibm-1375_P100-2008", 0x81, 0xFE, 1, 0, {{0x87A4, 0x9F97}, {0x87AC, 0x9F96}, {0xF9FE, 0x2593}}},
        {Charset::ShiftJis, "ibm-943_P15A-2003", 0x81, 0x9F, 0xE0, 0xFC, jisX0208},
        {Charset::EucKr, "windows-949-2000", 0x81, 0xFE, 1, 0, {}},
        {Charset::EucJp, "ibm-33722_P12A_P12A-2009_U2", 0xA1, 0xFE, 0x8E, 0x8E, eucJp, 0xAD},
        {Charset::Gbk, "gb18030", 0x81, 0xFE, 1, 0, {}},
    };
    for (const TwoByteCharset& c : charsets) {
        const IcuConverter icu(c.icuName);
        int named = 0;
        int mismatches = 0;
        for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
            if (!(lead >= c.leadLow && lead <= c.leadHigh) && !(lead >= c.lead2Low && lead <= c.lead2High)) {
                continue;
            }
            for (unsigned trail = 0x40; trail <= 0xFF; ++trail) {
                const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
                const std::u16string decoded = DecodeCharsetToUtf16(bytes, c.charset);
                const std::u16string ours = decoded[0] == u'\xFFFD' ? std::u16string() : decoded;
                const std::u16string theirs = icu.decode(bytes);
                named += !ours.empty();
                if (ours == theirs || isPrivateUse(theirs) || (lead == c.rowIcuLacksInPart && theirs.empty())) {
                    continue;
                }
                bool known = false;
                for (const auto& [code, unit] : c.knownDifferences) {
                    known = known || (code == (lead << 8 | trail) && (ours.empty() ? 0 : ours[0]) == unit);
                }
                if (!known && ++mismatches <= 10) {
                    ADD_FAILURE() << CharsetDisplayName(c.charset) << ": " << hexOf(bytes) << "ours "
                                  << (ours.empty() ? 0 : int(ours[0])) << " ICU "
                                  << (theirs.empty() ? 0 : int(theirs[0]));
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << CharsetDisplayName(c.charset);
        EXPECT_GT(named, 6000) << CharsetDisplayName(c.charset);
    }
}

} // namespace
