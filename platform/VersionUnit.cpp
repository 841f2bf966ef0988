/*
 * Loads a file's version block into one buffer and takes the fixed part and the texts out of it by
 * path. Both public functions start alike: fill the buffer, decode the fixed part, give up if
 * either fails; ReadFileVersionInfo then goes on to the texts. A text lookup writes the converted
 * text into the buffer and points there, so the buffer is passed as non-const and what was found
 * is copied out while the buffer lives.
 */
#include "platform/VersionUnit.h"

#include "platform/AppPaths.h"
#include "platform/VersionInfoApi.h"

#include <cstring>
#include <optional>
#include <vector>

namespace {

using VersionBuffer = std::vector<unsigned char>;

std::optional<VersionBuffer> readVersionBuffer(const char* fileName)
{
    uint32_t handle = 0;
    const uint32_t size = GetFileVersionInfoSizeA(fileName, &handle);
    if (size == 0) {
        return std::nullopt;
    }
    // The size covers the block and the text room behind it, 3002 bytes for a block of 1000, so it
    // must not be cut down to the block's length.
    VersionBuffer buffer(size);
    if (!GetFileVersionInfoA(fileName, handle, size, buffer.data())) {
        return std::nullopt;
    }
    return buffer;
}

// A root value too short for the fixed part counts as none: copying it would read past the value.
std::optional<VS_FIXEDFILEINFO> fixedInfoOf(VersionBuffer& buffer)
{
    void* value = nullptr;
    uint32_t length = 0;
    if (!VerQueryValueA(buffer.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const unsigned char*>(value);
    // The 13 words are put together from little-endian bytes, so neither the value's alignment nor
    // the machine's byte order matters: the bytes 05 00 02 00 give 0x00020005.
    uint32_t words[13];
    for (size_t i = 0; i < 13; ++i) {
        const unsigned char* word = bytes + 4 * i;
        words[i] = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 | uint32_t(word[3]) << 24;
    }
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, words, sizeof(info));
    return info;
}

std::optional<std::string> versionText(VersionBuffer& buffer, const std::string& path)
{
    void* value = nullptr;
    uint32_t length = 0;
    if (!VerQueryValueA(buffer.data(), path.c_str(), &value, &length)) {
        return std::nullopt;
    }
    // A damaged block may hold bytes under a text's key: they end with the value, not at a zero beyond it.
    const auto* text = static_cast<const char*>(value);
    return std::string(text, strnlen(text, length));
}

} // namespace

std::string GetAppVersion()
{
    const std::string executable = RunningExecutablePath().string();
    std::optional<VersionBuffer> buffer = readVersionBuffer(executable.c_str());
    const std::optional<VS_FIXEDFILEINFO> info = buffer ? fixedInfoOf(*buffer) : std::nullopt;
    if (!info) {
        return std::string();
    }
    // Each half packs two 16-bit numbers, the higher one first: 0x00020005 and 0x00030007 give
    // "2.5.3".
    return std::to_string(info->dwFileVersionMS >> 16) + "." + std::to_string(info->dwFileVersionMS & 0xFFFF) + "."
        + std::to_string(info->dwFileVersionLS >> 16);
}

bool ReadFileVersionInfo(const char* fileName, TFileVersionInfo& info)
{
    std::optional<VersionBuffer> buffer = readVersionBuffer(fileName);
    const std::optional<VS_FIXEDFILEINFO> fixedInfo = buffer ? fixedInfoOf(*buffer) : std::nullopt;
    if (!fixedInfo) {
        return false;
    }
    info.FixedInfo = *fixedInfo;

    std::string prefix;
    std::optional<std::string> companyName;
    // Only a failed lookup moves on to the second language; a CompanyName that is there but empty
    // still settles the choice.
    for (const char* candidate : {"\\StringFileInfo\\080403A8\\", "\\StringFileInfo\\040904E4\\"}) {
        companyName = versionText(*buffer, std::string(candidate) + "CompanyName");
        if (companyName) {
            prefix = candidate;
            break;
        }
    }
    if (!companyName) {
        return false;
    }
    info.CompanyName = *companyName;

    const std::pair<const char*, std::string TFileVersionInfo::*> fields[] = {
        {"FileDescription", &TFileVersionInfo::FileDescription},
        {"FileVersion", &TFileVersionInfo::FileVersion},
        {"InternalName", &TFileVersionInfo::InternalName},
        {"LegalCopyright", &TFileVersionInfo::LegalCopyright},
        {"LegalTrademarks", &TFileVersionInfo::LegalTrademarks},
        {"OriginalFilename", &TFileVersionInfo::OriginalFilename},
        {"ProductName", &TFileVersionInfo::ProductName},
        {"ProductVersion", &TFileVersionInfo::ProductVersion},
        {"Comments", &TFileVersionInfo::Comments},
    };
    for (const auto& [key, field] : fields) {
        if (std::optional<std::string> text = versionText(*buffer, prefix + key)) {
            info.*field = std::move(*text);
        }
    }
    return true;
}
