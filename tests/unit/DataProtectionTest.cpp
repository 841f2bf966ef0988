/*
 * Exercises the round trip of ProtectText and UnprotectText and the key file both depend on. The
 * fixture moves the config folder into a temporary one, so each test starts without a key and the
 * first ProtectText of a non-empty text creates it. Reading reports trouble through the
 * undecryptable flag and an empty text, while protecting with an unacceptable key file throws. The
 * tests damage the stored value or the key file and check which of these answers comes back.
 */
#include "platform/DataProtection.h"
#include "support/TempDir.h"
#include "util/PollinatorError.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Points the user's config folder into a fresh temporary folder for one test.
class DataProtectionTest : public testing::Test
{
protected:
    // The environment belongs to the whole process, so the old value is copied here, before setenv
    // can invalidate the pointer from getenv, and put back by the destructor.
    DataProtectionTest()
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Tells an unset variable from one set to an empty string, which m_old alone could not.
        m_hadOld = old != nullptr;
        m_old = old ? old : "";
        setenv("XDG_CONFIG_HOME", m_home.file("config").c_str(), 1);
    }
    ~DataProtectionTest() override
    {
        if (m_hadOld) {
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    static mode_t ModeOf(const fs::path& path)
    {
        struct stat info
        { };
        // lstat looks at the path itself, so a symbolic link would not be mistaken for the file it
        // points to.
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        // Keeps only the nine permission bits, since st_mode also carries the file type.
        return info.st_mode & 0777;
    }

    TempDir m_home;

private:
    bool m_hadOld = false;
    std::string m_old;
};

TEST_F(DataProtectionTest, ProtectedTextComesBackAndHidesTheSecret)
{
    // The last secret gives its length, 10, so that the zero byte and the text after it are part
    // of the round trip.
    for (const std::string& secret : {std::string("p"), std::string("pass word=;[x]"), std::string("\xC3\xDC\xC2\xEB"),
                                      std::string(4096, 'x'), std::string("nul\0inside", 10)}) {
        const std::string stored = ProtectText(secret);
        EXPECT_EQ(stored.rfind(kProtectedPrefix, 0), 0u);
        if (secret.size() >= 4) { // a shorter one may turn up in base64 by chance
            EXPECT_EQ(stored.find(secret), std::string::npos);
        }
        EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos) << "one line of the settings file";
        const UnprotectedText back = UnprotectText(stored);
        EXPECT_FALSE(back.undecryptable);
        EXPECT_EQ(back.text, secret);
    }
    EXPECT_NE(ProtectText("same"), ProtectText("same")) << "a fresh nonce each time";
}

TEST_F(DataProtectionTest, KeyIsMadeOnFirstUseInAPrivateFile)
{
    EXPECT_EQ(ProtectText(""), "") << "nothing to protect, no key needed";
    EXPECT_FALSE(fs::exists(ProtectionKeyFile()));

    ProtectText("secret");
    const fs::path key = ProtectionKeyFile();
    EXPECT_EQ(key, m_home.file("config") / "pollinator" / "proxy-password.key");
    EXPECT_EQ(fs::file_size(key), 32u);
    EXPECT_EQ(ModeOf(key), 0600u);
    // The folder holding the key and the config folder above it are both missing at the start, so
    // their modes come from ProtectText too.
    EXPECT_EQ(ModeOf(key.parent_path()), 0700u);
    EXPECT_EQ(ModeOf(key.parent_path().parent_path()), 0700u);
}

TEST_F(DataProtectionTest, PlainValuesReadAsThePlainPassword)
{
    // A value not recognised as protected is handed back unchanged and is no error, even when it
    // looks much like a protected one.
    for (const char* plain : {"", "hunter2", "PLNSB1", "plnsb1:abc"}) {
        const UnprotectedText back = UnprotectText(plain);
        EXPECT_FALSE(back.undecryptable) << plain;
        EXPECT_EQ(back.text, plain);
    }
}

TEST_F(DataProtectionTest, DamagedValuesAndForeignKeysReadAsEmpty)
{
    const std::string stored = ProtectText("secret");
    std::string flipped = stored;
    // Swaps in a character sure to differ from the present one. Base64 padding takes at most the
    // last two places, so the third from the end carries data.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
    const std::string prefix = kProtectedPrefix;
    for (const std::string& damaged :
         {flipped, stored.substr(0, stored.size() - 4), prefix, prefix + "!!!not base64!!!", prefix + "AAAA",
          stored + "AAAA", prefix + std::string(100000, 'A')}) {
        const UnprotectedText back = UnprotectText(damaged);
        EXPECT_TRUE(back.undecryptable) << damaged.substr(0, 60);
        EXPECT_EQ(back.text, "");
    }

    // Another user's key, or the key lost: the value cannot be read, and says so.
    fs::remove(ProtectionKeyFile());
    // A missing key is reported like a damaged value, without an exception.
    EXPECT_TRUE(UnprotectText(stored).undecryptable);
    EXPECT_FALSE(fs::exists(ProtectionKeyFile())) << "reading never makes a key";
    ProtectText("other");
    // The call before made a new key, which must not open a value protected with the old one.
    EXPECT_TRUE(UnprotectText(stored).undecryptable);
}

TEST_F(DataProtectionTest, UnsafeKeyFilesAreRefusedNeverUsed)
{
    const std::string stored = ProtectText("secret");
    const fs::path key = ProtectionKeyFile();
    const fs::path saved = m_home.file("saved.key");
    // Kept outside the config folder, to restore the key after each case and to serve as the
    // target of the symbolic link.
    fs::copy_file(key, saved);

    struct Case
    {
        const char* name;
        std::function<void()> damage;
    };
    // Each entry spoils the key file in one way only. The link leads to a copy with the right
    // bytes, so it is the link itself that is refused, and the appended x makes the file 33 bytes
    // instead of 32.
    const Case cases[] = {
        {"readable by others", [&] { fs::permissions(key, fs::perms(0644)); }},
        {"symbolic link",
         [&] {
             fs::remove(key);
             fs::create_symlink(saved, key);
         }},
        {"wrong size", [&] { std::ofstream(key, std::ios::app) << "x"; }},
        {"a folder",
         [&] {
             fs::remove(key);
             fs::create_directory(key);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        EXPECT_TRUE(UnprotectText(stored).undecryptable);
        // Protecting must fail here instead of replacing the key, which would make values stored
        // earlier unreadable.
        EXPECT_THROW(ProtectText("new"), PollinatorError);
        // Also removes the folder of the last case; copy_file would fail if anything were left at
        // this path.
        fs::remove_all(key);
        fs::copy_file(saved, key);
        fs::permissions(key, fs::perms(0600));
        // Proves that the key works again, so a refusal in the next case comes from that case's
        // damage alone.
        ASSERT_EQ(UnprotectText(stored).text, "secret");
    }
}

TEST_F(DataProtectionTest, WipeTextEmptiesTheSecret)
{
    std::string secret = "secret";
    WipeText(secret);
    EXPECT_TRUE(secret.empty());
}

} // namespace
