// Gb18030Encoder's tests, with DecodeUTF8String's over it (UTF8UnitTest.cpp holds its cases).
#include "util/fast/Gb18030Encoder.h"
#include "util/AnsiCodePage.h"
#include "util/UTF8Unit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

// The fast path from UTF-8 to GB18030 against iconv, which stays the source of the mapping.

namespace {

std::string encode(char32_t codePoint)
{
    char buffer[4];
    return std::string(buffer, Gb18030Encoder::instance().append(codePoint, buffer));
}

std::u16string utf16Of(char32_t c)
{
    if (c < 0x10000) {
        return std::u16string(1, static_cast<char16_t>(c));
    }
    c -= 0x10000;
    return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

std::string utf8Of(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Counts the pieces the decoder must turn into one character each: a byte that is no continuation
// byte starts one, and takes up to as many continuation bytes as its form asks for; any other
// continuation byte is a piece of its own.
size_t piecesOf(const std::string& text)
{
    size_t pieces = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        ++pieces;
        size_t asked = 0;
        if (lead >= 0xFC && lead <= 0xFD) {
            asked = 5;
        } else if (lead >= 0xF8) {
            asked = 4;
        } else if (lead >= 0xF0) {
            asked = 3;
        } else if (lead >= 0xE0) {
            asked = 2;
        } else if (lead >= 0xC0) {
            asked = 1;
        }
        for (; asked > 0 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; --asked) {
            ++i;
        }
    }
    return pieces;
}

// Characters in GB18030 text, counting a supplementary one once.
size_t charactersOf(const std::string& ansi)
{
    size_t count = 0;
    for (const char16_t unit : AnsiToUtf16(ansi)) {
        count += (unit < 0xDC00 || unit > 0xDFFF);
    }
    return count;
}

char32_t randomScalarValue(std::mt19937_64& random)
{
    // Mostly CJK, then the rest of the BMP, then the supplementary planes.
    const unsigned kind = random() % 8;
    char32_t c;
    if (kind < 4) {
        c = 0x4E00 + random() % 0x5200;
    } else if (kind < 5) {
        c = random() % 0x80;
    } else if (kind < 7) {
        c = random() % 0x10000;
    } else {
        c = 0x10000 + random() % 0x100000;
    }
    return (c >= 0xD800 && c <= 0xDFFF) ? c + 0x800 : c;
}

TEST(Gb18030Encoder, MatchesIconvForEveryBmpCodePoint)
{
    int mismatches = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (encode(c) != Utf16ToAnsi(utf16Of(c)) && ++mismatches <= 5) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Plane by plane in one conversion each: GB18030 is stateless, so the characters' bytes concatenate.
TEST(Gb18030Encoder, MatchesIconvForEverySupplementaryCodePoint)
{
    for (char32_t planeStart = 0x10000; planeStart < 0x110000; planeStart += 0x10000) {
        std::u16string utf16;
        std::string encoded;
        for (char32_t c = planeStart; c < planeStart + 0x10000; ++c) {
            utf16 += utf16Of(c);
            encoded += encode(c);
        }
        EXPECT_TRUE(encoded == Utf16ToAnsi(utf16)) << "plane " << (planeStart >> 16);
    }
}

TEST(Gb18030Encoder, KeepsIconvsTwoByteCodesOfPlaneTwo)
{
    EXPECT_EQ(encode(0x20087), "\xFE\x51");
    EXPECT_EQ(encode(0x241FE), "\xFE\x91");
    EXPECT_EQ(encode(0x20088), "\x95\x32\x90\x32");
}

TEST(Gb18030Encoder, WritesReplacementForWhatIsNoScalarValue)
{
    const std::string replacement = "\x84\x31\xA4\x37";
    for (const char32_t c : {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x110000, 0x7FFFFFFF}) {
        EXPECT_EQ(encode(c), replacement) << std::hex << static_cast<unsigned>(c);
    }
}

// The reference is the documented route: UTF-8 to UTF-16, then iconv to GB18030.
TEST(DecodeUTF8String, MatchesTheRouteThroughUtf16OnValidText)
{
    std::mt19937_64 random(7);
    for (const size_t characters : {1, 2, 15, 16, 17, 100, 1000, 100000}) {
        std::string text;
        std::u16string utf16;
        for (size_t i = 0; i < characters; ++i) {
            const char32_t c = randomScalarValue(random);
            text += utf8Of(c);
            utf16 += utf16Of(c);
        }
        EXPECT_TRUE(DecodeUTF8String(text) == Utf16ToAnsi(utf16)) << characters << " characters";
    }
}

// The decoder works through its input in chunks; a character must survive any cut.
TEST(DecodeUTF8String, CharactersAcrossChunkEndsSurvive)
{
    for (const std::string character : {"\xC3\xA9", "\xE4\xBD\xA0", "\xF0\x9F\x98\x80"}) {
        for (size_t offset = 65536 - 20; offset < 65536 + 20; ++offset) {
            const std::string text = std::string(offset, 'a') + character + "b" + character;
            EXPECT_TRUE(DecodeUTF8String(text) == Utf8ToAnsi(text)) << offset;
        }
    }
}

TEST(DecodeUTF8String, GivesOneCharacterForEachPieceOfAnyInput)
{
    std::mt19937_64 random(11);
    for (size_t size = 0; size < 2000; size += 1 + size / 8) {
        for (int round = 0; round < 20; ++round) {
            std::string text(size, '\0');
            for (char& c : text) {
                const unsigned r = random() % 256;
                c = static_cast<char>(round % 2 == 0 ? r : 0x80 | r); // half the rounds all high bytes
            }
            const std::string decoded = DecodeUTF8String(text);
            EXPECT_LE(decoded.size(), 4 * text.size());
            EXPECT_EQ(charactersOf(decoded), piecesOf(text));
            EXPECT_TRUE(Utf16ToAnsi(AnsiToUtf16(decoded)) == decoded) << "not well-formed GB18030";
        }
    }
}

TEST(DecodeUTF8String, LargeWorstCaseInputIsFullyConverted)
{
    // Stray continuation bytes grow fourfold: the output must grow with them.
    const std::string text(300000, '\x80');
    const std::string decoded = DecodeUTF8String(text);
    ASSERT_EQ(decoded.size(), 4 * text.size());
    EXPECT_EQ(decoded.substr(decoded.size() - 4), "\x84\x31\xA4\x37");
}

} // namespace
