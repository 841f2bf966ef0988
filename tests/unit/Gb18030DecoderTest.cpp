#include "util/fast/Gb18030Decoder.h"
#include "platform/AnsiQString.h"
#include "util/AnsiCodePage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

// The fast decoder against the iconv converter, which stays the source of the mapping: every code, every
// broken or cut-off unit, random bytes.

namespace {

std::u16string decoded(const std::string& ansi)
{
    std::u16string text(ansi.size(), u'\0');
    text.resize(DecodeGb18030(ansi, text.data()));
    return text;
}

std::string hexOf(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += digits[b >> 4];
        hex += digits[b & 15];
        hex += ' ';
    }
    return hex;
}

// Every one- and two-byte sequence alone, and before bytes that could join it or end it.
TEST(Gb18030Decoder, MatchesIconvForEveryOneAndTwoByteSequence)
{
    int mismatches = 0;
    for (const std::string& after : {std::string(), std::string("A"), std::string("\x81"), std::string("0")}) {
        for (unsigned first = 0; first < 256; ++first) {
            for (int second = -1; second < 256; ++second) {
                std::string bytes(1, static_cast<char>(first));
                if (second >= 0) {
                    bytes += static_cast<char>(second);
                }
                bytes += after;
                if (decoded(bytes) != AnsiToUtf16(bytes) && ++mismatches <= 5) {
                    ADD_FAILURE() << hexOf(bytes);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Every four-byte code whose bytes lie in their ranges, one lead byte at a time in one conversion: such a
// code is one unit for both, so the codes' characters concatenate.
TEST(Gb18030Decoder, MatchesIconvForEveryFourByteCode)
{
    for (unsigned first = 0x81; first <= 0xFE; ++first) {
        std::string bytes;
        for (unsigned second = 0x30; second <= 0x39; ++second) {
            for (unsigned third = 0x81; third <= 0xFE; ++third) {
                for (unsigned fourth = 0x30; fourth <= 0x39; ++fourth) {
                    bytes += static_cast<char>(first);
                    bytes += static_cast<char>(second);
                    bytes += static_cast<char>(third);
                    bytes += static_cast<char>(fourth);
                }
            }
        }
        EXPECT_TRUE(decoded(bytes) == AnsiToUtf16(bytes)) << "lead byte " << std::hex << first;
    }
}

// Four-byte forms broken or cut off at each byte, at the end of the text and before more text.
TEST(Gb18030Decoder, MatchesIconvForBrokenAndCutOffFourByteForms)
{
    const std::string forms[] = {"\x81\x30\x81\x30", "\x84\x31\xA4\x37", "\x90\x30\x81\x30", "\xE3\x32\x9A\x35",
                                 "\xE3\x32\x9A\x36", "\xFE\x39\xFE\x39", "\x95\x32\x82\x36"};
    const std::string breakers[] = {"", "A", "\x81", "\x30", "\xFF", "\x80", "\x7F", "\xA1\xA1"};
    for (const std::string& form : forms) {
        for (size_t length = 1; length <= 4; ++length) {
            for (const std::string& breaker : breakers) {
                for (const std::string& after : {std::string(), std::string("xyz"), std::string("\xD6\xD0")}) {
                    const std::string bytes = "a" + form.substr(0, length) + breaker + after;
                    EXPECT_TRUE(decoded(bytes) == AnsiToUtf16(bytes)) << hexOf(bytes);
                }
            }
        }
    }
}

// Random bytes of several kinds, at many lengths, so that runs of ASCII end at every offset of the bulk path.
TEST(Gb18030Decoder, MatchesIconvOnRandomBytes)
{
    std::mt19937_64 random(18030);
    const auto byteOf = [&](int kind) {
        const unsigned r = random() % 256;
        switch (kind) {
        case 0:
            return static_cast<char>(r);
        case 1: // mostly ASCII with a code now and then
            return static_cast<char>(r % 16 == 0 ? 0x81 + r % 126 : r % 128);
        default: // what the multi-byte forms are made of
            return static_cast<char>(r % 3 == 0 ? 0x30 + r % 10 : 0x80 + r % 128);
        }
    };
    for (size_t size = 0; size < 3000; size += 1 + size / 6) {
        for (int round = 0; round < 30; ++round) {
            std::string bytes(size, '\0');
            for (char& c : bytes) {
                c = byteOf(round % 3);
            }
            ASSERT_TRUE(decoded(bytes) == AnsiToUtf16(bytes)) << hexOf(bytes);
        }
    }
}

TEST(Gb18030Decoder, AnsiToQStringGivesTheDecodedText)
{
    const std::string ascii(100001, 'q');
    EXPECT_EQ(AnsiToQString(ascii), QString::fromLatin1(ascii.c_str()));
    EXPECT_EQ(AnsiToQString("\xC4\xE3\xBA\xC3 \x94\x39\xFC\x36\xFF"),
              QString::fromUtf8("你好 \xF0\x9F\x98\x80\xEF\xBF\xBD"));
    EXPECT_EQ(AnsiToQString(""), QString());
}

} // namespace
