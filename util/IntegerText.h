#pragma once

#include <string>
#include <string_view>

// A whole text as a decimal integer: an optional "+" or "-" and the digits 0-9, nothing around them,
// within the range of int. Anything else throws PollinatorError ("'abc' 不是有效的整数值").
int StrToInt(std::string_view text);
