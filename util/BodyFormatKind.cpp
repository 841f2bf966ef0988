#include "util/BodyFormatKind.h"

#include <string>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string mediaType(std::string_view contentType)
{
    std::string_view type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && isBlank(type.front())) {
        type.remove_prefix(1);
    }
    while (!type.empty() && isBlank(type.back())) {
        type.remove_suffix(1);
    }
    std::string lower(type);
    for (char& c : lower) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
    }
    return lower;
}

bool endsWith(const std::string& text, std::string_view tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

BodyFormatKind DetectBodyFormat(std::string_view contentType, std::string_view body)
{
    const std::string type = mediaType(contentType);
    if (type == "application/json" || type == "text/json" || endsWith(type, "+json")) {
        return BodyFormatKind::Json;
    }
    if (type == "application/xml" || type == "text/xml" || endsWith(type, "+xml")) {
        return BodyFormatKind::Xml;
    }
    if (body.substr(0, 3) == "\xEF\xBB\xBF") {
        body.remove_prefix(3);
    }
    size_t first = 0;
    while (first < body.size() && isBlank(body[first])) {
        ++first;
    }
    if (first == body.size()) {
        return BodyFormatKind::Neither;
    }
    if (body[first] == '{' || body[first] == '[') {
        return BodyFormatKind::Json;
    }
    return body[first] == '<' ? BodyFormatKind::Xml : BodyFormatKind::Neither;
}
