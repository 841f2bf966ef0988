#include "util/LocaleCompare.h"

#include "util/AnsiCodePage.h"
#include "util/ByteText.h"

#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace {

// Created once: opening a collator loads and compiles the locale's rules. Null when ICU has no
// collator for the locale; the code-unit order of the folded texts serves then.
const icu::Collator* defaultLocaleCollator()
{
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> created(icu::Collator::createInstance(icu::Locale::getDefault(), status));
        if (U_FAILURE(status) || !created) {
            return std::unique_ptr<icu::Collator>();
        }
        // Letter case is a tertiary difference: secondary strength still tells accents apart.
        created->setStrength(icu::Collator::SECONDARY);
        return created;
    }();
    return collator.get();
}

// Simple (one code point to one code point) case folding, so that only letter case is folded away.
std::u16string foldCase(std::u16string_view text)
{
    std::u16string folded;
    folded.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        const UChar32 f = u_foldCase(c, U_FOLD_CASE_DEFAULT);
        if (U_IS_BMP(f)) {
            folded.push_back(static_cast<char16_t>(f));
        } else {
            folded.push_back(U16_LEAD(f));
            folded.push_back(U16_TRAIL(f));
        }
    }
    return folded;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

int compareCodeUnits(std::u16string_view a, std::u16string_view b)
{
    return sign(a.compare(b));
}

// Bytes that are not valid GB18030 all decode to U+FFFD, so texts can share their UTF-16 form
// without differing only in case. Such a text is told apart by its own bytes (A-Z folded).
bool decodesLosslessly(std::string_view ansi, std::u16string_view utf16)
{
    return Utf16ToAnsi(utf16) == ansi;
}

int compareUndecodable(std::string_view a, bool aLossless, std::string_view b, bool bLossless)
{
    if (aLossless || bLossless) {
        return aLossless == bLossless ? 0 : (aLossless ? -1 : 1);
    }
    return sign(LowerAZ(a).compare(LowerAZ(b)));
}

} // namespace

// The order is that of the key (collation of the folded text, folded code units, undecodable
// bytes): a key comparison is a strict weak ordering whatever the locale's rules do with case,
// controls or ignorable characters.
int LocaleCompareText(std::string_view a, std::string_view b)
{
    const std::u16string a16 = AnsiToUtf16(a);
    const std::u16string b16 = AnsiToUtf16(b);
    const std::u16string aFolded = foldCase(a16);
    const std::u16string bFolded = foldCase(b16);
    if (aFolded != bFolded) {
        if (const icu::Collator* collator = defaultLocaleCollator()) {
            UErrorCode status = U_ZERO_ERROR;
            const UCollationResult result
                = collator->compare(aFolded.data(), static_cast<int32_t>(aFolded.size()), bFolded.data(),
                                    static_cast<int32_t>(bFolded.size()), status);
            if (U_SUCCESS(status) && result != UCOL_EQUAL) {
                return result == UCOL_LESS ? -1 : 1;
            }
        }
        return compareCodeUnits(aFolded, bFolded);
    }
    return compareUndecodable(a, decodesLosslessly(a, a16), b, decodesLosslessly(b, b16));
}
