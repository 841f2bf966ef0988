/*
 * Builds a small ELF image in memory: file header, section data, name table, then the section
 * headers, whose position is known only late and is written back into the file header. The
 * constructor writes its numbers through put() at the offsets the field methods report, so a test
 * that overwrites a field uses the same offsets. Those methods depend on `options`, and those for
 * section headers also on the table position found while building.
 */
#include "support/ElfImage.h"

#include <cstddef>
#include <elf.h>
#include <fstream>
#include <stdexcept>

namespace {

size_t Pick(bool is64, size_t offset32, size_t offset64)
{
    return is64 ? offset64 : offset32;
}

// Choose a member's offset or size for the class at hand: e_shoff, for instance, is at 32 with 4
// bytes in ELF32 and at 40 with 8 bytes in ELF64.
#define FIELD(is64, type, member) Pick((is64), offsetof(Elf32_##type, member), offsetof(Elf64_##type, member))
#define WIDTH(is64, type, member) Pick((is64), sizeof(Elf32_##type::member), sizeof(Elf64_##type::member))

} // namespace

ElfImage::ElfImage(const Sections& sections, Options chosen)
    : options(chosen)
{
    const bool is64 = options.is64;
    const size_t headerSize = is64 ? sizeof(Elf64_Ehdr) : sizeof(Elf32_Ehdr);
    const size_t entrySize = is64 ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr);
    bytes.assign(headerSize, '\0');

    // Offset 0 holds the empty name that the null section refers to; a first section `.text` gets
    // offset 1 and the next one offset 7.
    std::string names(1, '\0');
    std::vector<size_t> nameOffsets;
    for (const auto& [name, data] : sections) {
        nameOffsets.push_back(names.size());
        names += name;
        names.push_back('\0');
        // Pads to a multiple of 4: at 69 bytes 3 are added, at 72 none.
        bytes.append((4 - bytes.size() % 4) % 4, '\0');
        m_dataOffsets.push_back(bytes.size());
        bytes += data;
    }
    const size_t namesName = names.size();
    names += ".shstrtab";
    names.push_back('\0');
    const size_t namesOffset = bytes.size();
    bytes += names;
    bytes.append((8 - bytes.size() % 8) % 8, '\0');
    m_sectionTable = bytes.size();
    // Two more than given: the null section in front and the name table at the end. The zero bytes
    // appended below already form a complete null header.
    const size_t count = sections.size() + 2;
    bytes.append(count * entrySize, '\0');

    bytes.replace(0, SELFMAG, ELFMAG);
    bytes[EI_CLASS] = static_cast<char>(is64 ? ELFCLASS64 : ELFCLASS32);
    bytes[EI_DATA] = static_cast<char>(options.bigEndian ? ELFDATA2MSB : ELFDATA2LSB);
    bytes[EI_VERSION] = EV_CURRENT;
    put(FIELD(is64, Ehdr, e_type), ET_EXEC, WIDTH(is64, Ehdr, e_type));
    put(FIELD(is64, Ehdr, e_version), EV_CURRENT, WIDTH(is64, Ehdr, e_version));
    put(FIELD(is64, Ehdr, e_ehsize), headerSize, WIDTH(is64, Ehdr, e_ehsize));
    put(shoffField(), m_sectionTable, WIDTH(is64, Ehdr, e_shoff));
    put(FIELD(is64, Ehdr, e_shentsize), entrySize, WIDTH(is64, Ehdr, e_shentsize));
    put(shnumField(), count, WIDTH(is64, Ehdr, e_shnum));
    put(shstrndxField(), count - 1, WIDTH(is64, Ehdr, e_shstrndx));

    // Stops one short because header 0 stays zero. With two sections i runs from 0 to 2, and 2 is
    // the name table in header 3.
    for (size_t i = 0; i + 1 < count; ++i) {
        const bool isNames = i == sections.size();
        const size_t index = i + 1;
        put(sectionNameField(index), isNames ? namesName : nameOffsets[i], WIDTH(is64, Shdr, sh_name));
        put(sectionTypeField(index), isNames ? SHT_STRTAB : SHT_PROGBITS, WIDTH(is64, Shdr, sh_type));
        put(sectionOffsetField(index), isNames ? namesOffset : m_dataOffsets[i], WIDTH(is64, Shdr, sh_offset));
        put(sectionSizeField(index), isNames ? names.size() : sections[i].second.size(), WIDTH(is64, Shdr, sh_size));
    }
}

size_t ElfImage::shoffField() const
{
    return FIELD(options.is64, Ehdr, e_shoff);
}

size_t ElfImage::shnumField() const
{
    return FIELD(options.is64, Ehdr, e_shnum);
}

size_t ElfImage::shstrndxField() const
{
    return FIELD(options.is64, Ehdr, e_shstrndx);
}

size_t ElfImage::sectionHeader(size_t index) const
{
    return m_sectionTable + index * (options.is64 ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr));
}

size_t ElfImage::sectionOffsetField(size_t index) const
{
    return sectionHeader(index) + FIELD(options.is64, Shdr, sh_offset);
}

size_t ElfImage::sectionSizeField(size_t index) const
{
    return sectionHeader(index) + FIELD(options.is64, Shdr, sh_size);
}

size_t ElfImage::sectionNameField(size_t index) const
{
    return sectionHeader(index) + FIELD(options.is64, Shdr, sh_name);
}

size_t ElfImage::sectionTypeField(size_t index) const
{
    return sectionHeader(index) + FIELD(options.is64, Shdr, sh_type);
}

size_t ElfImage::sectionData(size_t index) const
{
    // Only given sections have an entry here; index 0 or that of the name table makes at() throw.
    return m_dataOffsets.at(index - 1);
}

// Writes the lowest `width` bytes of the value. Big-endian 0x0102 with width 2 at 10 puts 02 at 11
// and 01 at 10. A position outside the image throws instead of growing it.
void ElfImage::put(size_t at, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i) {
        const size_t index = options.bigEndian ? at + width - 1 - i : at + i;
        bytes.at(index) = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void ElfImage::writeTo(const std::filesystem::path& file) const
{
    WriteBytes(file, bytes);
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state just as a failed write does, so one check
    // covers both.
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}
