#pragma once

#include <string>
#include <utility>
#include <vector>

// The request headers of one exchange as the caller set them, and the header lines that libcurl gets.
class HttpRequestHeaders
{
public:
    // Throws PollinatorError, keeping nothing, for an empty name, for a name that starts with a blank or tab,
    // holds a control byte (0x00-0x1F, 0x7F) or a colon, and for a value that would split the request (CR, LF,
    // NUL). Blanks inside or after a name go out as given.
    void set(const std::string& name, const std::string& value);
    void clear() { m_rows.clear(); }

    // Names compared with only A to Z folded.
    bool contains(const std::string& name) const;

    // The rows in the order set, then what stands in for libcurl's own defaults.
    std::vector<std::string> curlLines(const std::string& defaultUserAgent) const;

private:
    std::vector<std::pair<std::string, std::string>> m_rows;
};
