#pragma once

#include <string>
#include <string_view>
#include <vector>

// One header that the clipboard import hands to AddHeader; byte text in the ANSI code page.
struct ImportedHeader
{
    std::string name;
    std::string value;

    bool operator==(const ImportedHeader& other) const { return name == other.name && value == other.value; }
};

// The headers a block of request header lines (as browsers' developer tools copy them) gives, in
// the order they are to be added. Lines end only at CR LF; names and values are not trimmed.
std::vector<ImportedHeader> ParseHeaderImport(std::string_view clipboardText);
