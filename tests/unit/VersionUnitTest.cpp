// The version block's tests: VersionBlockTest.cpp, VersionInfoApiFuzzTest.cpp and this file (the version texts).
#include "platform/VersionUnit.h"
#include "platform/AppPaths.h"
#include "platform/VersionInfoApi.h"
#include "support/ElfImage.h"
#include "support/TempDir.h"
#include "support/VersionFile.h"
#include "util/AnsiCodePage.h"

#include <elf.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// CompanyName must stay first: TheBlockIsChosenByCompanyNameAlone drops it by starting at the
// second entry. The Chinese texts make a missing or wrong code page conversion show.
const VersionStrings kAllTen = {
    {u"CompanyName", u"Pollinator 开发组"},
    {u"FileDescription", u"描述"},
    {u"FileVersion", u"1.4.2.9"},
    {u"InternalName", u"inner"},
    {u"LegalCopyright", u"(C)"},
    {u"LegalTrademarks", u"TM"},
    {u"OriginalFilename", u"orig"},
    {u"ProductName", u"产品"},
    {u"ProductVersion", u"1.4"},
    {u"Comments", u"备注"},
};

// The program files of one test, each read as the running executable would be.
class VersionFiles : public testing::Test
{
protected:
    // The path set by appVersionOf outlives the test object, so it is cleared here; otherwise a
    // later test would look for a program in a folder that is gone.
    ~VersionFiles() override { SetRunningExecutablePath(std::nullopt); }

    // A second call with the same name writes to the same path, so a test that needs two files at
    // once must name them.
    std::string write(const std::string& block, const char* name = "program")
    {
        WriteVersionedExecutable(m_dir.file(name), block);
        return m_dir.file(name).string();
    }
    // The path has to be set before the version is asked for, and it stays set until the fixture's
    // destructor clears it.
    std::string appVersionOf(const std::string& file)
    {
        SetRunningExecutablePath(file);
        return GetAppVersion();
    }

    TempDir m_dir;
};

struct VersionCase
{
    const char* name;
    // Major, minor, release and build, in the order VersionBlockFor takes them.
    uint16_t parts[4];
    const char* shown;
};

class FileVersions : public VersionFiles, public testing::WithParamInterface<VersionCase>
{ };

TEST_P(FileVersions, ShowMajorMinorAndReleaseButNotTheBuild)
{
    const VersionCase& c = GetParam();
    const std::string file
        = write(VersionBlockFor(c.parts[0], c.parts[1], c.parts[2], c.parts[3], {{u"080403A8", kAllTen}}));
    EXPECT_EQ(appVersionOf(file), c.shown);
}

// Build0 and Build1 show that the build is left out whatever its value, and a release of 0 is
// still shown. Widest uses the largest 16-bit number in each part, which would come out wrong if a
// part were read as signed or cut. The names become part of the test names, so they must be unique
// and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, FileVersions,
                         testing::Values(VersionCase{"Build9", {1, 4, 2, 9}, "1.4.2"},
                                         VersionCase{"Build1", {3, 12, 0, 1}, "3.12.0"},
                                         VersionCase{"Build0", {2, 10, 3, 0}, "2.10.3"},
                                         VersionCase{"Widest", {65535, 65535, 65535, 65535}, "65535.65535.65535"}),
                         [](const testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

TEST_F(VersionFiles, AllTextsComeFromTheChineseBlockInTheAnsiCodePage)
{
    // The English table has a different company, so a text taken from it would fail the checks
    // below.
    const std::string file
        = write(VersionBlockFor(1, 4, 2, 9, {{u"080403A8", kAllTen}, {u"040904E4", {{u"CompanyName", u"Other"}}}}));
    TFileVersionInfo info;
    ASSERT_TRUE(ReadFileVersionInfo(file.c_str(), info));
    EXPECT_EQ(info.FixedInfo.dwSignature, kFixedFileInfoSignature);
    // Two parts share each 32-bit word, the first in the upper half: 1.4 is 1 << 16 | 4, and 2.9
    // in the next word is 2 << 16 | 9.
    EXPECT_EQ(info.FixedInfo.dwFileVersionMS, 0x00010004u);
    EXPECT_EQ(info.FixedInfo.dwFileVersionLS, 0x00020009u);
    // The expected text is converted too, because the fields hold the ANSI code page while the
    // literals here are UTF-8.
    EXPECT_EQ(info.CompanyName, Utf8ToAnsi("Pollinator 开发组"));
    EXPECT_EQ(info.FileDescription, Utf8ToAnsi("描述"));
    EXPECT_EQ(info.FileVersion, "1.4.2.9");
    EXPECT_EQ(info.InternalName, "inner");
    EXPECT_EQ(info.LegalCopyright, "(C)");
    EXPECT_EQ(info.LegalTrademarks, "TM");
    EXPECT_EQ(info.OriginalFilename, "orig");
    EXPECT_EQ(info.ProductName, Utf8ToAnsi("产品"));
    EXPECT_EQ(info.ProductVersion, "1.4");
    EXPECT_EQ(info.Comments, Utf8ToAnsi("备注"));
}

// With no Chinese table, the same keys are read from the English one, and its texts are converted
// in the same way.
TEST_F(VersionFiles, OnlyAnEnglishBlockGivesEveryText)
{
    const std::string file = write(VersionBlockFor(1, 0, 0, 0, {{u"040904E4", kAllTen}}));
    TFileVersionInfo info;
    ASSERT_TRUE(ReadFileVersionInfo(file.c_str(), info));
    EXPECT_EQ(info.CompanyName, Utf8ToAnsi("Pollinator 开发组"));
    EXPECT_EQ(info.FileDescription, Utf8ToAnsi("描述"));
    EXPECT_EQ(info.Comments, Utf8ToAnsi("备注"));
    EXPECT_EQ(info.OriginalFilename, "orig");
}

TEST_F(VersionFiles, TheBlockIsChosenByCompanyNameAlone)
{
    // The Chinese block has every key but CompanyName; the English one has CompanyName and one more.
    VersionStrings chinese(kAllTen.begin() + 1, kAllTen.end());
    // The Chinese FileDescription and FileVersion must not fill the gaps of the English table:
    // once a table is chosen, there is no fallback for single keys.
    const std::string file = write(VersionBlockFor(
        1, 0, 0, 0, {{u"080403A8", chinese}, {u"040904E4", {{u"CompanyName", u"English"}, {u"ProductName", u"EN"}}}}));
    TFileVersionInfo info;
    // Set beforehand to tell a field that is left alone from one that is emptied.
    info.Comments = "kept";
    ASSERT_TRUE(ReadFileVersionInfo(file.c_str(), info));
    EXPECT_EQ(info.CompanyName, "English");
    EXPECT_EQ(info.ProductName, "EN");
    EXPECT_EQ(info.FileDescription, "");
    EXPECT_EQ(info.FileVersion, "");
    EXPECT_EQ(info.Comments, "kept") << "a key not found leaves its field as it was";
}

TEST_F(VersionFiles, NeitherStringBlockGivesFalseWithTheFixedPartFilled)
{
    // The texts are complete but stand under a table that is neither of the two looked for, so
    // only the fixed part can be read.
    const std::string file = write(VersionBlockFor(2, 10, 3, 0, {{u"040704B0", kAllTen}}));
    TFileVersionInfo info;
    EXPECT_FALSE(ReadFileVersionInfo(file.c_str(), info));
    // 2.10 packed into one word: 2 << 16 | 10, where 10 is hexadecimal A.
    EXPECT_EQ(info.FixedInfo.dwFileVersionMS, 0x0002000Au);
    EXPECT_EQ(info.CompanyName, "");
    EXPECT_EQ(info.ProductName, "");
    EXPECT_EQ(appVersionOf(file), "2.10.3") << "the version comes from the fixed part alone";
}

TEST_F(VersionFiles, ARootValueTooShortForTheFixedPartIsNoFixedPart)
{
    VersionNode root = VersionInfoNode(FixedInfoFor(1, 4, 2, 9), {{u"080403A8", kAllTen}});
    // Only the root's value is shortened. The Chinese table keeps its CompanyName, so the failure
    // below must come from the missing fixed part and not from the texts.
    root.value.resize(8);
    const std::string file = write(WriteVersionBlock(root));
    TFileVersionInfo info;
    EXPECT_FALSE(ReadFileVersionInfo(file.c_str(), info));
    EXPECT_EQ(appVersionOf(file), "");
}

TEST_F(VersionFiles, TheQueryFunctionsWorkAsThePlatformsDo)
{
    const std::string file = write(VersionBlockFor(1, 4, 2, 9, {{u"080403A8", kAllTen}}));
    // Any value but 0 will do, so that the check below proves the call wrote to it.
    uint32_t handle = 7;
    const uint32_t size = GetFileVersionInfoSizeA(file.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    ASSERT_GT(size, 0u);
    // One byte less than the size just reported is the closest case that must still fail.
    std::vector<unsigned char> small(size - 1);
    EXPECT_FALSE(GetFileVersionInfoA(file.c_str(), 0, size - 1, small.data()))
        << "a block that does not fit is refused";

    std::vector<unsigned char> buffer(size);
    ASSERT_TRUE(GetFileVersionInfoA(file.c_str(), 0, size, buffer.data()));
    void* value = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(VerQueryValueA(buffer.data(), "\\VarFileInfo\\Translation", &value, &length));
    // Two 16-bit numbers, low byte first: language 0x0804 is 04 08 and code page 0x03A8 is A8 03.
    // This value is binary and not a text, so its length is passed on rather than searched for.
    EXPECT_EQ(std::string(static_cast<char*>(value), length), std::string("\x04\x08\xA8\x03", 4));
    ASSERT_TRUE(VerQueryValueA(buffer.data(), "\\StringFileInfo\\080403A8\\ProductName", &value, &length));
    // Built without a length, so this also checks that the text ends with a zero byte.
    EXPECT_EQ(std::string(static_cast<char*>(value)), Utf8ToAnsi("产品"));
    // The length of a text counts bytes in the ANSI code page, with the terminating zero included.
    EXPECT_EQ(length, Utf8ToAnsi("产品").size() + 1);
    EXPECT_FALSE(VerQueryValueA(buffer.data(), "\\StringFileInfo\\080403A8\\Nothing", &value, &length));
}

TEST_F(VersionFiles, ThirtyTwoBitAndBigEndianFilesAreReadToo)
{
    // Built once for all three files: the bytes of the block stay the same whatever byte order the
    // ELF file around it has.
    const std::string block = VersionBlockFor(3, 12, 0, 1, {{u"080403A8", kAllTen}});
    for (const ElfImage::Options options :
         {ElfImage::Options{false, false}, ElfImage::Options{false, true}, ElfImage::Options{true, true}}) {
        // Each pass overwrites the same file, so the failure text prints both flags to tell which
        // layout went wrong.
        ElfImage(ElfImage::Sections{{".text", "code"}, {kVersionSectionName, block}}, options)
            .writeTo(m_dir.file("other"));
        EXPECT_EQ(appVersionOf(m_dir.file("other").string()), "3.12.0") << options.is64 << options.bigEndian;
    }
}

TEST_F(VersionFiles, TheProgramReadsItsOwnBlock)
{
    // Without a path set, the running program is this test executable, which therefore has to
    // carry a version block of its own.
    SetRunningExecutablePath(std::nullopt);
    EXPECT_EQ(GetAppVersion(), POLLINATOR_VERSION);
    TFileVersionInfo info;
    // Kept in a variable so that the pointer from c_str() stays valid through the call below.
    const std::string self = RunningExecutablePath().string();
    ASSERT_TRUE(ReadFileVersionInfo(self.c_str(), info));
    EXPECT_EQ(info.CompanyName, Utf8ToAnsi("Pollinator 开发组"));
    // Searching backwards from position 0 can only match at the start. The dot after the version
    // keeps 1.4.2 from matching a text such as 1.4.21.0.
    EXPECT_EQ(info.FileVersion.rfind(POLLINATOR_VERSION ".", 0), 0u) << info.FileVersion;
    EXPECT_EQ(info.ProductName, "Pollinator");
}

struct FileDamage
{
    const char* name;
    // Writes the damaged file at the path given; an image of a valid file is at hand.
    std::function<void(const std::filesystem::path&, ElfImage&)> make;
};

class DamagedFiles : public VersionFiles, public testing::WithParamInterface<FileDamage>
{ };

TEST_P(DamagedFiles, HaveNoVersion)
{
    // ELF reserves section 0, so the code is section 1 and the version block section 2, the index
    // the damages below use.
    ElfImage image(ElfImage::Sections{{".text", "code"},
                                      {kVersionSectionName, VersionBlockFor(1, 4, 2, 9, {{u"080403A8", kAllTen}})}});
    const std::filesystem::path file = m_dir.file("damaged");
    // The damage decides what is written, if anything: Missing leaves no file at all. For
    // NamedPipe, a plain blocking open would wait for a writer that never comes, so the test also
    // shows that the reader does not hang.
    GetParam().make(file, image);
    uint32_t handle = 0;
    EXPECT_EQ(GetFileVersionInfoSizeA(file.c_str(), &handle), 0u);
    // Far more room than this block needs, so the refusal comes from the file and not from the
    // buffer.
    std::vector<unsigned char> buffer(4096);
    EXPECT_FALSE(GetFileVersionInfoA(file.c_str(), 0, buffer.size(), buffer.data()));
    TFileVersionInfo info;
    EXPECT_FALSE(ReadFileVersionInfo(file.c_str(), info));
    EXPECT_EQ(appVersionOf(file.string()), "");
}

// Changes one field in memory and then writes the whole image. The width must match the field: 2
// for the counts and indexes of the ELF header, 4 for a section's name and type, and offsetWidth()
// for offsets and sizes, which differ between 32-bit and 64-bit files.
void Patch(const std::filesystem::path& file, ElfImage& image, size_t at, uint64_t value, size_t width)
{
    image.put(at, value, width);
    image.writeTo(file);
}

// Each case breaks one step on the way to the block: opening the file, the ELF header, the section
// headers, the names, the section's place and the block's own length. In TooManySectionHeaders,
// 0xFEFF is the highest number below the range ELF reserves from 0xFF00, so it is an ordinary
// count that the file is too short for. SHT_NOBITS marks a section that takes no space in the
// file.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFiles,
    testing::Values(
        FileDamage{"Missing", [](const std::filesystem::path&, ElfImage&) {}},
        FileDamage{"Empty", [](const std::filesystem::path& f, ElfImage&) { WriteBytes(f, ""); }},
        FileDamage{"NotElf", [](const std::filesystem::path& f, ElfImage&) { WriteBytes(f, "#!/bin/sh\necho hi\n"); }},
        FileDamage{"Folder", [](const std::filesystem::path& f, ElfImage&) { std::filesystem::create_directory(f); }},
        FileDamage{"NamedPipe",
                   [](const std::filesystem::path& f, ElfImage&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        FileDamage{"ElfWithoutTheSection",
                   [](const std::filesystem::path& f, ElfImage&) {
                       ElfImage(ElfImage::Sections{{".text", "code"}}).writeTo(f);
                   }},
        FileDamage{"CutInTheSection",
                   [](const std::filesystem::path& f, ElfImage& i) {
                       // Keeps the first 40 bytes of the block, so its root length is there but
                       // its end is not.
                       WriteBytes(f, i.bytes.substr(0, i.sectionData(2) + 40));
                   }},
        FileDamage{"SectionPastTheEnd",
                   [](const std::filesystem::path& f, ElfImage& i) {
                       // The section now starts 8 bytes before the end of the file. Its offset is
                       // still valid, and only offset and size together run past the end.
                       Patch(f, i, i.sectionOffsetField(2), i.bytes.size() - 8, i.offsetWidth());
                   }},
        FileDamage{"SectionSizePastTheEnd",
                   [](const std::filesystem::path& f, ElfImage& i) {
                       // 2 GiB, a value that still fits the 4-byte size field of a 32-bit file.
                       Patch(f, i, i.sectionSizeField(2), uint64_t(1) << 31, i.offsetWidth());
                   }},
        FileDamage{"SectionTooSmallForTheBlock",
                   [](const std::filesystem::path& f, ElfImage& i) {
                       // The section lies well inside the file, but its 16 bytes are fewer than
                       // the root length at its start asks for.
                       Patch(f, i, i.sectionSizeField(2), 16, i.offsetWidth());
                   }},
        FileDamage{
            "SectionWithoutData",
            [](const std::filesystem::path& f, ElfImage& i) { Patch(f, i, i.sectionTypeField(2), SHT_NOBITS, 4); }},
        FileDamage{"SectionHeadersPastTheEnd",
                   [](const std::filesystem::path& f, ElfImage& i) {
                       Patch(f, i, i.shoffField(), 1u << 30, i.offsetWidth());
                   }},
        FileDamage{"TooManySectionHeaders",
                   [](const std::filesystem::path& f, ElfImage& i) { Patch(f, i, i.shnumField(), 0xFEFF, 2); }},
        FileDamage{"NamesIndexOutOfRange",
                   [](const std::filesystem::path& f, ElfImage& i) { Patch(f, i, i.shstrndxField(), 40, 2); }},
        FileDamage{
            "NameOffsetPastTheNames",
            [](const std::filesystem::path& f, ElfImage& i) { Patch(f, i, i.sectionNameField(2), 0x7FFFFFFF, 4); }},
        FileDamage{"RootLengthPastTheSection",
                   [](const std::filesystem::path& f, ElfImage& i) {
                       // The block opens with its 16-bit length. Setting both bytes makes it
                       // 65535, more than the section holds, while the ELF structure stays intact.
                       i.bytes[i.sectionData(2)] = '\xFF';
                       i.bytes[i.sectionData(2) + 1] = '\xFF';
                       i.writeTo(f);
                   }}),
    [](const testing::TestParamInfo<FileDamage>& info) { return std::string(info.param.name); });

} // namespace
