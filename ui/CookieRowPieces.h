#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the browser's cookie store reads the pieces of a Cookie row. Texts are ANSI byte text.

// A cookie's name and value as the store keeps them, from one piece of the row.
struct StoredPair
{
    std::string name;
    std::string value;
    // The piece without its closing ";" is exactly "name=value".
    bool whole = false;
};

// The store reads a piece as a Set-Cookie line: the pair ends at the first ";", blanks around name and value go,
// and a pair without a name or with control bytes is refused. Nothing is stored for a pair the store would not
// hold as it stands in the piece.
std::optional<StoredPair> StoredPairOf(std::string_view piece);

// The pieces of a Cookie row's value (split at "; ", as the hand-over splits it) that the browser's requests will
// not carry as they stand in the row: not at all, cut at a ";" inside them, trimmed of blanks, or replaced by a
// later piece of the same name. None when the store holds none of them: the row then goes out as it stands, as
// the navigation's own Cookie header, which the store's cookies would otherwise replace.
std::vector<std::string> CookiePiecesNotSentAsTheyStand(const std::string& rowValue);
