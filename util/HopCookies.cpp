#include "util/HopCookies.h"

#include "util/CookieTextUnit.h"

std::string MergeHopCookies(const std::vector<std::string>& hopHeaderBlocks, std::string_view rowValue)
{
    std::string value(rowValue);
    for (const std::string& block : hopHeaderBlocks) {
        const std::string cookies = ExtractSetCookies(block);
        if (!cookies.empty()) {
            value = MergeCookies(cookies, value);
        }
    }
    return value;
}
