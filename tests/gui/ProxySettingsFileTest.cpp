#include "ui/ProxySettingsFile.h"

#include "platform/AtomicFile.h"
#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "support/FileReplaceWatch.h"
#include "support/TempDir.h"
#include "ui/SettingsKeys.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace K = SettingsKeys;

// A settings file in a temporary folder, with the key of the protected password beside it.
class ProxySettingsFileTest : public testing::Test
{
protected:
    ProxySettingsFileTest()
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_hadConfigHome = old != nullptr;
        m_oldConfigHome = old ? old : "";
        setenv("XDG_CONFIG_HOME", m_dir.file("config").c_str(), 1);
    }
    ~ProxySettingsFileTest() override
    {
        if (m_hadConfigHome) {
            setenv("XDG_CONFIG_HOME", m_oldConfigHome.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    std::filesystem::path iniPath() const { return m_dir.file("pollinator.ini"); }
    std::string iniText() const { return ReadWholeFile(iniPath()).value_or("<missing>"); }

    TempDir m_dir;
    IniFile m_ini{m_dir.file("pollinator.ini")};

private:
    bool m_hadConfigHome = false;
    std::string m_oldConfigHome;
};

void ExpectSame(const ProxySettings& read, const ProxySettings& written)
{
    EXPECT_EQ(read.server, written.server);
    EXPECT_EQ(read.port, written.port);
    EXPECT_EQ(read.user, written.user);
    EXPECT_EQ(read.password, written.password);
}

TEST_F(ProxySettingsFileTest, WhatIsWrittenReadsBackAsTypedWithThePasswordProtectedInTheFile)
{
    const ProxySettings cases[] = {
        {"proxy.lan", "3128", "alice", "s3cret pass"},
        {" proxy.lan ", " 3128", " bob ", " pass "},
        {"\xB4\xFA\xC0\xED", "abc", "user=1; x", "\"quoted\"\r\nsecond line"},
        {"", "", "", ""},
    };
    for (const ProxySettings& written : cases) {
        SCOPED_TRACE(written.server);
        WriteProxySettings(m_ini, written);
        const StoredProxySettings read = ReadProxySettings(m_ini);
        ExpectSame(read.settings, written);
        EXPECT_FALSE(read.passwordUndecryptable);
        const std::string stored = ReadSetting(m_ini, K::ProxyPwd);
        if (!written.password.empty()) {
            EXPECT_EQ(stored.rfind(kProtectedPrefix, 0), 0u) << stored;
            EXPECT_EQ(iniText().find(written.password), std::string::npos) << "the password in clear";
        }
    }
}

TEST_F(ProxySettingsFileTest, MissingKeysReadEmptyAndAPlainPasswordReadsAsItself)
{
    ExpectSame(ReadProxySettings(m_ini).settings, ProxySettings{});
    ReplaceFileContents(iniPath(), "[options]\r\nproxyserver=S\r\nProxyPwd=plain-pass\r\n");
    const StoredProxySettings read = ReadProxySettings(m_ini);
    ExpectSame(read.settings, ProxySettings{"S", "", "", "plain-pass"});
    EXPECT_FALSE(read.passwordUndecryptable);

    ReplaceFileContents(iniPath(), std::string("[Options]\r\nProxyPwd=") + kProtectedPrefix + "AAAAdamaged\r\n");
    const StoredProxySettings damaged = ReadProxySettings(m_ini);
    EXPECT_EQ(damaged.settings.password, "");
    EXPECT_TRUE(damaged.passwordUndecryptable);
}

TEST_F(ProxySettingsFileTest, ASaveReplacesTheFileOnceAndKeepsTheOtherKeys)
{
    const std::string before = "[History]\r\nURL=http://x/\r\n[Options]\r\nUseProxy=True\r\nProxyPort=1\r\n";
    ReplaceFileContents(iniPath(), before);
    FileReplaceWatch watch(iniPath());
    WriteProxySettings(m_ini, {"S", "8080", "u", ""});
    EXPECT_EQ(watch.replaces(), 1);
    EXPECT_EQ(iniText(),
              "[History]\r\nURL=http://x/\r\n[Options]\r\nUseProxy=True\r\nProxyPort=8080\r\n"
              "ProxyServer=S\r\nProxyUser=u\r\nProxyPwd=\r\n");
}

// A key that cannot protect the password stops the save before the file is touched.
TEST_F(ProxySettingsFileTest, AFailedSaveLeavesEveryOldValue)
{
    WriteProxySettings(m_ini, {"old.proxy", "8080", "bob", "old-pass"});
    const std::string before = iniText();
    std::filesystem::permissions(ProtectionKeyFile(),
                                 std::filesystem::perms::owner_all | std::filesystem::perms::group_read
                                     | std::filesystem::perms::others_read);
    FileReplaceWatch watch(iniPath());
    EXPECT_ANY_THROW(WriteProxySettings(m_ini, {"new.proxy", "1", "eve", "new-pass"}));
    EXPECT_EQ(watch.replaces(), 0);
    EXPECT_EQ(iniText(), before);
}

} // namespace
