#include "platform/AppPaths.h"

#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

struct NameCase
{
    const char* executable;
    const char* settingsFile;
};

class SettingsFileName : public testing::TestWithParam<NameCase>
{ };

TEST_P(SettingsFileName, ReplacesATrailingExeOrAppendsIni)
{
    EXPECT_EQ(SettingsFileNameFor(GetParam().executable).string(), GetParam().settingsFile);
}

// Only a final lower-case ".exe" is replaced. "/opt/exe" has no dot, "a.exe.bak" has it in the
// middle and "A.EXE" differs in case, so all three get ".ini" appended; the dot in the folder
// "v1.2" does not count as an extension.
INSTANTIATE_TEST_SUITE_P(Executables, SettingsFileName,
                         testing::Values(NameCase{"build/pollinator", "build/pollinator.ini"},
                                         NameCase{"/opt/tools/tester.exe", "/opt/tools/tester.ini"},
                                         NameCase{"/opt/exe", "/opt/exe.ini"},
                                         NameCase{"/opt/a.exe.bak", "/opt/a.exe.bak.ini"},
                                         NameCase{"/opt/A.EXE", "/opt/A.EXE.ini"},
                                         NameCase{"/opt/v1.2/pollinator", "/opt/v1.2/pollinator.ini"}));

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    // A null value removes the variable for the scope instead of setting it.
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            // Copied before the change below, because setenv may invalidate the pointer getenv
            // gave.
            m_old = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* m_name;
    // Empty means the variable was not set, which differs from set to an empty string: the
    // destructor then removes it.
    std::optional<std::string> m_old;
};

TEST(AppPaths, FilesLiveBesideAWritableExecutable)
{
    TempDir dir;
    const AppPaths paths = AppPathsFor(dir.file("pollinator"), dir.file("config"));
    EXPECT_EQ(paths.settingsFile, dir.file("pollinator.ini"));
    EXPECT_EQ(paths.headersFile, dir.file("Headers.dat"));
    // The config folder must not be created when it is not needed.
    EXPECT_FALSE(std::filesystem::exists(dir.file("config")));
}

TEST(AppPaths, AnUnwritableProgramFolderMovesBothFilesToTheConfigFolder)
{
    TempDir dir;
    // A folder that does not exist cannot be written, whoever runs the test.
    const std::filesystem::path config = dir.path() / "home" / ".config" / "pollinator";
    const AppPaths paths = AppPathsFor("/nonexistent-pollinator-folder/bin/tester.exe", config);
    EXPECT_EQ(paths.settingsFile, config / "tester.ini");
    EXPECT_EQ(paths.headersFile, config / "Headers.dat");
    // The call itself has to create the folder, missing parents included.
    EXPECT_TRUE(std::filesystem::is_directory(config));
}

TEST(AppPaths, AProgramInstalledUnderUsrKeepsItsFilesInTheConfigFolderWhoeverRunsIt)
{
    TempDir dir;
    const std::filesystem::path config = dir.path() / "config" / "pollinator";
    // Root could write to these folders, so a test for writing alone would depend on the user. The
    // third path reaches /usr only once its ".." is resolved.
    for (const char* executable : {"/usr/bin/pollinator", "/usr/local/bin/pollinator", "/usr/../usr/bin/pollinator"}) {
        const AppPaths paths = AppPathsFor(executable, config);
        EXPECT_EQ(paths.settingsFile, config / "pollinator.ini") << executable;
        EXPECT_EQ(paths.headersFile, config / "Headers.dat") << executable;
    }
    // A folder merely named like it is not /usr.
    std::filesystem::create_directories(dir.path() / "usr" / "bin");
    // Writable and not below the root's /usr, so the files stay beside the executable.
    const AppPaths beside = AppPathsFor(dir.path() / "usr" / "bin" / "pollinator", config);
    EXPECT_EQ(beside.settingsFile.parent_path(), dir.path() / "usr" / "bin");
}

TEST(AppPaths, ConfigFolderFollowsXdgConfigHome)
{
    ScopedEnv home("HOME", "/home/someone");
    {
        // Each block's guard restores the variable before the next block sets its own value.
        ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/xdg");
        EXPECT_EQ(UserConfigFolder(), std::filesystem::path("/tmp/xdg/pollinator"));
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(UserConfigFolder(), std::filesystem::path("/home/someone/.config/pollinator"));
    }
    {
        // A relative value is not a config home.
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/xdg");
        EXPECT_EQ(UserConfigFolder(), std::filesystem::path("/home/someone/.config/pollinator"));
    }
}

// A tree as `cmake --install --prefix <prefix>` leaves it: the program in bin/, its menu entry in share/applications/.
std::filesystem::path installedTree(const std::filesystem::path& prefix)
{
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::create_directories(prefix / "share" / "applications");
    std::ofstream(prefix / "bin" / "pollinator") << "#!/bin/sh\n";
    std::ofstream(prefix / "share" / "applications" / "org.pollinator.Pollinator.desktop") << "[Desktop Entry]\n";
    return prefix / "bin" / "pollinator";
}

TEST(AppPaths, AProgramInstalledUnderAnyPrefixKeepsItsFilesInTheConfigFolder)
{
    TempDir dir;
    const std::filesystem::path config = dir.path() / "config" / "pollinator";
    for (const char* prefix : {"home/someone/.local", "opt/pollinator"}) {
        const AppPaths paths = AppPathsFor(installedTree(dir.path() / prefix), config);
        EXPECT_EQ(paths.settingsFile, config / "pollinator.ini") << prefix;
        EXPECT_EQ(paths.headersFile, config / "Headers.dat") << prefix;
    }
}

TEST(AppPaths, ASettingsFileAlreadyBesideAnInstalledProgramStaysInUse)
{
    TempDir dir;
    const std::filesystem::path executable = installedTree(dir.path() / "opt");
    std::ofstream(dir.path() / "opt" / "bin" / "pollinator.ini") << "[History]\n";
    const AppPaths paths = AppPathsFor(executable, dir.path() / "config");
    EXPECT_EQ(paths.settingsFile, dir.path() / "opt" / "bin" / "pollinator.ini");
    EXPECT_EQ(paths.headersFile, dir.path() / "opt" / "bin" / "Headers.dat");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "config"));
}

TEST(AppPaths, WithoutTheMenuEntryBesideItAProgramKeepsItsFilesBesideIt)
{
    TempDir dir;
    const std::filesystem::path config = dir.path() / "config";
    // A build tree, a bare bin/ folder, and a bin/ whose share/ holds a folder where the menu entry would be.
    std::filesystem::create_directories(dir.path() / "build");
    std::filesystem::create_directories(dir.path() / "bare" / "bin");
    installedTree(dir.path() / "odd");
    std::filesystem::remove(dir.path() / "odd" / "share" / "applications" / "org.pollinator.Pollinator.desktop");
    std::filesystem::create_directory(dir.path() / "odd" / "share" / "applications"
                                      / "org.pollinator.Pollinator.desktop");
    for (const char* folder : {"build", "bare/bin", "odd/bin"}) {
        const AppPaths paths = AppPathsFor(dir.path() / folder / "pollinator", config);
        EXPECT_EQ(paths.settingsFile, dir.path() / folder / "pollinator.ini") << folder;
        EXPECT_EQ(paths.headersFile, dir.path() / folder / "Headers.dat") << folder;
    }
    EXPECT_FALSE(std::filesystem::exists(config));
}

TEST(AppPaths, TheRunningInstalledProgramFindsTheUsersConfigFolder)
{
    TempDir dir;
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir.path() / "xdg").c_str());
    SetRunningExecutablePath(installedTree(dir.path() / "home" / ".local"));
    const AppPaths paths = CurrentAppPaths();
    SetRunningExecutablePath(std::nullopt);
    EXPECT_EQ(paths.settingsFile, dir.path() / "xdg" / "pollinator" / "pollinator.ini");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "xdg" / "pollinator"));
}

TEST(AppPaths, ASetExecutableDecidesTheCurrentPaths)
{
    TempDir dir;
    SetRunningExecutablePath(dir.file("pollinator"));
    const AppPaths paths = CurrentAppPaths();
    // Cleared before the checks, since the last one needs the path of the real process.
    SetRunningExecutablePath(std::nullopt);
    EXPECT_EQ(paths.settingsFile, dir.file("pollinator.ini"));
    EXPECT_EQ(paths.headersFile, dir.file("Headers.dat"));

    const std::filesystem::path real = std::filesystem::read_symlink("/proc/self/exe");
    // The expected name only appends ".ini", so the test binary's own name must not end in ".exe".
    EXPECT_EQ(CurrentAppPaths().settingsFile.filename(), real.filename().string() + ".ini");
}

} // namespace
