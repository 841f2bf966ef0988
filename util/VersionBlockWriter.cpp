/*
 * Builds a version block as a tree of VersionNode values and then serializes it depth first.
 * VersionInfoNode assembles the full tree from the fixed info and the string tables, and
 * WriteVersionBlock passes a tree to writeNode, which recurses into the children. All levels
 * append to one output string, whose size serves both to compute padding and to measure each
 * block's length.
 */
#include "util/VersionBlockWriter.h"

#include <stdexcept>

namespace {

void put16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void put32(std::string& out, uint32_t value)
{
    put16(out, static_cast<uint16_t>(value & 0xFFFF));
    put16(out, static_cast<uint16_t>(value >> 16));
}

void padTo4(std::string& out)
{
    // The outer remainder turns a padding of 4 into 0: size 6 gets two bytes, size 8 none.
    out.append((4 - out.size() % 4) % 4, '\0');
}

uint16_t valueLength(const VersionNode& node)
{
    // A text's length counts 16-bit units, the terminating zero included: "abc" from TextNode
    // holds 8 bytes and gives 4.
    const size_t length = node.type == kTextBlock ? node.value.size() / 2 : node.value.size();
    if (length > 0xFFFF) {
        throw std::length_error("version block value too long");
    }
    return static_cast<uint16_t>(length);
}

void writeNode(std::string& out, const VersionNode& node)
{
    const size_t start = out.size();
    // Holds the place of the length, which is known only once the children are written and is
    // filled in at the end.
    put16(out, 0);
    put16(out, valueLength(node));
    put16(out, node.type);
    for (char16_t c : node.key) {
        put16(out, static_cast<uint16_t>(c));
    }
    put16(out, 0);
    padTo4(out);
    out += node.value;
    for (const VersionNode& child : node.children) {
        // Padding goes before a child, so it counts toward the parent's length but not the
        // previous sibling's.
        padTo4(out);
        writeNode(out, child);
    }
    const size_t length = out.size() - start;
    if (length > 0xFFFF) {
        throw std::length_error("version block too long");
    }
    out[start] = static_cast<char>(length & 0xFF);
    out[start + 1] = static_cast<char>(length >> 8);
}

uint16_t hexLanguagePart(std::u16string_view hex)
{
    uint16_t value = 0;
    for (char16_t c : hex) {
        // Setting bit 0x20 folds upper case to lower, so 'A' and 'a' both give 10. The input must
        // be hexadecimal digits, as nothing is checked here.
        const int digit = c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
        value = static_cast<uint16_t>(value * 16 + digit);
    }
    return value;
}

} // namespace

VersionNode TextNode(std::u16string key, std::u16string_view text)
{
    VersionNode node{std::move(key), kTextBlock, {}, {}};
    for (char16_t c : text) {
        put16(node.value, static_cast<uint16_t>(c));
    }
    // Written for an empty text too, whose length is therefore 1 rather than 0.
    put16(node.value, 0);
    return node;
}

VersionNode GroupNode(std::u16string key, std::vector<VersionNode> children)
{
    return VersionNode{std::move(key), kTextBlock, {}, std::move(children)};
}

VS_FIXEDFILEINFO FixedInfoFor(uint16_t major, uint16_t minor, uint16_t release, uint16_t build)
{
    VS_FIXEDFILEINFO info{};
    info.dwSignature = kFixedFileInfoSignature;
    info.dwStrucVersion = 0x00010000;
    info.dwFileVersionMS = (uint32_t(major) << 16) | minor;
    info.dwFileVersionLS = (uint32_t(release) << 16) | build;
    info.dwProductVersionMS = info.dwFileVersionMS;
    info.dwProductVersionLS = info.dwFileVersionLS;
    info.dwFileFlagsMask = 0x3F;
    info.dwFileType = 1; // an application
    return info;
}

std::string FixedInfoBytes(const VS_FIXEDFILEINFO& info)
{
    std::string out;
    // The order of this list is the byte layout: 13 words, 52 bytes.
    for (uint32_t word : {info.dwSignature, info.dwStrucVersion, info.dwFileVersionMS, info.dwFileVersionLS,
                          info.dwProductVersionMS, info.dwProductVersionLS, info.dwFileFlagsMask, info.dwFileFlags,
                          info.dwFileOS, info.dwFileType, info.dwFileSubtype, info.dwFileDateMS, info.dwFileDateLS}) {
        put32(out, word);
    }
    return out;
}

VersionNode VersionInfoNode(const VS_FIXEDFILEINFO& info, const std::vector<VersionStringTable>& tables)
{
    std::vector<VersionNode> tableNodes;
    std::string translations;
    for (const VersionStringTable& table : tables) {
        std::vector<VersionNode> strings;
        for (const auto& [key, text] : table.strings) {
            strings.push_back(TextNode(key, text));
        }
        tableNodes.push_back(GroupNode(table.language, std::move(strings)));
        const std::u16string_view language(table.language);
        // Language first, then code page, each low byte first: "080403A8" becomes 04 08 A8 03. A
        // name shorter than four characters makes the second substr throw std::out_of_range.
        put16(translations, hexLanguagePart(language.substr(0, 4)));
        put16(translations, hexLanguagePart(language.substr(4, 4)));
    }
    VersionNode translation{u"Translation", kBinaryBlock, translations, {}};
    VersionNode root{u"VS_VERSION_INFO", kBinaryBlock, FixedInfoBytes(info), {}};
    root.children.push_back(GroupNode(u"StringFileInfo", std::move(tableNodes)));
    root.children.push_back(VersionNode{u"VarFileInfo", kTextBlock, {}, {std::move(translation)}});
    return root;
}

std::string WriteVersionBlock(const VersionNode& root)
{
    std::string out;
    // The root must start at offset 0 of the string, because padTo4 aligns to the string's start.
    writeNode(out, root);
    return out;
}
