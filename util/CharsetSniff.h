#pragma once

#include "util/Charset.h"

#include <optional>
#include <string>
#include <string_view>

// Where a response says what it is written in, read as browsers read it.

struct ByteOrderMark
{
    Charset charset; // UTF-8, UTF-16LE or UTF-16BE
    size_t length; // 3 or 2 bytes
};

// The byte-order mark at the start of the body, if any.
std::optional<ByteOrderMark> SniffByteOrderMark(std::string_view body);

// The raw text of the first charset parameter of a Content-Type value ("text/html; Charset=\"big5\"" →
// big5), quotes and backslash escapes resolved; nothing when there is none. The label is not mapped here.
std::optional<std::string> ContentTypeCharsetLabel(std::string_view contentType);

// The charset a Content-Type value names, mapped; nothing for no charset parameter or an unknown label.
std::optional<Charset> ContentTypeCharset(std::string_view contentType);

// Whether a Content-Type value names an HTML document (text/html or application/xhtml+xml).
bool IsHtmlContentType(std::string_view contentType);

// The value of the last Content-Type line of a header block (lines ending with CR LF or LF), empty when
// there is none.
std::string ContentTypeOfHeaderBlock(std::string_view headerLines);

// The charset a <meta> tag in the first 1024 bytes of an HTML body declares, found as the HTML
// Standard's prescan finds it: comments, other tags and their attributes stepped over, the first
// <meta charset> or <meta http-equiv="Content-Type" content="…charset=…"> with a known label taken.
// A declared UTF-16 means UTF-8 there, and x-user-defined means windows-1252.
std::optional<Charset> PrescanMetaCharset(std::string_view body);
