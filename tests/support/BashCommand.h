#pragma once

#include <string>

// Runs `command` under bash with an empty environment (no proxy variables, no ~/.curlrc), with curl's
// " -s -o /dev/null" appended so that it stays quiet; bash's exit status, or -1 when it did not exit.
int RunQuietCurlInBash(const std::string& command);
