#pragma once

#include "util/Charset.h"
#include "util/WorkProgress.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A plain search over held bytes: the pattern is given as bytes in the body's charset, and a match counts
// only where it starts and ends on character boundaries, so that the trail byte of a GBK, Big5 or Shift_JIS pair
// (GBK C4 41 holds no "A") or the middle of a UTF-16 unit is never taken. Boundaries are counted from the
// nearest byte that always ends a character (ASCII, a trail byte that can be no lead; see
// util/CharacterSteps.h), and a forward pass keeps the boundary it reached, so that the work per byte stays
// bounded however the matches fall.
//
// Matching case off folds ASCII letters only (A-Z with a-z), in every charset, and only where the pattern
// holds them as characters of their own (a trail byte is compared as it is); Unicode case folding is the
// regular expression's job. Whole word: where the pattern starts (or ends) with an ASCII letter, digit or
// "_", the character before (or after) the match must not be one; any other character, non-ASCII ones
// included, separates words.
//
// Matches do not overlap: after a match the search goes on at its end.

struct FindOptions
{
    bool matchCase = true;
    bool wholeWord = false;
};

struct ByteMatch
{
    size_t offset = 0;
    size_t length = 0;
};

class ByteFinder
{
public:
    // An empty pattern finds nothing. ISO-2022-JP bodies, whose bytes mean nothing without their shift
    // state, are searched as decoded text (the regular expression's path), not here.
    ByteFinder(std::string pattern, Charset charset, FindOptions options);

    // The first match that starts at or after `from`.
    std::optional<ByteMatch> next(std::string_view body, size_t from) const;
    // The last match that starts before `before`, as a forward pass from the body's start would find it.
    std::optional<ByteMatch> previous(std::string_view body, size_t before) const;
    // Every match of the body; nothing when cancelled. Fit to run on a worker thread over a body that
    // stays unchanged meanwhile.
    std::optional<size_t> count(std::string_view body, const WorkProgress& progress = {}) const;
    // The matches that start in [begin, end): the highlights of the lines a view draws.
    std::vector<ByteMatch> matchesIn(std::string_view body, size_t begin, size_t end) const;

private:
    class Scan;

    bool matchesAt(const unsigned char* at) const;
    size_t candidate(std::string_view body, size_t from, size_t limit) const;
    bool wordEdgesHold(std::string_view body, size_t offset, size_t previousStart) const;

    std::string m_pattern;
    std::string m_folded; // the pattern with its foldable letters in lower case
    std::vector<bool> m_foldable;
    bool m_anyFoldable = false;
    size_t m_shift[256];
    Charset m_charset;
    FindOptions m_options;
    bool m_wordAtStart = false;
    bool m_wordAtEnd = false;
};

// A finder for the hex view: every byte offset counts as a boundary and bytes are compared as they are.
ByteFinder MakeHexFinder(std::string bytes);

// "4F 60 7D", "4f607d", "4f:60:7d" and the like to their bytes; nothing when the text holds anything but hex
// digits and separators (spaces, tabs, ':', '-', ',') or an odd digit left alone.
std::optional<std::string> ParseHexPattern(std::string_view text);
