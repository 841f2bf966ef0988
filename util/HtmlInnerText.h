#pragma once

#include <string>
#include <string_view>

// The rendered text of an HTML document's body, lines separated by CR LF. Byte text in the ANSI
// code page both ways.
std::string HtmlToPlainText(std::string_view html);
