#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct ElfOptions
{
    bool is64 = true;
    bool bigEndian = false;
};

// A minimal ELF file: header, the given sections, a section name table and the section headers,
// in either class and byte order. Tests damage it through the offsets it reports.
struct ElfImage
{
    using Options = ElfOptions;

    // Name and bytes of each section.
    using Sections = std::vector<std::pair<std::string, std::string>>;

    explicit ElfImage(const Sections& sections, Options options = Options{});

    // Offsets of header fields and of the section headers.
    size_t shoffField() const;
    size_t shnumField() const;
    size_t shstrndxField() const;
    size_t sectionHeader(size_t index) const; // 0 is the null section; the given ones follow, then the names
    size_t sectionOffsetField(size_t index) const;
    size_t sectionSizeField(size_t index) const;
    size_t sectionNameField(size_t index) const;
    size_t sectionTypeField(size_t index) const;
    // Where the data of given section `index` (1 = the first given) starts.
    size_t sectionData(size_t index) const;

    // Bytes of an offset or size field (e_shoff, sh_offset, sh_size) in the file's class.
    size_t offsetWidth() const { return options.is64 ? 8 : 4; }
    // Writes a number of the file's class and byte order.
    void put(size_t at, uint64_t value, size_t width);

    void writeTo(const std::filesystem::path& file) const;

    std::string bytes;
    Options options;

private:
    std::vector<size_t> m_dataOffsets;
    size_t m_sectionTable = 0;
};

// Writes `bytes` to `file` as they are.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
