#pragma once

#include "platform/ByteSource.h"

#include <optional>
#include <string_view>

struct ElfSectionPlace
{
    uint64_t offset = 0;
    uint64_t size = 0;
};

// The place of the first section called `name` in an ELF file (32 or 64 bits, either byte order),
// found through the section headers. The file may be anything: whatever is not ELF, has no such
// section, or points outside itself gives nullopt, and the work is bounded by the file's size.
std::optional<ElfSectionPlace> FindElfSection(const ByteSource& file, std::string_view name);
