/*
 * Holds the counter of UTF-16 units against the decoder, which serves as the reference: for the
 * same bytes the count must equal the length of the decoded text. Inputs are the samples, random
 * bytes and every GB lead and trail pair. Counter and part decoder both take a flag saying whether
 * the bytes begin the text, as only there a leading mark is dropped. The later tests cut a text
 * into pieces and require the pieces to add up to the whole, so that flag must be true for the
 * first piece only.
 */
#include "platform/CharsetUnitCount.h"

#include "platform/CharsetDecoder.h"
#include "support/RandomText.h"
#include "unit/CharsetSamples.h"
#include "util/CharsetUnits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<Charset> EveryCharset()
{
    std::vector<Charset> all;
    // Relies on the enumerators running from 0 without gaps and on XUserDefined being the last. A
    // charset added after it would be left out of every loop here without any failure.
    for (int c = 0; c <= static_cast<int>(Charset::XUserDefined); ++c) {
        all.push_back(static_cast<Charset>(c));
    }
    return all;
}

std::u16string Part(std::string_view bytes, Charset charset, bool textStart)
{
    // One unit for each byte and one to spare. The decoder gets a bare pointer without a size, so
    // it must not write more than that.
    std::u16string units(bytes.size() + 1, u'\0');
    // The argument is evaluated first: the decoder fills the buffer, then its returned count cuts
    // the string to what was written.
    units.resize(DecodeCharsetPart(bytes, charset, textStart, units.data()));
    return units;
}

TEST(CharsetUnitCount, CountsWhatTheDecoderGivesForEveryCharset)
{
    RandomText random(22);
    const std::string alphabet = kAnyBytes + "\n\n\r\x80\xA4\xE4\xF0\x9F\x81\x30";
    for (const Charset charset : EveryCharset()) {
        // The literals are split because "a" is a hex digit and would be taken into the escape
        // before it. Every charset gets all of these texts, so a mark of one is plain bytes to
        // another, and three bytes leave UTF-16 with half a unit at the end.
        std::vector<std::string> texts = {"", "a",
                                          "\xEF\xBB\xBF"
                                          "a",
                                          "\xFF\xFE"
                                          "a",
                                          "\xFE\xFF"
                                          "a"};
        for (const charset_samples::Sample& sample : charset_samples::kSamples) {
            texts.push_back(sample.bytes);
        }
        for (int i = 0; i < 300; ++i) {
            // Rounds 295 to 299 ask for 70000 instead of 40.
            texts.push_back(random.text(i < 295 ? 40 : 70000, alphabet));
        }
        for (const std::string& text : texts) {
            const std::u16string whole = DecodeCharsetToUtf16(text, charset);
            // Shows first that decoding a part flagged as text start equals decoding the whole;
            // the tests below build on Part.
            ASSERT_EQ(Part(text, charset, true), whole) << CharsetDisplayName(charset);
            ASSERT_EQ(CountCharsetUnits(text, charset, true), whole.size()) << CharsetDisplayName(charset);
        }
    }
}

TEST(CharsetUnitCount, CountsEveryGbPairAsTheDecoderReadsIt)
{
    for (const Charset charset : {Charset::Gb18030, Charset::Gbk}) {
        for (int lead = 0x80; lead <= 0xFF; ++lead) {
            for (int trail = 0; trail <= 0xFF; ++trail) {
                // The "a" shows how many bytes the pair used up: if counter and decoder disagree
                // on whether the trail byte belongs to the character, the sizes differ. The casts
                // are needed since braces refuse narrowing from int.
                const std::string pair{static_cast<char>(lead), static_cast<char>(trail), 'a'};
                ASSERT_EQ(CountCharsetUnits(pair, charset, true), DecodeCharsetToUtf16(pair, charset).size())
                    << CharsetDisplayName(charset) << " " << lead << " " << trail;
            }
        }
    }
}

TEST(CharsetUnitCount, AMarkInsideTheTextIsTheCharacterItNames)
{
    const struct
    {
        Charset charset;
        std::string mark;
        std::string a;
    } cases[] = {{Charset::Utf8, "\xEF\xBB\xBF", "a"},
                 {Charset::Utf16Le, std::string("\xFF\xFE", 2), std::string("a\0", 2)},
                 {Charset::Utf16Be, std::string("\xFE\xFF", 2), std::string("\0a", 2)}};
    for (const auto& c : cases) {
        // Two marks, then a letter. At the text start the first mark is dropped, leaving U+FEFF
        // and "a", 2 units; elsewhere both marks stay, which makes 3.
        const std::string text = c.mark + c.mark + c.a;
        EXPECT_EQ(Part(text, c.charset, true), u"\uFEFFa") << CharsetDisplayName(c.charset);
        EXPECT_EQ(Part(text, c.charset, false), u"\uFEFF\uFEFFa") << CharsetDisplayName(c.charset);
        EXPECT_EQ(CountCharsetUnits(text, c.charset, true), 2u);
        EXPECT_EQ(CountCharsetUnits(text, c.charset, false), 3u);
    }
}

// The line index counts the text in stretches that start after line breaks: the parts must add up to the whole.
TEST(CharsetUnitCount, PartsCutAfterLineBreaksAddUpToTheWhole)
{
    RandomText random(7);
    const std::string alphabet = kAnyBytes + "\n\n\n\n\r\r\xEF\xBB\xBF";
    for (const Charset charset : EveryCharset()) {
        if (charset == Charset::Utf16Le || charset == Charset::Utf16Be || charset == Charset::Iso2022Jp) {
            continue; // a break is two bytes there; ISO-2022-JP's shift state does not pass a cut
        }
        for (int i = 0; i < 200; ++i) {
            const std::string text = random.text(300, alphabet);
            uint64_t sum = 0;
            size_t from = 0;
            for (size_t at = 0; at <= text.size(); ++at) {
                // Each CR and each LF ends a part, so CR LF is cut in the middle. The end of the
                // text closes the last part and is tested first, so text[at] is not read there.
                // For "a\nb" the parts are bytes 0 to 1 and byte 2. After a final break the last
                // part is empty and must count 0.
                if (at == text.size() || text[at] == '\n' || text[at] == '\r') {
                    const size_t to = std::min(text.size(), at + 1);
                    sum += CountCharsetUnits(std::string_view(text).substr(from, to - from), charset, from == 0);
                    from = to;
                }
            }
            ASSERT_EQ(sum, DecodeCharsetToUtf16(text, charset).size()) << CharsetDisplayName(charset) << " " << i;
        }
    }
}

// The view steps its caret a character at a time (CharsetUnitLength) and counts each one's units: the steps must
// add up to what the decoder gives for the whole, invalid bytes included. Bytes 0x40 to 0x7F are left out: whether
// a lead byte before one makes a character is known to the decoder's tables only.
TEST(CharsetUnitCount, CharacterStepsAddUpToTheWhole)
{
    RandomText random(11);
    std::string alphabet = "\n\x30\x31\x81\x82\x8E\x8F\xA1\xB6\xE4\xF0\x9F";
    // Starts at 0, so the alphabet holds a zero byte too. The bytes named above are in it twice.
    for (int c = 0; c < 256; ++c) {
        if (c < 0x40 || c >= 0x80) {
            alphabet += static_cast<char>(c);
        }
    }
    for (const Charset charset : EveryCharset()) {
        if (charset == Charset::Iso2022Jp) {
            continue; // its escape sequences switch sets for the characters after them
        }
        std::vector<std::string> texts;
        for (const charset_samples::Sample& sample : charset_samples::kSamples) {
            texts.push_back(sample.bytes);
        }
        for (int i = 0; i < 300; ++i) {
            texts.push_back(random.text(30, alphabet));
        }
        for (const std::string& text : texts) {
            uint64_t units = 0;
            // CharsetUnitLength gives bytes, not UTF-16 units, and must be at least 1 or the loop
            // would not end. It sees the whole text, while Part sees just the one character, so
            // each character has to decode alone as it does in its place.
            for (size_t at = 0; at < text.size(); at += CharsetUnitLength(text, at, charset)) {
                units += Part(std::string_view(text).substr(at, CharsetUnitLength(text, at, charset)), charset, at == 0)
                             .size();
            }
            ASSERT_EQ(units, DecodeCharsetToUtf16(text, charset).size())
                << CharsetDisplayName(charset) << " " << testing::PrintToString(text);
        }
    }
}

} // namespace
