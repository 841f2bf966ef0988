#pragma once

#include "util/ByteFinder.h"
#include "util/Charset.h"
#include "util/WorkProgress.h"

#include <QRegularExpression>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The find bar's text to what the searches take.

// The text as bytes of `charset`, for ByteFinder; nothing when a character of it has no code there (it then
// cannot be in the body) or when the charset has no fixed bytes for a character (ISO-2022-JP: search it with
// RegexFinder and an escaped pattern). A character with two codes (a Big5 code of the Hong Kong set beside
// the common one) is found in the form the decoder reads first.
std::optional<std::string> EncodeFindText(const QString& text, Charset charset);

// A regular expression (QRegularExpression's syntax) run on each line decoded, its matches mapped back to byte
// offsets. Lines end at LF; a line longer than 1 MiB is searched in pieces of 1 MiB cut at character
// boundaries, so memory stays bounded by the piece: a match never spans two lines or two pieces. Match case
// off is Unicode case folding (QRegularExpression::CaseInsensitiveOption); whole word puts \b at both ends.
// An empty match is not counted.
class RegexFinder
{
public:
    RegexFinder(const QString& pattern, Charset charset, FindOptions options);

    bool isValid() const;
    // "正则表达式有误：…" with the place, for the find bar; empty when valid.
    QString errorText() const;

    std::optional<ByteMatch> next(std::string_view body, size_t from) const;
    std::optional<ByteMatch> previous(std::string_view body, size_t before) const;
    std::optional<size_t> count(std::string_view body, const WorkProgress& progress = {}) const;
    std::vector<ByteMatch> matchesIn(std::string_view body, size_t begin, size_t end) const;

private:
    struct Piece
    {
        size_t begin;
        size_t end;
    };
    Piece pieceAt(std::string_view body, size_t offset) const;
    Piece pieceBefore(std::string_view body, const Piece& piece) const;
    // Where the piece after `piece` starts: past its line break, or at its end when it was cut.
    size_t pieceAfter(std::string_view body, const Piece& piece) const;
    std::vector<ByteMatch> matchesOfPiece(std::string_view body, const Piece& piece) const;
    size_t byteOffsetOfUnit(std::string_view piece, size_t unit) const;

    QRegularExpression m_expression;
    Charset m_charset;
};
