#include "platform/VersionInfoApi.h"

#include "platform/ElfSection.h"
#include "platform/FileByteSource.h"
#include "util/AnsiCodePage.h"
#include "util/VersionBlock.h"
#include "util/VersionBlockReader.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct BlockInFile
{
    uint64_t offset = 0;
    uint16_t length = 0;
};

uint16_t read16(const unsigned char* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// The block is as long as its root says, and must lie inside its section.
std::optional<BlockInFile> findBlock(const ByteSource& file)
{
    const std::optional<ElfSectionPlace> section = FindElfSection(file, kVersionSectionName);
    unsigned char head[2];
    if (!section || section->size < kBlockHeadBytes || !file.read(section->offset, sizeof(head), head)) {
        return std::nullopt;
    }
    const uint16_t length = read16(head);
    if (length < kBlockHeadBytes || length > section->size) {
        return std::nullopt;
    }
    return BlockInFile{section->offset, length};
}

// Behind the block, room for the ANSI form of each text: the text whose UTF-16 form starts at
// offset o with n bytes gets the 2n + 1 bytes from 2o on, as no character grows beyond twice its
// UTF-16 bytes in GB18030. Different texts' rooms never overlap, since blocks lie between them.
uint32_t bufferSizeFor(uint16_t blockLength)
{
    return 3u * blockLength + 2u;
}

char* textRoom(void* block, uint16_t blockLength, const VersionValue& value)
{
    return static_cast<char*>(block) + blockLength + 2 * value.offset;
}

} // namespace

uint32_t GetFileVersionInfoSizeA(const char* fileName, uint32_t* handle)
{
    if (handle) {
        *handle = 0;
    }
    if (!fileName) {
        return 0;
    }
    const std::optional<FileByteSource> file = FileByteSource::open(fileName);
    const std::optional<BlockInFile> block = file ? findBlock(*file) : std::nullopt;
    return block ? bufferSizeFor(block->length) : 0;
}

bool GetFileVersionInfoA(const char* fileName, uint32_t /*handle*/, uint32_t length, void* data)
{
    if (!fileName || !data) {
        return false;
    }
    const std::optional<FileByteSource> file = FileByteSource::open(fileName);
    const std::optional<BlockInFile> block = file ? findBlock(*file) : std::nullopt;
    // The file may have changed since its size was asked for; a block that outgrew the buffer is refused.
    if (!block || length < bufferSizeFor(block->length) || !file->read(block->offset, block->length, data)) {
        return false;
    }
    std::memset(static_cast<char*>(data) + block->length, 0, bufferSizeFor(block->length) - block->length);
    return true;
}

bool VerQueryValueA(void* block, const char* subBlock, void** buffer, uint32_t* length)
{
    if (!block || !subBlock || !buffer || !length) {
        return false;
    }
    const uint16_t blockLength = read16(static_cast<const unsigned char*>(block));
    const std::string_view bytes(static_cast<const char*>(block), blockLength);
    const std::optional<VersionValue> value = FindVersionValue(bytes, AnsiToUtf16(subBlock));
    if (!value) {
        return false;
    }
    if (!value->text) {
        *buffer = static_cast<char*>(block) + value->offset;
        *length = static_cast<uint32_t>(value->size);
        return true;
    }
    std::u16string text(value->size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = read16(reinterpret_cast<const unsigned char*>(bytes.data() + value->offset + 2 * i));
    }
    const std::string ansi = Utf16ToAnsi(text);
    const size_t kept = std::min(ansi.size(), 2 * value->size);
    char* room = textRoom(block, blockLength, *value);
    std::memcpy(room, ansi.data(), kept);
    room[kept] = '\0';
    *buffer = room;
    *length = static_cast<uint32_t>(kept + 1);
    return true;
}
