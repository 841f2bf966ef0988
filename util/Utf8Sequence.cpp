/*
 * Decodes UTF-8 one sequence at a time, turning ill-formed bytes into U+FFFD, and encodes single
 * code points back. The lead byte decides how many bytes must follow and which range the second
 * may have; the decoder then checks them one by one and returns how many it took. The whole-text
 * conversion advances by that count, which is at least 1, so its loop ends on any input.
 */
#include "util/Utf8Sequence.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct LeadForm
{
    size_t continuations; // 0: the byte starts no sequence
    unsigned secondLow;
    unsigned secondHigh;
};

// Only the second byte has a range narrower than 80..BF: it rules out overlong forms (E0, F0),
// surrogates (ED) and values above U+10FFFF (F4).
LeadForm leadForm(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {1, 0x80, 0xBF};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return {2, lead == 0xE0 ? 0xA0u : 0x80u, lead == 0xED ? 0x9Fu : 0xBFu};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return {3, lead == 0xF0 ? 0x90u : 0x80u, lead == 0xF4 ? 0x8Fu : 0xBFu};
    }
    // Continuation bytes (80..BF), C0 and C1 (overlong forms only) and F5..FF (above U+10FFFF) end
    // up here.
    return {0, 0, 0};
}

} // namespace

Utf8Sequence NextUtf8Sequence(const unsigned char* bytes, size_t available)
{
    const unsigned char lead = bytes[0];
    if (lead < 0x80) {
        return {lead, 1};
    }
    const LeadForm form = leadForm(lead);
    if (form.continuations == 0) {
        return {kReplacement, 1};
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // continuations. E4 BD A0 starts with 4, becomes 0x13D and then 0x4F60.
    char32_t codePoint = lead & (0x3Fu >> form.continuations);
    unsigned low = form.secondLow;
    unsigned high = form.secondHigh;
    for (size_t taken = 1; taken <= form.continuations; ++taken) {
        // The byte that does not fit is not taken: it starts the next sequence.
        if (taken == available || bytes[taken] < low || bytes[taken] > high) {
            return {kReplacement, taken};
        }
        codePoint = (codePoint << 6) | (bytes[taken] & 0x3Fu);
        // The narrowed range held for the second byte only.
        low = 0x80;
        high = 0xBF;
    }
    return {codePoint, form.continuations + 1};
}

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    std::u16string text;
    // Enough for any input: a unit never takes less than one byte, and a surrogate pair comes from
    // four.
    text.reserve(utf8.size());
    size_t offset = 0;
    while (offset < utf8.size()) {
        const Utf8Sequence sequence = NextUtf8Sequence(bytes + offset, utf8.size() - offset);
        offset += sequence.length;
        if (sequence.codePoint < 0x10000) {
            text.push_back(static_cast<char16_t>(sequence.codePoint));
        } else {
            // U+1F600 leaves 0xF600, which gives D83D and DE00.
            const char32_t above = sequence.codePoint - 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (above >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (above & 0x3FF)));
        }
    }
    return text;
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}
