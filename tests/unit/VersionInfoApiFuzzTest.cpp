// The version block's tests: VersionBlockTest.cpp, this file (random inputs) and VersionUnitTest.cpp.
#include "platform/ByteSource.h"
#include "platform/ElfSection.h"
#include "platform/VersionInfoApi.h"
#include "support/ElfImage.h"
#include "support/VersionFile.h"
#include "util/VersionBlockReader.h"

#include <gtest/gtest.h>
#include <random>

// Random inputs for the version reader, in the spirit of a fuzzer but bounded in count and seeded,
// so that the sanitizer run sees the same cases every time.
namespace {

// Each test makes this many inputs in all; the section search splits them evenly between its two
// file layouts.
constexpr int kRounds = 6000;

// The first path asks for the root's value, the next two name strings that ValidBlock writes, and
// the last goes five levels down to names no valid block has.
const std::u16string_view kPaths[]
    = {u"\\", u"\\StringFileInfo\\080403A8\\CompanyName", u"\\StringFileInfo\\040904E4\\ProductName",
       u"\\VarFileInfo\\Translation", u"\\A\\B\\C\\D\\E"};

// Two string tables, one with text outside ASCII, give a change many nested lengths and names to
// hit.
std::string ValidBlock()
{
    return VersionBlockFor(1, 4, 2, 9,
                           {{u"080403A8", {{u"CompanyName", u"开发组"}, {u"FileVersion", u"1.4.2.9"}}},
                            {u"040904E4", {{u"CompanyName", u"Team"}, {u"ProductName", u"P"}}}});
}

// One of: random bytes; a few random bytes changed; a 16-bit field set to an edge value; a cut.
std::string Mutated(const std::string& valid, std::mt19937& random)
{
    // Both ends of the range are included, so the four kinds are equally likely.
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes = valid;
    switch (kind(random)) {
    case 0: {
        // The length owes nothing to the valid input and may be 0, so the readers also meet an
        // empty block.
        bytes.resize(std::uniform_int_distribution<size_t>(0, 600)(random));
        for (char& c : bytes) {
            c = static_cast<char>(byte(random));
        }
        break;
    }
    case 1: {
        const int changes = std::uniform_int_distribution<int>(1, 8)(random);
        for (int i = 0; i < changes; ++i) {
            // Needs a non-empty input, as size() - 1 would wrap at 0. One position can be drawn
            // twice, so fewer bytes may change than were drawn.
            bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random)] = static_cast<char>(byte(random));
        }
        break;
    }
    case 2: {
        const uint16_t edges[] = {0, 1, 5, 6, 7, 0x7FFF, 0xFFFF, static_cast<uint16_t>(bytes.size())};
        // An even offset with room for two bytes: for a size of 601 the largest is 2 * (300 - 1) =
        // 598, so at + 1 stays inside.
        const size_t at = 2 * std::uniform_int_distribution<size_t>(0, bytes.size() / 2 - 1)(random);
        const uint16_t value = edges[std::uniform_int_distribution<size_t>(0, std::size(edges) - 1)(random)];
        // Low byte first, as the block stores its numbers: 0x7FFF becomes FF 7F.
        bytes[at] = static_cast<char>(value & 0xFF);
        bytes[at + 1] = static_cast<char>(value >> 8);
        break;
    }
    default:
        bytes.resize(std::uniform_int_distribution<size_t>(0, bytes.size())(random));
        break;
    }
    return bytes;
}

TEST(VersionParserFuzz, BlockLookupsStayInsideTheBlock)
{
    std::mt19937 random(13);
    const std::string valid = ValidBlock();
    for (int round = 0; round < kRounds; ++round) {
        const std::string bytes = Mutated(valid, random);
        // A heap copy of exactly this size lets the sanitizer catch a read one byte past the end,
        // which a std::string's terminator or spare room would hide.
        const std::vector<char> exact(bytes.begin(), bytes.end());
        const std::string_view view(exact.data(), exact.size());
        for (std::u16string_view path : kPaths) {
            if (const std::optional<VersionValue> value = FindVersionValue(view, path)) {
                // The offset is checked first, because the subtraction below would wrap if it were
                // past the end.
                ASSERT_LE(value->offset, view.size());
                ASSERT_LE(value->size, view.size() - value->offset);
            }
        }
    }
}

// The query function trusts the buffer to be as large as the block's own length asks for, which
// GetFileVersionInfoA makes sure of; its texts are written behind the block.
TEST(VersionParserFuzz, QueriesWriteTheirTextsOnlyIntoTheBuffer)
{
    std::mt19937 random(61);
    const std::string valid = ValidBlock();
    for (int round = 0; round < kRounds; ++round) {
        std::string bytes = Mutated(valid, random);
        if (bytes.size() < 2) {
            continue;
        }
        // The casts keep a byte such as 0xFF from turning negative before the shift. Bytes 34 02
        // give 0x0234, or 564.
        const size_t length = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
        // The input is cut or padded with zeros to the length it claims, so the block fills what
        // the query function expects.
        bytes.resize(std::max<size_t>(length, 2));
        // For a length of 564 this is 1694 bytes: the block and twice its size behind it. The 2
        // extra bytes keep the copy below in bounds when the length is 0 or 1, as bytes then still
        // holds two.
        std::vector<unsigned char> buffer(3 * length + 2, 0);
        std::copy(bytes.begin(), bytes.end(), buffer.begin());
        for (const char* path :
             {"\\", "\\StringFileInfo\\080403A8\\CompanyName", "\\StringFileInfo\\040904E4\\ProductName"}) {
            void* value = nullptr;
            uint32_t size = 0;
            if (VerQueryValueA(buffer.data(), path, &value, &size)) {
                const auto* start = static_cast<unsigned char*>(value);
                ASSERT_GE(start, buffer.data());
                ASSERT_LE(start + size, buffer.data() + buffer.size());
            }
        }
    }
}

TEST(VersionParserFuzz, SectionSearchStaysInsideTheFile)
{
    std::mt19937 random(7);
    // The two option sets differ in both flags, so each value of either flag is covered.
    for (const ElfImage::Options options : {ElfImage::Options{true, false}, ElfImage::Options{false, true}}) {
        const ElfImage image(ElfImage::Sections{{".text", "code"}, {".pollinator_version", ValidBlock()}}, options);
        for (int round = 0; round < kRounds / 2; ++round) {
            // The change falls anywhere in the image, so it can hit the ELF headers and the name
            // table as well as the version block.
            const std::string bytes = Mutated(image.bytes, random);
            const std::vector<char> exact(bytes.begin(), bytes.end());
            const MemoryByteSource file(std::string_view(exact.data(), exact.size()));
            if (const std::optional<ElfSectionPlace> place = FindElfSection(file, ".pollinator_version")) {
                ASSERT_LE(place->offset, bytes.size());
                ASSERT_LE(place->size, bytes.size() - place->offset);
            }
        }
    }
}

} // namespace
