#pragma once

#include <string>
#include <string_view>
#include <vector>

// The Cookie row's value after the responses of one redirect chain, merged hop after hop in chain order,
// each hop's header block by the rules of the single response (ExtractSetCookies, then MergeCookies with
// the value so far); a hop without Set-Cookie lines leaves the value as it is, not even re-sorted. A chain
// of one response gives exactly the single response's row.
std::string MergeHopCookies(const std::vector<std::string>& hopHeaderBlocks, std::string_view rowValue);
