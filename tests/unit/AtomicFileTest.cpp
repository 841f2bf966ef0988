// AtomicFile's tests, through the two files written with it (IniFileTest.cpp and HeadersFileTest.cpp hold the rest).
#include "platform/AtomicFile.h"
#include "platform/HeadersFile.h"
#include "platform/IniFile.h"
#include "support/FileModes.h"
#include "support/OpenFiles.h"
#include "support/TempDir.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The two files the program keeps: each written and read the way the program does it.
struct SettingsFile
{
    const char* name;
    std::function<void(const std::filesystem::path&)> write;
    // Whether a read of a file that is no regular file reports it (the settings read as missing instead).
    bool readReportsRefusal;
    // The Settings entry checks its own result, expecting the default "dflt" back. The Headers
    // entry checks nothing and lets an exception reach the caller.
    std::function<void(const std::filesystem::path&)> read;
};

const SettingsFile kFiles[] = {
    {"Settings", [](const auto& path) { IniFile(path).WriteString("History", "URL", "http://a/"); }, false,
     [](const auto& path) { EXPECT_EQ(IniFile(path).ReadString("History", "URL", "dflt"), "dflt"); }},
    {"Headers",
     [](const auto& path) {
         WriteHeadersFile(path, {{"Cookie", "sid=secret"}});
     },
     true, [](const auto& path) { ReadHeadersFile(path); }},
};

// A missing file counts as not written, because value_or turns it into empty text. Either mark is
// enough, so one helper serves both kinds of file.
bool Written(const std::filesystem::path& file)
{
    const std::string content = ReadWholeFile(file).value_or("");
    return content.find("http://a/") != std::string::npos || content.find("sid=secret") != std::string::npos;
}

class SettingsFiles : public testing::TestWithParam<SettingsFile>
{
protected:
    // dir must be declared before path: members are initialised in order of declaration, and path
    // is built from dir. Nothing exists at path until a test makes it.
    TempDir dir;
    std::filesystem::path path = dir.file("pollinator.ini");
};

TEST_P(SettingsFiles, ANewFileIsPrivateUnderTheUsualUmask)
{
    // This umask clears only the write bits of group and others, so a file created with 0666 would
    // end up as 0644. Finding 0600 shows that the writer itself held back the read bits.
    const Umask umask(022);
    GetParam().write(path);
    EXPECT_EQ(ModeOf(path), 0600u) << std::oct << ModeOf(path);
    // Comparing the whole listing also catches a temporary file left behind.
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"pollinator.ini"});
}

TEST_P(SettingsFiles, AnExistingFileKeepsItsMode)
{
    ReplaceFileContents(path, "");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // With this umask a newly created file could have no more than 0600. Keeping 0644 therefore
    // takes an explicit step by the writer, not just a mode passed at creation.
    const Umask umask(077);
    GetParam().write(path);
    EXPECT_TRUE(Written(path));
    EXPECT_EQ(ModeOf(path), 0644u) << std::oct << ModeOf(path);
}

struct LinkShape
{
    const char* name;
    // Makes `path` lead to dotfiles/real; false when the real file is not made beforehand.
    std::function<void(const TempDir&, const std::filesystem::path&)> make;
    bool realExists;
};

// A relative link target is resolved from the folder that holds the link, not from the working
// directory, so "dotfiles/real" is found beside pollinator.ini.
const LinkShape kLinks[] = {
    {"Relative", [](const TempDir&, const auto& path) { std::filesystem::create_symlink("dotfiles/real", path); },
     true},
    {"Absolute",
     [](const TempDir& dir, const auto& path) { std::filesystem::create_symlink(dir.file("dotfiles") / "real", path); },
     true},
    {"Chain",
     [](const TempDir& dir, const auto& path) {
         // This link lies inside dotfiles, so plain "real" means dotfiles/real. The chain runs
         // from pollinator.ini to dotfiles/middle to dotfiles/real.
         std::filesystem::create_symlink("real", dir.file("dotfiles") / "middle");
         std::filesystem::create_symlink("dotfiles/middle", path);
     },
     true},
    {"Dangling", [](const TempDir&, const auto& path) { std::filesystem::create_symlink("dotfiles/real", path); },
     false},
};

class SettingsFileLinks : public testing::TestWithParam<std::tuple<SettingsFile, LinkShape>>
{ };

TEST_P(SettingsFileLinks, AreWrittenThroughToTheirTarget)
{
    const auto& [file, link] = GetParam();
    TempDir dir;
    const std::filesystem::path path = dir.file("pollinator.ini");
    const std::filesystem::path real = dir.file("dotfiles") / "real";
    // The folder is needed for the dangling link too: its target is missing, but the write has to
    // be able to create it there.
    std::filesystem::create_directory(dir.file("dotfiles"));
    if (link.realExists) {
        ReplaceFileContents(real, "");
        // 0640 differs both from the 0600 of a new file and from the 0644 that umask 022 makes of
        // 0666, so the check below can tell a kept mode from a fresh one.
        ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    }
    link.make(dir, path);

    const Umask umask(022);
    file.write(path);

    EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link stays a link";
    EXPECT_TRUE(Written(real));
    EXPECT_EQ(ModeOf(real), link.realExists ? 0640u : 0600u) << std::oct << ModeOf(real);
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"dotfiles", "pollinator.ini"}));
    const std::vector<std::string> dotfiles = NamesIn(dir.file("dotfiles"));
    EXPECT_EQ(std::count(dotfiles.begin(), dotfiles.end(), "real"), 1);
    // Two names are allowed because the Chain shape keeps its link "middle" here next to "real".
    EXPECT_LE(dotfiles.size(), 2u) << "no temporary file beside the target";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SettingsFileLinks,
                         testing::Combine(testing::ValuesIn(kFiles), testing::ValuesIn(kLinks)), [](const auto& info) {
                             // Joins both names, as in Settings_Chain. GoogleTest wants each name
                             // in a suite to be unique and made of letters, digits and
                             // underscores.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_P(SettingsFiles, ALoopOfLinksIsReportedWithTheFilesName)
{
    // The link's target is its own name, so following it never arrives at a file.
    std::filesystem::create_symlink("pollinator.ini", path);
    try {
        GetParam().write(path);
        FAIL() << "wrote through a loop";
    } catch (const PollinatorError& error) {
        // The message is converted from the ANSI code page to UTF-8 first, so that it can be
        // compared with the bytes of the path.
        EXPECT_NE(AnsiToUtf8(error.what()).find(path.string()), std::string::npos) << AnsiToUtf8(error.what());
    }
}

struct NonRegular
{
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

const NonRegular kNonRegular[] = {
    {"Fifo", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    {"Folder", [](const auto& path) { std::filesystem::create_directory(path); }},
    {"LinkToDevZero", [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }},
};

class SettingsFileNonRegular : public testing::TestWithParam<std::tuple<SettingsFile, NonRegular>>
{ };

// A FIFO would block the open and /dev/zero would read without end: both are refused at once.
TEST_P(SettingsFileNonRegular, IsRefusedWithTheFilesNameAndLeftAsItIs)
{
    const auto& [file, odd] = GetParam();
    TempDir dir;
    const std::filesystem::path path = dir.file("pollinator.ini");
    odd.make(path);
    // symlink_status does not follow links, so for LinkToDevZero this records the link itself, and
    // the check at the end would notice if a regular file had replaced it.
    const auto before = std::filesystem::symlink_status(path).type();

    if (file.readReportsRefusal) {
        try {
            file.read(path);
            // ADD_FAILURE lets the test go on, where FAIL would return and skip the write half.
            ADD_FAILURE() << "read a " << odd.name;
        } catch (const PollinatorError& error) {
            EXPECT_NE(AnsiToUtf8(error.what()).find(path.string()), std::string::npos) << AnsiToUtf8(error.what());
        }
    } else {
        file.read(path);
    }
    try {
        file.write(path);
        ADD_FAILURE() << "wrote a " << odd.name;
    } catch (const PollinatorError& error) {
        EXPECT_NE(AnsiToUtf8(error.what()).find(path.string()), std::string::npos) << AnsiToUtf8(error.what());
    }
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"pollinator.ini"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsFileNonRegular,
                         testing::Combine(testing::ValuesIn(kFiles), testing::ValuesIn(kNonRegular)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(Files, SettingsFiles, testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SavedHeaderList, AnEmptyTableDeletesTheLinksTargetAndKeepsTheLink)
{
    TempDir dir;
    const std::filesystem::path path = dir.file("Headers.dat");
    ReplaceFileContents(dir.file("real.dat"), "A=1\r\n");
    std::filesystem::create_symlink("real.dat", path);
    WriteHeadersFile(path, {});
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_FALSE(std::filesystem::exists(dir.file("real.dat")));
    // The link now dangles, and reading through it must give an empty table instead of an error.
    EXPECT_TRUE(ReadHeadersFile(path).empty());

    WriteHeadersFile(path, {{"B", "2"}});
    EXPECT_EQ(ReadWholeFile(dir.file("real.dat")).value_or(""), "B=2\r\n") << "the next save finds the link again";
}

TEST(SavedHeaderList, AnEmptyTableLeavesAFifoAlone)
{
    TempDir dir;
    const std::filesystem::path path = dir.file("Headers.dat");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Unlike a write with entries, which must throw on a FIFO, this call has to return normally:
    // an exception here would fail the test.
    WriteHeadersFile(path, {});
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::fifo);
}

} // namespace
