#pragma once

#include <string>
#include <utility>
#include <vector>

// The request headers of one exchange as the caller set them, and the header lines that libcurl gets.
class HttpRequestHeaders
{
public:
    // Throws PollinatorError, keeping nothing, for an empty name and for a name or value that would split
    // the request (CR, LF, NUL) or change which header it is (a colon in the name).
    void set(const std::string& name, const std::string& value);
    void clear() { m_rows.clear(); }

    // Names compared with only A to Z folded.
    bool contains(const std::string& name) const;

    // The rows in the order set, then what stands in for libcurl's own defaults.
    std::vector<std::string> curlLines(const std::string& defaultUserAgent) const;

private:
    std::vector<std::pair<std::string, std::string>> m_rows;
};
