/*
 * Looks up one value in a serialized version block by descending through nested blocks along a
 * path of keys, without building a tree or copying bytes. FindVersionValue parses the root at
 * offset 0, then has findChild scan the children for each path part. A Node holds only offsets
 * into the caller's view, and each child is parsed against its parent's end, so a child's length
 * cannot reach past its parent.
 */
#include "util/VersionBlockReader.h"

#include "util/VersionBlock.h"

#include <algorithm>
#include <cstdint>

namespace {

struct Node
{
    size_t end = 0;
    size_t keyStart = 0;
    size_t keyChars = 0;
    VersionValue value;
    size_t childStart = 0;
};

uint16_t read16(std::string_view block, size_t at)
{
    // Little-endian. The unsigned casts keep a byte such as 0x80 from sign-extending into the
    // other half. The caller ensures that at + 1 is in range.
    return static_cast<uint16_t>(static_cast<unsigned char>(block[at])
                                 | static_cast<unsigned char>(block[at + 1]) << 8);
}

size_t alignTo4(size_t at)
{
    return (at + 3) & ~size_t(3);
}

char16_t foldAZ(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// The text of a text value ends at its first zero, or with the value when a damaged one has none.
size_t textBytes(std::string_view block, size_t start, size_t size)
{
    size_t bytes = 0;
    while (bytes + 2 <= size && read16(block, start + bytes) != 0) {
        bytes += 2;
    }
    return bytes;
}

// The block starting at `start`, which must lie wholly before `limit` (the end of its parent).
std::optional<Node> parseNode(std::string_view block, size_t start, size_t limit)
{
    // The order matters: limit - start is unsigned and would wrap if start were past limit.
    if (start > limit || limit - start < kBlockHeadBytes) {
        return std::nullopt;
    }
    const size_t length = read16(block, start);
    if (length < kBlockHeadBytes || length > limit - start) {
        return std::nullopt;
    }
    Node node;
    node.end = start + length;
    const uint16_t valueLength = read16(block, start + 2);
    const uint16_t type = read16(block, start + 4);

    node.keyStart = start + kBlockHeadBytes;
    size_t at = node.keyStart;
    while (at + 2 <= node.end && read16(block, at) != 0) {
        at += 2;
    }
    if (at + 2 > node.end) {
        return std::nullopt; // no terminator
    }
    node.keyChars = (at - node.keyStart) / 2;

    node.value.offset = alignTo4(at + 2);
    node.value.text = type == kTextBlock;
    const size_t valueBytes = node.value.text ? size_t(valueLength) * 2 : valueLength;
    // Padding may carry the offset past the end of a block with no value (end 38, offset 40), so
    // the range is checked only when there are value bytes.
    if (valueBytes > 0 && (node.value.offset > node.end || valueBytes > node.end - node.value.offset)) {
        return std::nullopt;
    }
    node.value.size = node.value.text ? textBytes(block, node.value.offset, valueBytes) : valueBytes;
    // Children follow the declared value length, not the first zero that textBytes stops at.
    node.childStart = alignTo4(node.value.offset + valueBytes);
    return node;
}

bool keyIs(std::string_view block, const Node& node, std::u16string_view key)
{
    if (node.keyChars != key.size()) {
        return false;
    }
    for (size_t i = 0; i < key.size(); ++i) {
        if (foldAZ(read16(block, node.keyStart + 2 * i)) != foldAZ(key[i])) {
            return false;
        }
    }
    return true;
}

std::optional<Node> findChild(std::string_view block, const Node& parent, std::u16string_view key)
{
    // Each child is at least a head long and siblings only move forward: the walk ends.
    for (size_t at = parent.childStart; at < parent.end;) {
        // A damaged child ends the search, since the next sibling's position depends on its
        // length.
        const std::optional<Node> child = parseNode(block, at, parent.end);
        if (!child) {
            return std::nullopt;
        }
        if (keyIs(block, *child, key)) {
            return child;
        }
        at = alignTo4(child->end);
    }
    return std::nullopt;
}

} // namespace

std::optional<VersionValue> FindVersionValue(std::string_view block, std::u16string_view path)
{
    std::optional<Node> node = parseNode(block, 0, block.size());
    size_t at = 0;
    while (node && at < path.size()) {
        const size_t next = std::min(path.find(u'\\', at), path.size());
        // Empty parts are skipped, so a leading or doubled separator has no effect.
        if (next > at) {
            node = findChild(block, *node, path.substr(at, next - at));
        }
        at = next + 1;
    }
    if (!node) {
        return std::nullopt;
    }
    return node->value;
}
