#include "util/IntegerText.h"

#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <charconv>
#include <climits>

namespace {

[[noreturn]] void throwNotAnInteger(std::string_view text)
{
    throw PollinatorError("'" + std::string(text) + "'" + Utf8ToAnsi(" 不是有效的整数值"));
}

} // namespace

int StrToInt(std::string_view text)
{
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        digits.remove_prefix(1);
    }
    // One sign at most: from_chars would take a second minus.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') {
        throwNotAnInteger(text);
    }
    unsigned long long magnitude = 0;
    const char* const end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, magnitude);
    // INT_MIN has no positive counterpart, so a negative number may be one larger.
    const unsigned long long limit = negative ? 1ULL + INT_MAX : INT_MAX;
    if (error != std::errc() || stop != end || magnitude > limit) {
        throwNotAnInteger(text);
    }
    return negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
}
