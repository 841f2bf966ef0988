/*
 * Runs a request history, kept in a SQLite file inside a given folder, through normal use, its
 * settings and its failures. Numbered sample entries go in through record() and are read back with
 * page(), count() and entry(), so an expected value can be rebuilt from its number. Each test
 * works in temporary folders of its own; several open the same folder again, or twice at once, to
 * see what reached the file. The failure tests share expectUnavailable(), which checks that a
 * store without a usable file reports one message and keeps accepting calls.
 */
#include "platform/HistoryStore.h"
#include "support/FileModes.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"
#include "util/AnsiCodePage.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The remainders spread the values that the filter tests count: odd numbers are POST, and
// multiples of 5 have status 404. The time grows with n, so a higher number is also the newer
// entry.
HistoryEntry sampleEntry(int n)
{
    HistoryEntry entry;
    entry.timeMs = 1700000000000 + n;
    entry.url = "http://h/page" + std::to_string(n);
    entry.method = n % 2 ? "POST" : "GET";
    // The explicit length keeps the NUL inside the string; with the \xff and the code page bytes
    // it shows that a body is stored as bytes, not as text.
    entry.postData = std::string("a=\0\xff", 4) + Utf8ToAnsi(u8"中");
    // An empty value and a name containing "=" would be lost or split if rows were stored as plain
    // name=value text without escaping.
    entry.rows = {{"Cookie", "sid=" + std::to_string(n)}, {"X-Empty", ""}, {"Na=me", "v=1"}};
    entry.engine = "ServerXMLHTTP";
    entry.useProxy = n % 3 == 0;
    entry.status = n % 5 ? 200 : 404;
    entry.size = 1000 + n;
    entry.durationMs = 7;
    entry.charset = "UTF-8";
    entry.downloadFile = n % 7 ? "" : "/tmp/f.bin";
    return entry;
}

bool mentions(const std::string& problem, const char* utf8)
{
    // The store words its messages in the ANSI code page, so the expected UTF-8 is converted
    // before the search.
    return problem.find(Utf8ToAnsi(utf8)) != std::string::npos;
}

TEST(HistoryStore, KeepsEveryFieldAndListsNewestFirstWithFilters)
{
    TempDir dir;
    HistoryStore store(dir.path());
    ASSERT_TRUE(store.available()) << AnsiToUtf8(store.problem());
    for (int n = 1; n <= 30; ++n) {
        store.record(sampleEntry(n));
    }
    const std::vector<HistoryEntry> all = store.page(HistoryFilter(), 0, 100);
    ASSERT_EQ(all.size(), 30u);
    EXPECT_EQ(all.front().url, "http://h/page30");
    // The list runs from newest to oldest, so back() is entry 1.
    const std::optional<HistoryEntry> restored = store.entry(all.back().id);
    ASSERT_TRUE(restored);
    const HistoryEntry expected = sampleEntry(1);
    EXPECT_EQ(restored->postData, expected.postData);
    EXPECT_EQ(restored->rows, expected.rows);
    EXPECT_EQ(restored->method, "POST");
    EXPECT_EQ(restored->status, 200);
    EXPECT_EQ(restored->timeMs, expected.timeMs);

    // 5, 10, 15, 20, 25 and 30.
    EXPECT_EQ(store.count(ParseHistoryFilter("404")), 6);
    // All words must match, in any case, and a word may match part of the URL.
    EXPECT_EQ(store.count(ParseHistoryFilter("post PAGE1")), 6); // 1, 11, 13, 15, 17, 19
    EXPECT_EQ(store.count(ParseHistoryFilter("get 404 page")), 3); // 10, 20, 30
    HistoryEntry failed = sampleEntry(31);
    // Status 0 is what the filter word for failures finds.
    failed.status = 0;
    store.record(failed);
    EXPECT_EQ(store.count(ParseHistoryFilter(Utf8ToAnsi(u8"失败"))), 1);
    // Takes entry 31 out again, so that the ids in `all` match the store once more.
    store.remove(store.page(HistoryFilter(), 0, 1).front().id);
    // The second argument is the id to continue after, with 0 for the start: all[9] is page21, so
    // the next page begins with all[10], page20.
    const std::vector<HistoryEntry> older = store.page(HistoryFilter(), all[9].id, 5);
    ASSERT_EQ(older.size(), 5u);
    EXPECT_EQ(older.front().id, all[10].id);

    store.remove(all.front().id);
    EXPECT_EQ(store.count(HistoryFilter()), 29);
    store.clear();
    EXPECT_EQ(store.count(HistoryFilter()), 0);
    EXPECT_TRUE(store.problem().empty());
}

TEST(HistoryStore, CreatedPrivateWhateverTheUmask)
{
    // Creating the file with 0600 is not enough under every mask: 0277 would reduce it to 0400.
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(0277)}) {
        TempDir dir;
        // Set after the TempDir exists, because a folder made under 0277 would lack write
        // permission for its owner.
        const Umask umask(mask);
        HistoryStore store(dir.path());
        // The write brings the -wal and -shm files into being; they are checked while the store is
        // open, since SQLite normally removes them when the last connection closes.
        store.record(sampleEntry(1));
        EXPECT_TRUE(store.available()) << AnsiToUtf8(store.problem());
        EXPECT_EQ(ModeOf(store.path()), 0600u) << mask;
        // SQLite gives its journal files the database file's mode.
        EXPECT_EQ(ModeOf(store.path().string() + "-wal"), 0600u) << mask;
        EXPECT_EQ(ModeOf(store.path().string() + "-shm"), 0600u) << mask;
    }
}

TEST(HistoryStore, LimitKeepsTheNewestAndTheSwitchStopsRecording)
{
    TempDir dir;
    HistoryStore store(dir.path());
    store.setLimit(5);
    for (int n = 1; n <= 12; ++n) {
        store.record(sampleEntry(n));
    }
    const std::vector<HistoryEntry> kept = store.page(HistoryFilter(), 0, 100);
    ASSERT_EQ(kept.size(), 5u);
    // Of 12 entries the newest five stay, 8 to 12.
    EXPECT_EQ(kept.back().url, "http://h/page8");
    // Every field but the URL keeps its default, and the entry must still be stored. It pushes out
    // page8, so the count stays at 5.
    HistoryEntry bare;
    bare.url = "http://h/bare";
    store.record(bare);
    EXPECT_EQ(store.page(HistoryFilter(), 0, 1).front().url, bare.url);
    EXPECT_TRUE(store.problem().empty()) << AnsiToUtf8(store.problem());
    store.setEnabled(false);
    store.record(sampleEntry(99));
    // Switching off stops new entries but leaves the stored ones.
    EXPECT_EQ(store.count(HistoryFilter()), 5);
}

TEST(HistoryStore, TwoProgramsWriteTheSameHistory)
{
    TempDir dir;
    HistoryStore first(dir.path());
    HistoryStore second(dir.path());
    for (int n = 1; n <= 20; ++n) {
        (n % 2 ? first : second).record(sampleEntry(n));
    }
    EXPECT_TRUE(first.problem().empty() && second.problem().empty()) << AnsiToUtf8(first.problem() + second.problem());
    // Ten of these were written through the other store.
    EXPECT_EQ(first.count(HistoryFilter()), 20);
    EXPECT_EQ(second.page(HistoryFilter(), 0, 1).front().url, "http://h/page20");
}

TEST(HistorySettings, MissingOrBadValuesReadAsTheDefault)
{
    EXPECT_EQ(ParseHistoryLimit(""), 1000);
    EXPECT_EQ(ParseHistoryLimit("abc"), 1000);
    EXPECT_EQ(ParseHistoryLimit("0"), 1000);
    EXPECT_EQ(ParseHistoryLimit("-5"), 1000);
    // A number too large for the limit gives the default, not the nearest allowed value.
    EXPECT_EQ(ParseHistoryLimit("99999999999999"), 1000);
    EXPECT_EQ(ParseHistoryLimit("250"), 250);
    EXPECT_EQ(ParseHistoryLimit(" 250 "), 250);
    EXPECT_TRUE(ParseHistoryEnabled(""));
    // An unknown word leaves the history on; only a recognised "off" value, in any case, turns it
    // off.
    EXPECT_TRUE(ParseHistoryEnabled("maybe"));
    EXPECT_TRUE(ParseHistoryEnabled("True"));
    EXPECT_FALSE(ParseHistoryEnabled("FALSE"));
    EXPECT_FALSE(ParseHistoryEnabled("0"));
    EXPECT_FALSE(ParseHistoryEnabled("off"));
}

// Every failure: no exception, one message, the store goes on without history and nothing it does throws.
void expectUnavailable(HistoryStore& store, const char* utf8Reason)
{
    EXPECT_FALSE(store.available());
    EXPECT_TRUE(mentions(store.problem(), utf8Reason)) << AnsiToUtf8(store.problem());
    // takeProblem() hands the message over once, so a caller that polls it shows it a single time.
    EXPECT_FALSE(store.takeProblem().empty());
    EXPECT_TRUE(store.takeProblem().empty());
    store.record(sampleEntry(1));
    EXPECT_TRUE(store.page(HistoryFilter(), 0, 10).empty());
    EXPECT_EQ(store.count(HistoryFilter()), 0);
    EXPECT_FALSE(store.entry(1));
    store.remove(1);
    store.clear();
}

TEST(HistoryStoreFailures, MissingFolder)
{
    TempDir dir;
    HistoryStore store(dir.file("gone"));
    expectUnavailable(store, u8"文件夹不存在");
}

TEST(HistoryStoreFailures, CorruptFile)
{
    TempDir dir;
    std::ofstream(dir.file(HistoryStore::kFileName), std::ios::binary) << std::string(8192, '\x5a') << "garbage";
    HistoryStore store(dir.path());
    expectUnavailable(store, u8"损坏");
}

TEST(HistoryStoreFailures, SymlinkAndFifoAreRefused)
{
    TempDir dir;
    // SQLite accepts an empty file as a new database, so without the refusal the store would open
    // through the link and write to the target. The size check below shows that it did not.
    std::ofstream(dir.file("target")) << "";
    std::filesystem::create_symlink(dir.file("target"), dir.file(HistoryStore::kFileName));
    HistoryStore linked(dir.path());
    expectUnavailable(linked, u8"符号链接");
    EXPECT_EQ(std::filesystem::file_size(dir.file("target")), 0u);

    TempDir fifoDir;
    // Opening a fifo for reading can block until a writer comes, so the kind of file has to be
    // found out without such an open.
    ASSERT_EQ(::mkfifo(fifoDir.file(HistoryStore::kFileName).c_str(), 0600), 0);
    HistoryStore fifo(fifoDir.path());
    expectUnavailable(fifo, u8"不是普通文件");
}

TEST(HistoryStoreFailures, LockedByAnotherConnectionWaitsThenReports)
{
    TempDir dir;
    {
        // This scope closes the store, leaving a database with one entry for the lock below.
        HistoryStore first(dir.path());
        first.record(sampleEntry(1));
    }
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        other.setDatabaseName(QString::fromStdString(dir.file(HistoryStore::kFileName).string()));
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        HistoryStore store(dir.path(), 50);
        EXPECT_EQ(store.count(HistoryFilter()), 1); // readers still read beside a writer in WAL
        // This write meets the lock and makes the store unavailable. From then on count() gives 0,
        // although the file still holds its entry.
        store.record(sampleEntry(2));
        expectUnavailable(store, u8"锁定");
        lock.exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
}

TEST(HistoryStoreFailures, ReadOnlyFileAndFolder)
{
    TempDir dir;
    {
        HistoryStore first(dir.path());
        first.record(sampleEntry(1));
    }
    const std::filesystem::path file = dir.file(HistoryStore::kFileName);
    ASSERT_EQ(::chmod(file.c_str(), 0400), 0);
    // Root ignores permission bits, so the check runs without privileges and passes its result
    // back as an exit code: 0 as expected, 1 otherwise, 99 if privileges could not be dropped.
    const int fileCode = ExitCodeUnprivileged([&] {
        HistoryStore store(dir.path());
        return !store.available() && mentions(store.problem(), u8"只读") ? 0 : 1;
    });
    ASSERT_NE(fileCode, 99) << "cannot drop privileges";
    EXPECT_EQ(fileCode, 0);

    TempDir fresh;
    // The folder can be read but no file created in it. Its mode is restored before the last check
    // so that it can be cleaned up.
    ASSERT_EQ(::chmod(fresh.path().c_str(), 0500), 0);
    const int folderCode = ExitCodeUnprivileged([&] {
        HistoryStore store(fresh.path());
        return !store.available() && !store.problem().empty() ? 0 : 1;
    });
    ::chmod(fresh.path().c_str(), 0700);
    EXPECT_EQ(folderCode, 0);
}

TEST(HistoryStoreFailures, KilledDuringWritesKeepsEveryCommittedEntry)
{
    TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        HistoryStore store(dir.path());
        // High enough that nothing is pruned, so the count equals the last number written.
        store.setLimit(1000000);
        for (int n = 1;; ++n) {
            // The number goes into the pipe only after record() returns, so each number the parent
            // reads stands for a finished write.
            store.record(sampleEntry(n));
            if (::write(pipeFds[1], &n, sizeof n) != sizeof n) {
                _exit(1);
            }
        }
    }
    ::close(pipeFds[1]);
    int committed = 0;
    int n = 0;
    while (committed < 300 && ::read(pipeFds[0], &n, sizeof n) == sizeof n) {
        committed = n;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Numbers sent before the kill may still be in the pipe. The loop ends because the parent
    // closed its own write end and the child is dead.
    while (::read(pipeFds[0], &n, sizeof n) == sizeof n) {
        committed = n;
    }
    ::close(pipeFds[0]);
    ASSERT_GE(committed, 300);

    HistoryStore store(dir.path());
    ASSERT_TRUE(store.available()) << AnsiToUtf8(store.problem());
    const int64_t count = store.count(HistoryFilter());
    EXPECT_GE(count, committed);
    // The child may die between storing an entry and reporting it: with 300 reported, 301 can be
    // in the file.
    EXPECT_LE(count, committed + 1);
    const std::vector<HistoryEntry> newest = store.page(HistoryFilter(), 0, 1);
    ASSERT_EQ(newest.size(), 1u);
    const std::optional<HistoryEntry> entry = store.entry(newest.front().id);
    ASSERT_TRUE(entry);
    // Entries were written from 1 without gaps, so the newest one's number is the count.
    EXPECT_EQ(entry->url, sampleEntry(static_cast<int>(count)).url);
    EXPECT_EQ(entry->rows, sampleEntry(static_cast<int>(count)).rows);
}

} // namespace
