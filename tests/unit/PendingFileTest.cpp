// PendingFile's tests, and HttpResponseFile's beside them (tests/net/CurlHttpEngineDownloadTest.cpp drives it too).
#include "platform/PendingFile.h"
#include "platform/AtomicFile.h"
#include "platform/HttpResponseFile.h"
#include "support/FileModes.h"
#include "support/OpenFiles.h"
#include "support/TempDir.h"
#include "util/AnsiCodePage.h"
#include "util/PollinatorError.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives a marker text when ReadWholeFile has nothing to return, so a vanished file shows up as a
// failed comparison that prints what was missing.
std::string FileText(const std::filesystem::path& path)
{
    return ReadWholeFile(path).value_or("<missing>");
}

// How the file system answers O_TMPFILE: the real call, or a refusal the named fallback must take.
struct Mechanism
{
    // Becomes part of the test name, where googletest takes only letters, digits and underscores.
    const char* name;
    // An errno value to report in place of the real call's result; 0 injects no refusal, which is
    // how unnamed() tells the two groups apart.
    int refusal;
};

// The last three rows must all end in the same fallback. EISDIR is what a kernel that does not
// know O_TMPFILE answers, as it sees a folder being opened for writing.
const Mechanism kMechanisms[] = {
    {"Unnamed", 0},
    {"NoTmpfileSupport", EOPNOTSUPP},
    {"OldKernelDirectory", EISDIR},
    {"OldKernelInvalid", EINVAL},
};

class PendingFileTest : public testing::TestWithParam<Mechanism>
{
protected:
    // The refusal is set outside the fixture and outlives it, so the destructor puts it back to 0.
    // Otherwise a later test in the same process would inherit this one's refusal.
    PendingFileTest() { SetUnnamedFileRefusal(GetParam().refusal); }
    ~PendingFileTest() override { SetUnnamedFileRefusal(0); }

    bool unnamed() const { return GetParam().refusal == 0; }

    TempDir folder;
    // Built from `folder`, so it has to stay declared after it: members are initialised in order
    // of declaration.
    std::filesystem::path target = folder.file("target.dat");
};

TEST_P(PendingFileTest, NothingButTheTargetIsSeenBeforeOrAfterTheCommit)
{
    ReplaceFileContents(target, "old");
    {
        // The inner scope destroys the file before the last checks, so they also cover what the
        // destructor leaves behind.
        PendingFile file(target, 0600);
        file.write("new bytes");
        const std::vector<std::string> pending = NamesIn(folder.path());
        if (unnamed()) {
            EXPECT_EQ(pending, std::vector<std::string>{"target.dat"});
            // An unnamed file has no folder entry to list, so it is looked up through the process
            // that holds it open.
            EXPECT_EQ(UnnamedFilesOf(::getpid(), folder.path()).size(), 1u);
        } else {
            // ASSERT and not EXPECT, because the next line reads pending[1]. That index also
            // relies on NamesIn listing target.dat first.
            ASSERT_EQ(pending.size(), 2u) << "a named temporary file beside the target";
            EXPECT_NE(pending[1].find(".tmp"), std::string::npos) << pending[1];
        }
        EXPECT_EQ(FileText(target), "old");
        file.commit(PendingFile::Durability::Synced);
    }
    EXPECT_EQ(FileText(target), "new bytes");
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"target.dat"});
    EXPECT_TRUE(UnnamedFilesOf(::getpid(), folder.path()).empty());
}

TEST_P(PendingFileTest, AnUncommittedFileLeavesTheOldOneAndNoTrace)
{
    ReplaceFileContents(target, "old");
    {
        // Leaving the scope without commit() is the way to give up a write: the destructor has to
        // drop the new bytes in both mechanisms.
        PendingFile file(target, 0600);
        file.write("half");
    }
    EXPECT_EQ(FileText(target), "old");
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"target.dat"});
}

TEST_P(PendingFileTest, AFailedRenameNamesTheTargetAndLeavesNoTrace)
{
    // A folder in the target's place makes the rename fail, since a plain file cannot replace a
    // directory.
    std::filesystem::create_directory(target);
    PendingFile file(target, 0600);
    file.write("body");
    try {
        file.commit(PendingFile::Durability::Unsynced);
        FAIL() << "renamed over a folder";
    } catch (const PollinatorError& error) {
        // The message is in the ANSI code page, so it is converted before the UTF-8 path is
        // searched for in it.
        EXPECT_NE(AnsiToUtf8(error.what()).find(target.string()), std::string::npos) << AnsiToUtf8(error.what());
    }
    EXPECT_TRUE(std::filesystem::is_directory(target));
    // `file` is still alive here, so the failed commit() itself must have removed the temporary
    // name; the destructor has not run yet.
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"target.dat"});
}

struct ModeCase
{
    const char* name;
    mode_t umask;
    // Empty when the target does not exist beforehand. Only then do newFileMode and the umask
    // decide the result.
    std::optional<mode_t> existing;
    mode_t newFileMode;
    // For a new file this is newFileMode with the umask's bits cleared: 0666 under 022 gives 0644,
    // and under 077 gives 0600.
    mode_t expected;
};

// In the last row 0664 must survive a umask of 077. A mode passed only at creation would be cut to
// 0600, so the old file's mode has to be applied in a way the umask does not touch.
const ModeCase kModes[] = {
    {"NewPrivateFile", 022, std::nullopt, 0600, 0600},         {"NewDownload", 022, std::nullopt, 0666, 0644},
    {"NewDownloadStrictUmask", 077, std::nullopt, 0666, 0600}, {"ExistingKeepsItsMode", 022, 0644, 0600, 0644},
    {"ExistingGroupReadable", 022, 0640, 0600, 0640},          {"ExistingWiderThanTheUmask", 077, 0664, 0600, 0664},
};

class PendingFileModes : public testing::TestWithParam<std::tuple<Mechanism, ModeCase>>
{
protected:
    // Resets the refusal that the test body sets, also when an ASSERT leaves the body early.
    ~PendingFileModes() override { SetUnnamedFileRefusal(0); }
};

TEST_P(PendingFileModes, NewFilesTakeTheirModeLessTheUmaskAndReplacedOnesKeepTheirs)
{
    const auto& [mechanism, mode] = GetParam();
    SetUnnamedFileRefusal(mechanism.refusal);
    TempDir folder;
    const std::filesystem::path target = folder.file("file");
    if (mode.existing) {
        ReplaceFileContents(target, "old");
        // chmod ignores the umask, so the old file has exactly the mode of the row.
        ASSERT_EQ(::chmod(target.c_str(), *mode.existing), 0);
    }
    // Set only after the old file is in place, so it bears on the replacement alone.
    const Umask umask(mode.umask);
    PendingFile file(target, mode.newFileMode);
    file.write("new");
    file.commit(PendingFile::Durability::Synced);
    EXPECT_EQ(ModeOf(target), mode.expected) << std::oct << ModeOf(target);
}

// Combine pairs each of the 4 mechanisms with each of the 6 modes, 24 tests with names such as
// Unnamed_NewDownload.
INSTANTIATE_TEST_SUITE_P(Modes, PendingFileModes,
                         testing::Combine(testing::ValuesIn(kMechanisms), testing::ValuesIn(kModes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(PendingFile, ARefusalForAnotherReasonIsReportedNotWorkedAround)
{
    TempDir folder;
    // EACCES says that access is denied, not that unnamed files are unsupported, so the named
    // fallback must not hide it.
    SetUnnamedFileRefusal(EACCES);
    try {
        PendingFile file(folder.file("target.dat"), 0600);
        // Reset on both paths by hand, as a plain TEST has no fixture destructor to do it. It
        // comes before FAIL(), which returns at once.
        SetUnnamedFileRefusal(0);
        FAIL() << "fell back to a named file";
    } catch (const PollinatorError& error) {
        SetUnnamedFileRefusal(0);
        EXPECT_NE(AnsiToUtf8(error.what()).find("没有访问权限"), std::string::npos) << AnsiToUtf8(error.what());
    }
    EXPECT_TRUE(NamesIn(folder.path()).empty());
}

// Runs `work` in a forked child that reports each step through a pipe; the parent reads `steps`
// reports, checks the child while it works, then kills it with SIGKILL.
void KillAfterSteps(int steps, const std::function<void(int report)>& work,
                    const std::function<void(pid_t child)>& whileWorking)
{
    int pipeFds[2];
    // The ASSERT macros return from this helper only; the calling test goes on with its own
    // checks.
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // No exception may leave this block: the child is a copy of the test process and would
        // unwind into the test's own frames. _exit then skips destructors and exit handlers, so
        // the child cannot delete the parent's temporary folder.
        try {
            work(pipeFds[1]);
        } catch (...) { }
        _exit(1);
    }
    ::close(pipeFds[1]);
    char report = 0;
    bool reported = true;
    for (int i = 0; i < steps && reported; ++i) {
        // Returns 0 once the child has died and its end is closed. That works only because the
        // parent has closed its own copy of the write end; otherwise this read would wait forever.
        reported = ::read(pipeFds[0], &report, 1) == 1;
    }
    if (reported) {
        whileWorking(child);
    }
    ::kill(child, SIGKILL);
    // The child is reaped and the pipe closed before any assertion, so a failure leaves neither a
    // process nor a descriptor behind.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(reported) << "the child ended early";
    // Ended by a signal and not by _exit, which shows that the child was still at work when it was
    // killed.
    EXPECT_TRUE(WIFSIGNALED(status));
}

void Report(int pipe)
{
    // A failed report ends the child, since the work loops have no end of their own.
    if (::write(pipe, "s", 1) != 1) {
        _exit(2);
    }
}

TEST_P(PendingFileTest, AKilledDownloadLeavesTheOldFileAndNothingElse)
{
    ReplaceFileContents(target, "the old file");
    constexpr size_t kChunk = 1 << 20;
    // 64 MiB are announced, but the parent looks after 4 chunks of 1 MiB. The limit of 32 MiB
    // below leaves room for chunks the child writes in the meantime.
    constexpr int64_t kAnnounced = 64 * int64_t(kChunk);
    KillAfterSteps(
        4,
        [&](int pipe) {
            HttpResponseFile download(target);
            download.reserve(kAnnounced);
            const std::string chunk(kChunk, 'd');
            for (;;) {
                download.write(chunk.data(), chunk.size());
                Report(pipe);
            }
        },
        [&](pid_t child) {
            if (!unnamed()) {
                return;
            }
            const auto files = UnnamedFilesOf(child, folder.path());
            ASSERT_EQ(files.size(), 1u) << "the download is held in an unnamed file";
            struct stat info
            { };
            ASSERT_EQ(::stat(files[0].c_str(), &info), 0);
            // st_blocks counts units of 512 bytes, whatever the file system's block size is.
            EXPECT_LT(info.st_blocks * 512, kAnnounced / 2) << "disk taken ahead of the data";
        });
    EXPECT_EQ(FileText(target), "the old file");
    // The kernel frees an unnamed file when its last descriptor closes, even after SIGKILL. A
    // named one stays in the folder, so the fallback gets no such check.
    if (unnamed()) {
        EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"target.dat"});
    }
}

bool HasNamedTemporary(const std::filesystem::path& folder)
{
    const std::vector<std::string> names = NamesIn(folder);
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& name) { return name.find(".tmp") != std::string::npos; });
}

// The child rewrites the file in a loop; the parent waits until a write is under way (its temporary
// file exists), so the kill lands inside a write.
TEST_P(PendingFileTest, AKilledSettingsWriteLeavesTheOldOrTheNewFileAndNothingElse)
{
    // The two values differ in letter and length, so a mixed or cut file equals neither of them.
    const std::string valueA(300000, 'a');
    const std::string valueB(350000, 'b');
    ReplaceFileContents(target, valueA);
    int killsMidWrite = 0;
    for (int round = 0; round < 8; ++round) {
        // The awaited reports run 1, 2, 3, 1, 2, 3, 1, 2 over the eight rounds, so the kills fall
        // at different writes.
        KillAfterSteps(
            1 + round % 3,
            [&](int pipe) {
                for (unsigned i = 0;; ++i) {
                    // Reported before the write, so the parent starts polling as the write begins.
                    Report(pipe);
                    ReplaceFileContents(target, i % 2 ? valueB : valueA);
                }
            },
            [&](pid_t child) {
                // The polling is bounded: a round that catches no write is killed anyway and still
                // has its content checked, but is not counted.
                for (int poll = 0; poll < 100000; ++poll) {
                    if (unnamed() ? !UnnamedFilesOf(child, folder.path()).empty() : HasNamedTemporary(folder.path())) {
                        ++killsMidWrite;
                        return;
                    }
                }
            });
        const std::string content = FileText(target);
        ASSERT_TRUE(content == valueA || content == valueB) << "round " << round << ": " << content.size();
        if (unnamed()) {
            // Only a kill between naming the new file and the rename can leave a file, always the same one.
            const std::vector<std::string> names = NamesIn(folder.path());
            EXPECT_TRUE(names == std::vector<std::string>{"target.dat"}
                        || names == (std::vector<std::string>{"target.dat", "target.dat.pollinator-pending"}))
                << "round " << round;
        } else {
            // The fallback's price: a kill inside a write leaves its named file. Cleared for the next round.
            for (const std::string& name : NamesIn(folder.path())) {
                if (name != "target.dat") {
                    // A leftover name would satisfy HasNamedTemporary at once in the next round,
                    // and a kill outside a write would be counted as one inside.
                    std::filesystem::remove(folder.file(name));
                }
            }
        }
    }
    // Without at least one kill that met a temporary file, the rounds would have proved nothing
    // about interrupted writes.
    EXPECT_GT(killsMidWrite, 0);
    if (unnamed()) {
        // A finished write must also take away the pending name an earlier kill may have left.
        ReplaceFileContents(target, valueA);
        EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"target.dat"}) << "the next write clears it";
    }
}

INSTANTIATE_TEST_SUITE_P(Mechanisms, PendingFileTest, testing::ValuesIn(kMechanisms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HttpResponseFile, ReservingAnAnnouncedBodyClaimsNoDisk)
{
    TempDir folder;
    HttpResponseFile download(folder.file("big.bin"));
    download.reserve(int64_t(1) << 30);
    const auto files = UnnamedFilesOf(::getpid(), folder.path());
    ASSERT_EQ(files.size(), 1u);
    struct stat info
    { };
    ASSERT_EQ(::stat(files[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    // Checked beside the size, because blocks can be allocated without the size changing.
    EXPECT_EQ(info.st_blocks, 0);
}

TEST(HttpResponseFile, ABodyLargerThanTheFreeRoomFailsBeforeTheTransfer)
{
    TempDir folder;
    const std::filesystem::path target = folder.file("huge.bin");
    try {
        HttpResponseFile download(target);
        // No volume can hold this many bytes, so reserve() has to throw before a single byte is
        // written.
        download.reserve(std::numeric_limits<int64_t>::max());
        FAIL() << "no file system has that much room";
    } catch (const PollinatorError& error) {
        const std::string message = AnsiToUtf8(error.what());
        EXPECT_NE(message.find(target.string()), std::string::npos) << message;
        EXPECT_NE(message.find("磁盘空间不足"), std::string::npos) << message;
    }
    // The exception has destroyed `download` by now, so its temporary file must be gone as well.
    EXPECT_TRUE(NamesIn(folder.path()).empty());
}

} // namespace
