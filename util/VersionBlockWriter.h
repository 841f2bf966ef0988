#pragma once

#include "util/VersionBlock.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Builds version-information blocks: the build writes the program's own with it, tests craft others.

struct VersionNode
{
    std::u16string key;
    uint16_t type = kBinaryBlock;
    // The value's bytes; a text's are UTF-16LE with the terminating zero.
    std::string value;
    std::vector<VersionNode> children;
};

// A block whose value is a text ("CompanyName" = "...").
VersionNode TextNode(std::u16string key, std::u16string_view text);
// A block that only holds others ("StringFileInfo", a string table, "VarFileInfo").
VersionNode GroupNode(std::u16string key, std::vector<VersionNode> children);

// The fixed part for a version a.b.c.d, file and product alike, for a program of no particular OS.
VS_FIXEDFILEINFO FixedInfoFor(uint16_t major, uint16_t minor, uint16_t release, uint16_t build);
std::string FixedInfoBytes(const VS_FIXEDFILEINFO& info);

using VersionStrings = std::vector<std::pair<std::u16string, std::u16string>>;
struct VersionStringTable
{
    std::u16string language; // "080403A8": language and code page in hexadecimal
    VersionStrings strings;
};

// "VS_VERSION_INFO" with the fixed part, "StringFileInfo" with the tables, and "VarFileInfo" naming
// the tables' languages.
VersionNode VersionInfoNode(const VS_FIXEDFILEINFO& info, const std::vector<VersionStringTable>& tables);

// The block's bytes. Throws std::length_error when a block would outgrow its 16-bit length.
std::string WriteVersionBlock(const VersionNode& root);
