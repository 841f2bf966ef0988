#include "ui/SaveFolder.h"
#include "platform/AnsiQString.h"
#include "platform/IniFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// A home of its own for each test: HOME and XDG_CONFIG_HOME point into a temporary folder and come back after.
class SaveFolder : public testing::Test
{
protected:
    SaveFolder()
        : m_oldHome(variable("HOME"))
        , m_oldConfig(variable("XDG_CONFIG_HOME"))
    {
        std::filesystem::create_directories(home() / ".config");
        setenv("HOME", home().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    ~SaveFolder() override
    {
        restore("HOME", m_oldHome);
        restore("XDG_CONFIG_HOME", m_oldConfig);
    }

    std::filesystem::path home() const { return m_dir.path() / "home"; }
    QString homeText() const { return QString::fromStdString(home().string()); }
    QString folder(const std::string& name) const
    {
        std::filesystem::create_directories(home() / name);
        return QString::fromStdString((home() / name).string());
    }
    void writeUserDirs(const std::filesystem::path& configHome, const std::string& downloadLine) const
    {
        std::filesystem::create_directories(configHome);
        std::ofstream(configHome / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                     << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                     << downloadLine << "\n";
    }

    TempDir m_dir;

private:
    static std::optional<std::string> variable(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> m_oldHome;
    std::optional<std::string> m_oldConfig;
};

TEST_F(SaveFolder, AnExistingLastFolderComesFirst)
{
    writeUserDirs(home() / ".config", "XDG_DOWNLOAD_DIR=\"$HOME/下载\"");
    folder("下载");
    EXPECT_EQ(SaveDialogStartFolder(folder("saved here")), folder("saved here"));
}

TEST_F(SaveFolder, AMissingOrBadLastFolderGivesTheDownloadFolderOfTheUserDirs)
{
    writeUserDirs(home() / ".config", "XDG_DOWNLOAD_DIR=\"$HOME/下载\"");
    const QString downloads = folder("下载");
    std::ofstream(home() / "a file") << "x";
    std::filesystem::create_directory_symlink(home() / "gone", home() / "dangling");
    for (const QString& last :
         {QString(), homeText() + QStringLiteral("/vanished"), homeText() + QStringLiteral("/a file"),
          homeText() + QStringLiteral("/dangling"), QStringLiteral("relative/folder")}) {
        EXPECT_EQ(SaveDialogStartFolder(last), downloads) << last.toStdString();
    }
}

TEST_F(SaveFolder, TheUserDirsAreReadFromXdgConfigHome)
{
    const std::filesystem::path configHome = m_dir.path() / "elsewhere";
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    writeUserDirs(configHome, "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"");
    EXPECT_EQ(SaveDialogStartFolder(QString()), folder("Fetched"));
}

TEST_F(SaveFolder, WithoutAnExistingDownloadFolderTheDialogOpensAtHome)
{
    // Named but never made, as when the folder was deleted.
    writeUserDirs(home() / ".config", "XDG_DOWNLOAD_DIR=\"$HOME/下载\"");
    EXPECT_EQ(SaveDialogStartFolder(QString()), homeText());
}

TEST_F(SaveFolder, WithoutUserDirsTheDownloadsFolderOrHomeServes)
{
    EXPECT_EQ(SaveDialogStartFolder(QString()), homeText());
    const QString downloads = folder("Downloads");
    EXPECT_EQ(SaveDialogStartFolder(QString()), downloads);
}

TEST_F(SaveFolder, TheFolderOfTheSavedFileIsStoredInTheAdvancedSection)
{
    IniFile ini(m_dir.path() / "pollinator.ini");
    EXPECT_EQ(LastSaveFolder(ini), QString());
    const QString saved = folder("页面");
    RememberSaveFolder(ini, saved + QStringLiteral("/body.html"));
    EXPECT_EQ(LastSaveFolder(ini), saved);
    EXPECT_EQ(SaveDialogStartFolder(LastSaveFolder(ini)), saved);
    EXPECT_EQ(AnsiToQString(ini.ReadString("Advanced", "LastSaveFolder", "")), saved);

    // A name typed into a missing folder, or under a file, cannot be saved: the folder saved to before stays.
    std::ofstream(home() / "a file") << "x";
    for (const QString& unsaved :
         {homeText() + QStringLiteral("/不存在/body.html"), homeText() + QStringLiteral("/a file/body.html")}) {
        RememberSaveFolder(ini, unsaved);
        EXPECT_EQ(LastSaveFolder(ini), saved) << unsaved.toStdString();
    }
}

} // namespace
