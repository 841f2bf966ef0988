#pragma once

#include "util/Charset.h"

#include <string_view>

// The debugger output channel: the logging category "pollinator.debugoutput" at debug level, silent
// unless enabled (QT_LOGGING_RULES="pollinator.debugoutput.debug=true"). Takes ANSI byte text.
void OutputDebugStringA(std::string_view text);
// The same for bytes in `charset`, decoded only when the category is enabled.
void OutputDebugStringA(std::string_view bytes, Charset charset);
