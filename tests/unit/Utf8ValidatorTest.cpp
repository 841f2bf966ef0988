#include "util/fast/Utf8Validator.h"

#include "util/UTF8Unit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// Every block-wise form, and the test in pieces on threads, must answer exactly as the byte walk, whatever the bytes
// and wherever a sequence falls relative to the vectors, blocks and pieces.

namespace {

struct Form
{
    const char* name;
    utf8::Validator validator;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Form;
// failure messages then show the form's name.
void PrintTo(const Form& form, std::ostream* out)
{
    *out << form.name;
}

std::vector<Form> formsOnThisMachine()
{
    std::vector<Form> forms = {{"Dispatched", [](std::string_view text) { return IsUTF8String(text); }}};
    // Pieces on threads, cut wherever the sizes put them: sequences and broken runs fall across every cut.
    forms.push_back({"ThreePieces",
                     [](std::string_view text) { return utf8::IsUtf8OnThreads(text, utf8::FastestValidator(), 3); }});
#ifdef POLLINATOR_UTF8_X86
    forms.push_back({"Sse2", utf8::IsUtf8Sse2});
    if (utf8::CpuHasAvx2()) {
        forms.push_back({"Avx2", utf8::IsUtf8Avx2});
    }
#endif
    return forms;
}

// One lead byte of each form, both ends of each range, with its continuation count.
struct Lead
{
    unsigned char byte;
    int continuations;
};

// TextMaker::continuationsOf searches this table from the front, so the lead bytes must stay in
// ascending order and end with 0xFF.
const Lead kLeads[] = {{0xC0, 1}, {0xDF, 1}, {0xE0, 2}, {0xEF, 2}, {0xF0, 3}, {0xF7, 3},
                       {0xF8, 4}, {0xFB, 4}, {0xFC, 5}, {0xFD, 5}, {0xFE, 4}, {0xFF, 4}};

std::string sequence(const Lead& lead, unsigned char continuation = 0xBF)
{
    return std::string(1, static_cast<char>(lead.byte))
        + std::string(lead.continuations, static_cast<char>(continuation));
}

class TextMaker
{
public:
    explicit TextMaker(uint64_t seed)
        : m_random(seed)
    { }

    // Well-shaped text: `asciiPercent` of its characters ASCII, the others of any form.
    std::string wellShaped(size_t minimumSize, int asciiPercent)
    {
        std::string text;
        // A character is never cut, so the result can exceed minimumSize by up to five bytes: a
        // six-byte form may begin at minimumSize - 1.
        while (text.size() < minimumSize) {
            if (below(100) < static_cast<unsigned>(asciiPercent)) {
                text.push_back(static_cast<char>(below(0x80)));
                continue;
            }
            // Draws from all of 0xC0 to 0xFF, so well-shaped here includes leads that standard
            // UTF-8 rules out, such as 0xC0 and 0xFE.
            const unsigned char lead = static_cast<unsigned char>(0xC0 + below(0x40));
            text.push_back(static_cast<char>(lead));
            for (int i = 0; i < continuationsOf(lead); ++i) {
                text.push_back(static_cast<char>(0x80 + below(0x40)));
            }
        }
        return text;
    }

    std::string randomBytes(size_t size)
    {
        std::string text(size, '\0');
        for (char& c : text) {
            c = static_cast<char>(below(256));
        }
        return text;
    }

    // Bytes drawn mostly from continuation bytes and leads, so that walks get far before failing.
    std::string highBytes(size_t size)
    {
        std::string text(size, '\0');
        for (char& c : text) {
            c = static_cast<char>(below(4) == 0 ? below(0x80) : 0x80 + below(0x80));
        }
        return text;
    }

    // The new byte can equal the old one or leave the text well-shaped, so callers compare with
    // the walk instead of expecting rejection.
    void corruptOneByte(std::string& text)
    {
        if (!text.empty()) {
            text[below(static_cast<unsigned>(text.size()))] = static_cast<char>(below(256));
        }
    }

    // The distribution includes both ends, hence bound - 1. A bound of 0 would wrap to the largest
    // unsigned value, so callers must pass at least 1; corruptOneByte skips empty text for this
    // reason.
    unsigned below(unsigned bound) { return std::uniform_int_distribution<unsigned>(0, bound - 1)(m_random); }

private:
    // Each range is listed by both its ends, so the first entry not below the lead decides: 0xE5
    // passes C0, DF and E0, stops at 0xEF and gives 2.
    static int continuationsOf(unsigned char lead)
    {
        for (const Lead& l : kLeads) {
            if (lead <= l.byte) {
                return l.continuations;
            }
        }
        return 4;
    }

    std::mt19937_64 m_random;
};

class Utf8FormTest : public testing::TestWithParam<Form>
{
protected:
    void expectSameAsWalk(const std::string& text)
    {
        const bool expected = utf8::IsUtf8ByteWalk(text);
        if (GetParam().validator(text) != expected) {
            ADD_FAILURE() << "walk says " << expected << " for " << describe(text);
        }
    }

    static std::string describe(const std::string& text)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string hex = std::to_string(text.size()) + " bytes:";
        // Caps the dump, since AgreesOnLargeTexts passes texts of more than a megabyte.
        for (size_t i = 0; i < text.size() && i < 160; ++i) {
            const auto b = static_cast<unsigned char>(text[i]);
            hex += ' ';
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        return hex;
    }
};

TEST_P(Utf8FormTest, AgreesOnRandomBytes)
{
    TextMaker maker(1);
    for (size_t size = 0; size < 300; ++size) {
        for (int round = 0; round < 20; ++round) {
            expectSameAsWalk(maker.randomBytes(size));
            expectSameAsWalk(maker.highBytes(size));
        }
    }
}

TEST_P(Utf8FormTest, AcceptsWellShapedTextOfEveryLength)
{
    TextMaker maker(2);
    for (size_t size = 1; size < 400; ++size) {
        for (const int asciiPercent : {0, 30, 90}) {
            const std::string text = maker.wellShaped(size, asciiPercent) + "\xC3\xA9"; // not all ASCII
            EXPECT_TRUE(GetParam().validator(text)) << describe(text);
        }
    }
}

TEST_P(Utf8FormTest, AgreesOnWellShapedTextWithOneByteChanged)
{
    TextMaker maker(3);
    for (size_t size = 1; size < 400; ++size) {
        for (const int asciiPercent : {0, 30, 90}) {
            for (int round = 0; round < 4; ++round) {
                std::string text = maker.wellShaped(size, asciiPercent);
                maker.corruptOneByte(text);
                expectSameAsWalk(text);
            }
        }
    }
}

// Each form, whole, cut short at every byte, and with a missing or an extra continuation byte,
// placed at every offset over the first blocks, in ASCII and in two-byte surroundings.
TEST_P(Utf8FormTest, AgreesWhereverASequenceFalls)
{
    // Both fillers are 200 bytes long, enough for the largest offset of 139 and for the 70 bytes
    // put after a sequence. An odd offset into the two-byte filler leaves a lone C3 before the
    // sequence, so the walk's answer covers that as well.
    const std::string fillers[] = {std::string(200, 'a'), [] {
                                       std::string text;
                                       while (text.size() < 200) {
                                           text += "\xC3\xA9";
                                       }
                                       return text;
                                   }()};
    for (const std::string& filler : fillers) {
        for (const Lead& lead : kLeads) {
            const std::string whole = sequence(lead);
            for (size_t offset = 0; offset < 140; ++offset) {
                const std::string before = filler.substr(0, offset);
                for (size_t cut = 1; cut <= whole.size(); ++cut) {
                    // The first text ends right at the cut and the second goes on for 70 bytes, so
                    // the sequence is tried both at the end of the input and inside it.
                    expectSameAsWalk(before + whole.substr(0, cut));
                    expectSameAsWalk(before + whole.substr(0, cut) + filler.substr(0, 70));
                }
                expectSameAsWalk(before + whole + "\x80" + filler.substr(0, 70));
                expectSameAsWalk(before + "\x80" + filler.substr(0, 70));
            }
        }
    }
}

TEST_P(Utf8FormTest, AgreesOnLargeTexts)
{
    TextMaker maker(4);
    for (const int asciiPercent : {0, 30, 100}) {
        std::string text = maker.wellShaped(1 << 20, asciiPercent);
        text += "\xE4\xBD\xA0";
        EXPECT_TRUE(GetParam().validator(text));
        for (int round = 0; round < 8; ++round) {
            std::string changed = text;
            maker.corruptOneByte(changed);
            expectSameAsWalk(changed);
        }
        // Drops the last byte of E4 BD A0, which leaves a lead with only one of its two
        // continuation bytes.
        expectSameAsWalk(text.substr(0, text.size() - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, Utf8FormTest, testing::ValuesIn(formsOnThisMachine()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
