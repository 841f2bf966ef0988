#include "ui/CookieRowPieces.h"

#include "util/UTF8Unit.h"

#include <algorithm>
#include <set>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool HoldsControlByte(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

} // namespace

std::optional<StoredPair> StoredPairOf(std::string_view piece)
{
    if (!piece.empty() && piece.back() == ';') {
        piece.remove_suffix(1);
    }
    const size_t semicolon = piece.find(';');
    const std::string_view pair = piece.substr(0, semicolon);
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view name = TrimBlanks(pair.substr(0, equals));
    const std::string_view value = TrimBlanks(pair.substr(equals + 1));
    // A quote the ";" leaves open held the ";" in the value: cut there, the cookie would be another one.
    const bool cutInsideQuotes = semicolon != std::string_view::npos && !value.empty() && value.front() == '"'
        && (value.size() == 1 || value.back() != '"');
    if (name.empty() || HoldsControlByte(name) || HoldsControlByte(value) || cutInsideQuotes) {
        return std::nullopt;
    }
    StoredPair stored{std::string(name), std::string(value), false};
    stored.whole = piece == stored.name + '=' + stored.value;
    return stored;
}

std::vector<std::string> CookiePiecesNotSentAsTheyStand(const std::string& rowValue)
{
    const StringList pieces = SplitString(rowValue, "; ");
    std::vector<std::optional<StoredPair>> pairs;
    for (const std::string& piece : pieces) {
        pairs.push_back(StoredPairOf(piece));
    }
    std::vector<std::string> notSent;
    // With nothing in the store for the page, the browser sends the row itself, the navigation's own header.
    if (std::none_of(pairs.begin(), pairs.end(), [](const auto& pair) { return pair.has_value(); })) {
        return notSent;
    }
    // From the last piece back, so that a piece replaced by a later one of the same name is known in one pass.
    std::set<std::string> laterNames;
    for (size_t i = pieces.size(); i-- > 0;) {
        if (pieces[i].empty()) {
            continue;
        }
        const bool replaced = pairs[i] && !laterNames.insert(pairs[i]->name).second;
        if (!pairs[i] || !pairs[i]->whole || replaced) {
            notSent.push_back(pieces[i]);
        }
    }
    std::reverse(notSent.begin(), notSent.end());
    return notSent;
}
