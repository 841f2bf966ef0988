#pragma once

#include <string>
#include <string_view>

// The cookie helpers: pure functions on byte text in the ANSI code page. The plain-text helper of
// the same unit, HtmlToPlainText, is declared in util/HtmlInnerText.h beside its walk.

// The name=value pieces of every "Set-Cookie: " line of a raw header block, each ending with ";",
// joined with one blank, in header order ('a=1; b=2;'); empty when there are none.
std::string ExtractSetCookies(std::string_view headerBlock);
// The pieces of newCookies and oldValue, sorted and de-duplicated without regard to letter case
// (pieces of newCookies win), separated by "; " and without a final ";" ('a=1; b=2').
std::string MergeCookies(std::string_view newCookies, std::string_view oldValue);
