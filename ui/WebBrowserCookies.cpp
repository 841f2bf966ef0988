#include "ui/WebBrowserCookies.h"

#include "util/UTF8Unit.h"

#include <QNetworkCookie>
#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

namespace {

// A cookie's name and value as the store keeps them, from one piece of the row.
struct StoredPair
{
    std::string name;
    std::string value;
    // The piece without its closing ";" is exactly "name=value".
    bool whole = false;
};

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

// The store reads a piece as a Set-Cookie line: the pair ends at the first ";", blanks around name and value go,
// and a pair without a name or with control bytes is refused. Nothing is stored for a pair the store would not
// hold as it stands in the piece.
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

QByteArray Bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::optional<QNetworkCookie> BrowserCookieOf(const std::string& piece)
{
    const std::optional<StoredPair> pair = StoredPairOf(piece);
    if (!pair) {
        return std::nullopt;
    }
    // The attributes after the pair (path, domain, expiry) are the piece's own; name and value are taken as the
    // store will read them back, not as Qt's parser reads quotes.
    const QList<QNetworkCookie> parsed = QNetworkCookie::parseCookies(Bytes(piece));
    QNetworkCookie cookie = parsed.isEmpty() ? QNetworkCookie() : parsed.first();
    cookie.setName(Bytes(pair->name));
    cookie.setValue(Bytes(pair->value));
    return cookie;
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
