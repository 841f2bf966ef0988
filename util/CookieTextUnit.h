#pragma once

#include <string>
#include <string_view>

// The cookie and plain-text unit: pure functions on byte text in the ANSI code page.

// The name=value pieces of every "Set-Cookie: " line of a raw header block, each ending with ";",
// joined with one blank, in header order ('a=1; b=2;'); empty when there are none.
std::string ExtractSetCookies(std::string_view headerBlock);
// The pieces of newCookies and oldValue, sorted and de-duplicated without regard to letter case
// (pieces of newCookies win), separated by "; " and without a final ";" ('a=1; b=2').
std::string MergeCookies(std::string_view newCookies, std::string_view oldValue);
// The rendered text of an HTML document's body, lines separated by CR LF.
std::string HtmlToPlainText(std::string_view html);
