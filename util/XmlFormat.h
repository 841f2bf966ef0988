#pragma once

#include "util/Charset.h"
#include "util/FormattedBody.h"
#include "util/WorkProgress.h"

#include <optional>
#include <string>
#include <string_view>

// XML indented for reading by a tokenizer of its own, so that every token is copied as written: entities and
// character references stay unresolved, CDATA sections, comments, processing instructions, the DOCTYPE and
// the tags with their attributes keep their bytes. Each tag, comment, instruction and CDATA section starts a
// line, two spaces a level; an element that holds only text stays on one line with its tags
// ("<a>x &amp; y</a>"); other text goes on a line of its own with the white space at its ends left out,
// and text of white space alone between tags is dropped. Indentation is bounded as JSON's is (depth 32, then
// none past three times the body and a mebibyte).
//
// This pass checks only that each construct is closed (a comment, a tag, a CDATA section); whether the tags
// nest and the names are well formed is the XML reader's to say (platform/BodyFormat.h asks it first).
// Nothing when cancelled; UTF-16 and ISO-2022-JP bodies get a note, as in util/JsonFormat.h.
std::optional<FormattedBody> FormatXml(std::string_view body, Charset charset, const WorkProgress& progress = {});

// The one-line note of an error at `offset`: "XML 第 2 行第 5 列（第 12 字节）有误：" and `what` (UTF-8).
std::string XmlErrorNote(std::string_view body, Charset charset, size_t offset, std::string_view what);
