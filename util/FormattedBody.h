#pragma once

#include <string>

// A body in the formatted view: its indented text, or, when it cannot be formatted, nothing but a note; the
// view then shows the body as it is under the note, so that no second copy of it is made.
struct FormattedBody
{
    bool formatted = false;
    std::string text; // in the body's charset; empty unless formatted
    std::string note; // one line in the ANSI code page: the first error, or why the body is shown as it is
};
