// The version block's tests: this file, VersionInfoApiFuzzTest.cpp (random files) and VersionUnitTest.cpp.
#include "util/VersionBlockReader.h"
#include "util/VersionBlockWriter.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

const std::vector<VersionStringTable> kTables = {
    {u"080403A8", {{u"CompanyName", u"开发组"}, {u"FileVersion", u"1.4.2.9"}}},
    {u"040904E4", {{u"CompanyName", u"Team"}}},
};

std::string ValidBlock()
{
    return WriteVersionBlock(VersionInfoNode(FixedInfoFor(1, 4, 2, 9), kTables));
}

// Reads the low byte first. The casts to unsigned char stop bytes from 0x80 up from being
// sign-extended: A8 03 gives 0x03A8, where a signed A8 would give 0xFFA8.
uint16_t Read16(const std::string& block, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(block.at(at))
                                 | static_cast<unsigned char>(block.at(at + 1)) << 8);
}

void Write16(std::string& block, size_t at, uint16_t value)
{
    block.at(at) = static_cast<char>(value & 0xFF);
    block.at(at + 1) = static_cast<char>(value >> 8);
}

// Where the block with this key (the first one) starts.
size_t NodeStart(const std::string& block, std::u16string_view key)
{
    std::string pattern;
    for (char16_t c : key) {
        pattern.push_back(static_cast<char>(c & 0xFF));
        pattern.push_back(static_cast<char>(c >> 8));
    }
    // The terminating zero is part of the pattern, so a longer key that merely starts with the
    // wanted text does not match.
    pattern.append(2, '\0');
    const size_t found = block.find(pattern);
    EXPECT_NE(found, std::string::npos);
    // The key follows directly on the fixed head, so stepping back over the head gives the start
    // of the block.
    return found - kBlockHeadBytes;
}

std::u16string TextAt(const std::string& block, const VersionValue& value)
{
    std::u16string text;
    for (size_t i = 0; i < value.size; i += 2) {
        text.push_back(static_cast<char16_t>(Read16(block, value.offset + i)));
    }
    return text;
}

// Gives nothing both for a path that is not found and for a value that is not text, so a failed
// lookup does not tell the two apart.
std::optional<std::u16string> Lookup(const std::string& block, std::u16string_view path)
{
    const std::optional<VersionValue> value = FindVersionValue(block, path);
    if (!value || !value->text) {
        return std::nullopt;
    }
    return TextAt(block, *value);
}

TEST(VersionBlock, WrittenBlocksAreReadBackByTheirFullPaths)
{
    const std::string block = ValidBlock();
    // The first 16 bits of a block hold its length in bytes, and the root block spans everything
    // written.
    EXPECT_EQ(Read16(block, 0), block.size());

    const std::optional<VersionValue> root = FindVersionValue(block, u"\\");
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->text);
    EXPECT_EQ(root->size, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(root->offset % 4, 0u);
    EXPECT_EQ(block.substr(root->offset, root->size), FixedInfoBytes(FixedInfoFor(1, 4, 2, 9)));

    EXPECT_EQ(Lookup(block, u"\\StringFileInfo\\080403A8\\CompanyName"), u"开发组");
    EXPECT_EQ(Lookup(block, u"\\StringFileInfo\\080403A8\\FileVersion"), u"1.4.2.9");
    EXPECT_EQ(Lookup(block, u"\\StringFileInfo\\040904E4\\CompanyName"), u"Team");
    EXPECT_EQ(Lookup(block, u"\\stringfileinfo\\080403a8\\COMPANYNAME"), u"开发组") << "keys fold A to Z";
    // FileVersion stands only in the 080403A8 table, and a lookup must not fall back to a table
    // other than the one in its path.
    EXPECT_FALSE(Lookup(block, u"\\StringFileInfo\\040904E4\\FileVersion"));
    EXPECT_FALSE(Lookup(block, u"\\StringFileInfo\\080403A8\\CompanyName\\More"));
    EXPECT_FALSE(Lookup(block, u"\\StringFileInfo\\CompanyName"));

    const std::optional<VersionValue> translation = FindVersionValue(block, u"\\VarFileInfo\\Translation");
    ASSERT_TRUE(translation);
    // Each string table adds one pair of 16-bit numbers, the two halves of its key: 080403A8
    // becomes 0x0804 and 0x03A8, stored low byte first as 04 08 A8 03.
    EXPECT_EQ(block.substr(translation->offset, translation->size), std::string("\x04\x08\xA8\x03\x09\x04\xE4\x04", 8));
}

// One way to damage a valid block, with what the reader must still find afterwards. Damage below
// the root must leave the root value readable.
struct Damage
{
    const char* name;
    std::function<void(std::string&)> apply;
    bool rootFound;
    bool companyFound;
};

class DamagedBlocks : public testing::TestWithParam<Damage>
{ };

TEST_P(DamagedBlocks, GiveNotFoundInsteadOfReadingOutside)
{
    std::string block = ValidBlock();
    GetParam().apply(block);
    // An exact-size copy, so that a read past the end is caught by the sanitizer.
    const std::vector<char> exact(block.begin(), block.end());
    const std::string_view view(exact.data(), exact.size());
    const std::optional<VersionValue> root = FindVersionValue(view, u"\\");
    const std::optional<VersionValue> company = FindVersionValue(view, u"\\StringFileInfo\\080403A8\\CompanyName");
    EXPECT_EQ(root.has_value(), GetParam().rootFound);
    EXPECT_EQ(company.has_value(), GetParam().companyFound);
    for (const auto& value : {root, company}) {
        if (value) {
            EXPECT_LE(value->offset + value->size, view.size());
        }
    }
}

// The child cases guard the walk over the blocks inside a parent. A child starts further in than
// its parent, so with the same length it must end outside; with length zero it would give the walk
// no step forward.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedBlocks,
    testing::Values(Damage{"Empty", [](std::string& b) { b.clear(); }, false, false},
                    Damage{"HeadOnly", [](std::string& b) { b.resize(4); }, false, false},
                    Damage{"Truncated", [](std::string& b) { b.resize(b.size() / 2); }, false, false},
                    Damage{"RootLengthPastTheEnd",
                           [](std::string& b) { Write16(b, 0, static_cast<uint16_t>(b.size() + 4)); }, false, false},
                    Damage{"RootLengthBelowItsHead", [](std::string& b) { Write16(b, 0, 4); }, false, false},
                    Damage{"RootValueLengthPastTheEnd", [](std::string& b) { Write16(b, 2, 0xFFFF); }, false, false},
                    Damage{"RootKeyWithoutTerminator",
                           [](std::string& b) {
                               // The root key has 15 characters of two bytes. Stated length and
                               // buffer both end at 6 + 30 = 36, exactly where the terminating
                               // zero would begin, so the length fits the buffer and only the key
                               // is unfinished.
                               const size_t keyEnd = kBlockHeadBytes + 2 * 15;
                               Write16(b, 0, static_cast<uint16_t>(keyEnd));
                               b.resize(keyEnd);
                           },
                           false, false},
                    Damage{"ChildLengthPastItsParent",
                           [](std::string& b) { Write16(b, NodeStart(b, u"StringFileInfo"), 0xFFF0); }, true, false},
                    Damage{"ChildAsLongAsItsParent",
                           [](std::string& b) { Write16(b, NodeStart(b, u"StringFileInfo"), Read16(b, 0)); }, true,
                           false},
                    Damage{"ChildOfLengthZero", [](std::string& b) { Write16(b, NodeStart(b, u"StringFileInfo"), 0); },
                           true, false},
                    Damage{"OddKeyLengthCutsTheTerminator",
                           [](std::string& b) {
                               // CompanyName takes 22 bytes, so a length of 6 + 22 + 1 = 29 ends
                               // the block after the first byte of the two-byte zero.
                               const size_t at = NodeStart(b, u"CompanyName");
                               Write16(b, at, static_cast<uint16_t>(kBlockHeadBytes + 2 * 11 + 1));
                           },
                           true, false},
                    Damage{"TextLengthPastItsBlock",
                           [](std::string& b) { Write16(b, NodeStart(b, u"CompanyName") + 2, 0x7FFF); }, true, false},
                    Damage{"TextWithoutTerminator",
                           [](std::string& b) {
                               const size_t at = NodeStart(b, u"CompanyName");
                               const size_t value = at + 32; // head, key and its zero, padded to 4 bytes
                               // The three characters fill bytes 0 to 5 of the value, which makes
                               // byte 6 the terminating zero. Without it the text is still found,
                               // because the stated value length bounds it.
                               Write16(b, value + 6, u'!');
                           },
                           true, true}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(VersionBlock, ATextWithoutTerminatorEndsWithItsValue)
{
    std::string block = ValidBlock();
    const size_t at = NodeStart(block, u"CompanyName");
    Write16(block, at + 32 + 6, u'!'); // the terminator of "开发组"

    EXPECT_EQ(Lookup(block, u"\\StringFileInfo\\080403A8\\CompanyName"), u"开发组!");
}

TEST(VersionBlock, TooLongBlocksAreRefusedByTheWriter)
{
    // 40000 UTF-16 units take 80000 bytes, more than the 65535 that a 16-bit length can state.
    const std::u16string longText(40000, u'x');
    EXPECT_THROW(
        WriteVersionBlock(VersionInfoNode(FixedInfoFor(1, 0, 0, 0), {{u"080403A8", {{u"Comments", longText}}}})),
        std::length_error);
}

} // namespace
