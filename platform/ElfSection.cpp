/*
 * Finds a named section in an ELF file without loading the file whole. FindElfSection takes the
 * class and byte order from the identification bytes, and ElfReader applies them to each field
 * read afterwards. readSectionTable then locates the section headers and the index of the one
 * holding the names, and a loop compares names until one matches. The header table, the name
 * strings and the section found must each lie within the file's size.
 */
#include "platform/ElfSection.h"

#include <cstddef>
#include <elf.h>
#include <string>

namespace {

// Reads the header fields of one ELF class in the file's byte order.
class ElfReader
{
public:
    ElfReader(const ByteSource& file, bool is64, bool bigEndian)
        : m_file(file)
        , m_is64(is64)
        , m_bigEndian(bigEndian)
    { }

    bool is64() const { return m_is64; }

    // Builds the value from its most significant byte down, whichever end the file stores first:
    // little-endian bytes 34 12 are taken from index 1, then 0, and give 0x1234. The buffer limits
    // `width` to 8.
    std::optional<uint64_t> number(uint64_t at, size_t width) const
    {
        unsigned char bytes[8];
        if (!m_file.read(at, width, bytes)) {
            return std::nullopt;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i) {
            const size_t index = m_bigEndian ? i : width - 1 - i;
            value = (value << 8) | bytes[index];
        }
        return value;
    }

    // A field of the class's own struct, given by its offset and size in the 32- and 64-bit forms.
    std::optional<uint64_t> field(uint64_t base, size_t offset32, size_t size32, size_t offset64, size_t size64) const
    {
        return m_is64 ? number(base + offset64, size64) : number(base + offset32, size32);
    }

private:
    // Held by reference, so the source must outlive the reader.
    const ByteSource& m_file;
    bool m_is64;
    bool m_bigEndian;
};

// Passes the place of a member in both structs, because they differ by class: sh_offset is 4 bytes
// at 16 in Elf32_Shdr but 8 bytes at 24 in Elf64_Shdr.
#define ELF_FIELD(reader, base, type, member)                                                                          \
    (reader).field((base), offsetof(Elf32_##type, member), sizeof(Elf32_##type::member),                               \
                   offsetof(Elf64_##type, member), sizeof(Elf64_##type::member))

struct SectionHeader
{
    uint64_t name = 0;
    uint64_t type = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t link = 0;
};

std::optional<SectionHeader> readSectionHeader(const ElfReader& elf, uint64_t at)
{
    const auto name = ELF_FIELD(elf, at, Shdr, sh_name);
    const auto type = ELF_FIELD(elf, at, Shdr, sh_type);
    const auto offset = ELF_FIELD(elf, at, Shdr, sh_offset);
    const auto size = ELF_FIELD(elf, at, Shdr, sh_size);
    const auto link = ELF_FIELD(elf, at, Shdr, sh_link);
    if (!name || !type || !offset || !size || !link) {
        return std::nullopt;
    }
    return SectionHeader{*name, *type, *offset, *size, *link};
}

// SHT_NOBITS sections, such as .bss, take up no bytes in the file. The size is compared with what
// remains after the offset, since offset + size could wrap: in a file of 100 bytes, offset 90 with
// size 20 fails as 20 > 10.
bool holdsData(const SectionHeader& section, uint64_t fileSize)
{
    return section.type != SHT_NOBITS && section.offset <= fileSize && section.size <= fileSize - section.offset;
}

struct SectionTable
{
    uint64_t offset = 0;
    uint64_t entrySize = 0;
    uint64_t count = 0;
    uint64_t namesIndex = 0;
};

std::optional<SectionTable> readSectionTable(const ElfReader& elf, uint64_t fileSize)
{
    const auto offset = ELF_FIELD(elf, 0, Ehdr, e_shoff);
    const auto entrySize = ELF_FIELD(elf, 0, Ehdr, e_shentsize);
    const auto count = ELF_FIELD(elf, 0, Ehdr, e_shnum);
    const auto namesIndex = ELF_FIELD(elf, 0, Ehdr, e_shstrndx);
    const uint64_t headerSize = elf.is64() ? sizeof(Elf64_Shdr) : sizeof(Elf32_Shdr);
    // An offset of 0 means the file has no section headers. Entries may be larger than the struct
    // but not smaller, which also keeps the division below from dividing by zero.
    if (!offset || !entrySize || !count || !namesIndex || *offset == 0 || *entrySize < headerSize) {
        return std::nullopt;
    }
    SectionTable table{*offset, *entrySize, *count, *namesIndex};
    // Many sections, or a names index beyond the 16-bit field, are kept in the first section header.
    if (table.count == 0 || table.namesIndex == SHN_XINDEX) {
        const std::optional<SectionHeader> first = readSectionHeader(elf, table.offset);
        if (!first) {
            return std::nullopt;
        }
        table.count = table.count == 0 ? first->size : table.count;
        table.namesIndex = table.namesIndex == SHN_XINDEX ? first->link : table.namesIndex;
    }
    // Bounds the loop over the headers and keeps offset + index * entrySize inside the file. With
    // 1000 bytes, a table at 600 and entries of 64, at most 400 / 64 = 6 headers are accepted. A
    // count still 0 fails the index test.
    if (table.offset > fileSize || table.count > (fileSize - table.offset) / table.entrySize
        || table.namesIndex >= table.count) {
        return std::nullopt;
    }
    return table;
}

// Compares the terminating NUL too, so ".text" does not match a stored ".text.hot". `names` must
// have passed holdsData, or the sum of offsets could leave the file.
bool nameIs(const ByteSource& file, const SectionHeader& names, uint64_t nameOffset, std::string_view name)
{
    if (nameOffset > names.size || name.size() + 1 > names.size - nameOffset) {
        return false;
    }
    std::string stored(name.size() + 1, '\0');
    return file.read(names.offset + nameOffset, stored.size(), stored.data()) && stored.back() == '\0'
        && std::string_view(stored.data(), name.size()) == name;
}

} // namespace

std::optional<ElfSectionPlace> FindElfSection(const ByteSource& file, std::string_view name)
{
    unsigned char ident[EI_NIDENT];
    if (!file.read(0, sizeof(ident), ident) || std::string_view(reinterpret_cast<char*>(ident), SELFMAG) != ELFMAG) {
        return std::nullopt;
    }
    const bool is64 = ident[EI_CLASS] == ELFCLASS64;
    const bool bigEndian = ident[EI_DATA] == ELFDATA2MSB;
    if ((!is64 && ident[EI_CLASS] != ELFCLASS32) || (!bigEndian && ident[EI_DATA] != ELFDATA2LSB)) {
        return std::nullopt;
    }
    const ElfReader elf(file, is64, bigEndian);
    const uint64_t fileSize = file.size();
    const std::optional<SectionTable> table = readSectionTable(elf, fileSize);
    if (!table) {
        return std::nullopt;
    }
    const std::optional<SectionHeader> names
        = readSectionHeader(elf, table->offset + table->namesIndex * table->entrySize);
    if (!names || !holdsData(*names, fileSize)) {
        return std::nullopt;
    }
    for (uint64_t i = 0; i < table->count; ++i) {
        const std::optional<SectionHeader> section = readSectionHeader(elf, table->offset + i * table->entrySize);
        if (section && section->type != SHT_NULL && nameIs(file, *names, section->name, name)) {
            // The first section of that name decides: if it has no data in the file, later ones
            // are not tried.
            if (!holdsData(*section, fileSize)) {
                return std::nullopt;
            }
            return ElfSectionPlace{section->offset, section->size};
        }
    }
    return std::nullopt;
}
