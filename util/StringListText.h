#pragma once

#include <string>
#include <string_view>

// The whole text of a string list loaded from these bytes: split into lines at CR LF, CR or LF,
// every line then followed by CR LF. A last line without its line end gets one.
std::string StringListText(std::string_view bytes);
