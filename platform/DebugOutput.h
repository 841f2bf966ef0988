#pragma once

#include <string_view>

// The debugger output channel: the logging category "pollinator.debugoutput" at debug level, silent
// unless enabled (QT_LOGGING_RULES="pollinator.debugoutput.debug=true"). Takes ANSI byte text.
void OutputDebugStringA(std::string_view text);
