/*
 * Turns the Set-Cookie lines of a response into text for a Cookie row and merges such text with an
 * older value. Both functions split on "; " and close each piece with a semicolon, so the output
 * of ExtractSetCookies can go straight into MergeCookies as the new cookies. Attributes such as
 * path are filtered out only while extracting; merging takes each non-empty piece as it comes.
 */
#include "util/CookieTextUnit.h"

#include "util/ByteText.h"
#include "util/LocaleCompare.h"
#include "util/UTF8Unit.h"

#include <array>
#include <set>

namespace {

constexpr std::string_view kSetCookiePrefix = "set-cookie: ";
constexpr std::array<std::string_view, 5> kAttributeNames = {"expires", "path", "domain", "secure", "max-age"};

bool isAttributeName(std::string_view name)
{
    const std::string lowered = LowerAZ(name);
    for (const std::string_view attribute : kAttributeNames) {
        if (lowered == attribute) {
            return true;
        }
    }
    return false;
}

// A CR, LF or NUL would make the Cookie row unsendable: the engines refuse such a header value.
bool holdsLineBreakOrNul(std::string_view piece)
{
    // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
    return piece.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool isCookiePiece(std::string_view piece)
{
    const StringList parts = SplitString(piece, "=");
    return parts.size() >= 2 && !isAttributeName(parts[0]) && !holdsLineBreakOrNul(piece);
}

bool endsWith(std::string_view text, char c)
{
    return !text.empty() && text.back() == c;
}

std::string withSemicolon(std::string_view piece)
{
    std::string result(piece);
    if (!endsWith(result, ';')) {
        result += ';';
    }
    return result;
}

// The cookie text of a "Set-Cookie: " line; empty for any other line.
std::string_view cookieTextOf(std::string_view line)
{
    // For a line shorter than the prefix, substr gives what there is and the comparison fails.
    const std::string_view head = line.substr(0, kSetCookiePrefix.size());
    if (LowerAZ(head) != kSetCookiePrefix) {
        return {};
    }
    return line.substr(kSetCookiePrefix.size());
}

} // namespace

std::string ExtractSetCookies(std::string_view headerBlock)
{
    std::string result;
    for (const std::string& line : SplitString(headerBlock, "\r\n")) {
        const std::string_view cookieText = cookieTextOf(line);
        if (cookieText.empty()) {
            continue;
        }
        for (const std::string& piece : SplitString(cookieText, "; ")) {
            if (!isCookiePiece(piece)) {
                continue;
            }
            if (!result.empty()) {
                result += ' ';
            }
            result += withSemicolon(piece);
        }
    }
    return result;
}

std::string MergeCookies(std::string_view newCookies, std::string_view oldValue)
{
    std::string combined;
    if (!newCookies.empty()) {
        // The semicolon and blank form the "; " that the split below needs between the last new
        // piece and the first old one.
        combined = withSemicolon(newCookies);
        combined += ' ';
    }
    combined += oldValue;
    if (combined.empty()) {
        return {};
    }

    // Set keeps the first of two pieces that differ only in letter case: the new ones come first.
    std::set<std::string, LocaleTextLess> pieces;
    for (const std::string& piece : SplitString(combined, "; ")) {
        if (!piece.empty()) {
            // Closing each piece alike lets "b=2" and "b=2;" count as one. Whole pieces are
            // compared, not names, so "a=1" and "a=2" both stay.
            pieces.insert(withSemicolon(piece) + ' ');
        }
    }

    std::string result;
    // Text made only of separators leaves no pieces, and size() - 1 would then wrap around.
    if (!pieces.empty()) {
        result = JoinStrings(StringList(pieces.begin(), pieces.end()), 0, static_cast<uint32_t>(pieces.size() - 1));
    }
    // The blank has to go first, as it hides the last semicolon: "a=1; b=2; " ends as "a=1; b=2".
    if (endsWith(result, ' ')) {
        result.pop_back();
    }
    if (endsWith(result, ';')) {
        result.pop_back();
    }
    return result;
}
