#pragma once

#include "util/BodyFormatKind.h"
#include "util/Charset.h"
#include "util/FormattedBody.h"
#include "util/WorkProgress.h"

#include <optional>
#include <string_view>

// The formatted view of a held body: JSON (util/JsonFormat.h) or XML, found by DetectBodyFormat; a body that
// is neither gets a note and shows as it is. XML is first read by Qt's XML reader, which says whether it is
// well formed (its first error becomes the note); the indented text then comes from util/XmlFormat.h, which
// copies every token as written (the reader would resolve entities and merge CDATA).
//
// Runs on any thread; nothing when cancelled.
struct BodyFormatOptions
{
    bool jsonUnescape = false;
};

std::optional<FormattedBody> FormatBody(std::string_view contentType, std::string_view body, Charset charset,
                                        const BodyFormatOptions& options, const WorkProgress& progress = {});

// The first error Qt's XML reader finds in the body, as a note; empty when it is well formed, nothing when
// cancelled.
std::optional<std::string> CheckXml(std::string_view body, Charset charset, const WorkProgress& progress = {});
