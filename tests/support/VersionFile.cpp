/*
 * Chains the version block writer and the ELF image builder to make test files.
 */
#include "support/VersionFile.h"

#include "support/ElfImage.h"

// Only the fixed info takes the four numbers; version strings in the tables are the caller's to
// match.
std::string VersionBlockFor(uint16_t major, uint16_t minor, uint16_t release, uint16_t build,
                            const std::vector<VersionStringTable>& tables)
{
    return WriteVersionBlock(VersionInfoNode(FixedInfoFor(major, minor, release, build), tables));
}

void WriteVersionedExecutable(const std::filesystem::path& file, const std::string& block)
{
    ElfImage(ElfImage::Sections{{".text", std::string(64, '\x90')}, {kVersionSectionName, block}}).writeTo(file);
}
