#pragma once

#include "util/VersionBlockWriter.h"

#include <filesystem>
#include <string>

// The bytes of a version block for version a.b.c.d with the given string tables.
std::string VersionBlockFor(uint16_t major, uint16_t minor, uint16_t release, uint16_t build,
                            const std::vector<VersionStringTable>& tables);

// Writes an ELF file that holds `block` in the program's version section, beside a code section.
void WriteVersionedExecutable(const std::filesystem::path& file, const std::string& block);
