#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Where a looked-up block's value lies in the version-information block.
struct VersionValue
{
    size_t offset = 0;
    // Bytes of the value; a text's up to its terminating zero, which is not counted.
    size_t size = 0;
    bool text = false;
};

// Finds the block named by a path of keys separated by "\" ("\StringFileInfo\080403A8\CompanyName";
// "\" alone is the root), keys compared with A to Z folded. The block may come from any file: every
// length is checked against the block that holds it, so a damaged block gives nullopt, never a read
// outside `block`, and the work is bounded by the block's size times the path's depth.
std::optional<VersionValue> FindVersionValue(std::string_view block, std::u16string_view path);
