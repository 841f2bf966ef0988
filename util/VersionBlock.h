#pragma once

#include <cstddef>
#include <cstdint>

// The version-information block as the Windows version functions read it: a tree of blocks, each
// its length, its value's length, its type, a zero-terminated UTF-16 key, padding to 4 bytes, the
// value, padding, and its children; all numbers little-endian. The program carries its own block in
// a section of its executable.

constexpr char kVersionSectionName[] = ".pollinator_version";

constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// The fixed part of the block, the root's value.
struct VS_FIXEDFILEINFO
{
    uint32_t dwSignature;
    uint32_t dwStrucVersion;
    uint32_t dwFileVersionMS;
    uint32_t dwFileVersionLS;
    uint32_t dwProductVersionMS;
    uint32_t dwProductVersionLS;
    uint32_t dwFileFlagsMask;
    uint32_t dwFileFlags;
    uint32_t dwFileOS;
    uint32_t dwFileType;
    uint32_t dwFileSubtype;
    uint32_t dwFileDateMS;
    uint32_t dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "thirteen 32-bit words");

// A block's type: its value is bytes (the length counts bytes), or a text (the length counts UTF-16
// characters, the terminating zero included).
constexpr uint16_t kBinaryBlock = 0;
constexpr uint16_t kTextBlock = 1;

// Length, value length and type: the fixed head of every block.
constexpr size_t kBlockHeadBytes = 6;
