#pragma once

#include "util/Charset.h"
#include "util/FormattedBody.h"
#include "util/WorkProgress.h"

#include <optional>
#include <string_view>

// JSON indented for reading, in one pass with its own stack (100,000 levels are a vector, not a recursion).
// Every token stays as received: numbers (12345678901234567890.123e-45), string bytes and escapes, key order.
// Members and elements stand one a line, two spaces a level; an empty object or array stays "{}" / "[]";
// ": " follows a key. Only white space between tokens changes.
//
// Bounded output: indentation stops growing at depth 32 (64 spaces), and once the output passes three
// times the body and a mebibyte, lines are no longer indented at all; so a body of brackets alone cannot
// turn 1 GiB into tens.
//
// With `unescape`, a \uXXXX escape (a surrogate pair joined) is written as its character, in UTF-8 for a
// UTF-8 body and in GB18030 for a GB18030 or GBK one; other charsets keep every escape. An escape that
// would change how the string reads stays escaped: a lone surrogate, a control character (\u0000 to
// \u001F and \u007F), '"' and '\'.
//
// Broken JSON is not formatted: the note names the first error, "JSON 第 3 行第 14 列（第 52 字节）有误：应为
// “:”", counting lines from 1 by LF, columns from 1 in characters of `charset`, bytes from 0. UTF-16 and
// ISO-2022-JP bodies are not read here (their characters can look like ASCII marks); the note says so.
struct JsonFormatOptions
{
    bool unescape = false;
};

// Nothing when cancelled.
std::optional<FormattedBody> FormatJson(std::string_view body, Charset charset, const JsonFormatOptions& options,
                                        const WorkProgress& progress = {});
