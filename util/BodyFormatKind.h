#pragma once

#include <string_view>

enum class BodyFormatKind {
    Json,
    Xml,
    Neither,
};

// By the media type of Content-Type (application/json, text/json, any "+json"; application/xml, text/xml,
// any "+xml"; parameters and ASCII case ignored), else by the body's first byte that is not white space
// (after a UTF-8 byte-order mark): '{' or '[' JSON, '<' XML.
BodyFormatKind DetectBodyFormat(std::string_view contentType, std::string_view body);
