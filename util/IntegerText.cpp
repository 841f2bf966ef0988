#include "util/IntegerText.h"

#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <climits>

namespace {

[[noreturn]] void ThrowNotAnInteger(std::string_view text)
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
    if (digits.empty()) {
        ThrowNotAnInteger(text);
    }
    // Accumulated as a negative number: INT_MIN has no positive counterpart.
    long long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            ThrowNotAnInteger(text);
        }
        value = value * 10 - (c - '0');
        if (value < INT_MIN) {
            ThrowNotAnInteger(text);
        }
    }
    if (!negative && -value > INT_MAX) {
        ThrowNotAnInteger(text);
    }
    return static_cast<int>(negative ? value : -value);
}
