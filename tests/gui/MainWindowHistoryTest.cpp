// TFrmMain's request history (app/MainWindowHistory.cpp); the cURL commands in MainWindowCurlTest.cpp.
#include "gui/MainWindowFixture.h"
#include "platform/AppPaths.h"
#include "platform/HistoryStore.h"
#include "platform/IniFile.h"
#include "support/LoopbackServer.h"

#include <QTableView>
#include <QTest>
#include <fstream>

namespace {

// Drives the main window through sends, restores and restarts, then checks what the history
// database has kept. A test sets up the request through the window, sends it to the loopback
// server and reads the result back with recorded(), which opens a store of its own on the same
// folder instead of asking the window. restart() and restartUnpainted() replace the window so that
// changed settings or a prepared database file are met at start. The second handles no events,
// which leaves the window before its first paint. Entries come back newest first, and the reply's
// five-byte body is what the size checks count.
const char* const kReply = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";

class MainWindowHistory : public MainWindowTest
{
protected:
    // The database is looked for beside the settings file, so every path built here follows the
    // folder the fixture's window runs in.
    std::filesystem::path folder() const { return CurrentAppPaths().settingsFile.parent_path(); }

    // A fresh window over the settings file as it now stands, as a new start of the program.
    void restart(const std::function<void()>& beforeStart = nullptr)
    {
        // The old window goes before beforeStart runs, so files are changed while no window is
        // alive and the next window is the first to meet them.
        window.reset();
        if (beforeStart) {
            beforeStart();
        }
        window = std::make_unique<TFrmMain>();
        window->show();
        QApplication::processEvents();
    }

    // A fresh window shown but not yet painted: no event has been handled since it was made.
    void restartUnpainted(const std::function<void()>& beforeStart)
    {
        window.reset();
        // The database goes together with its SQLite side files: a write-ahead log left behind
        // would not belong to the database made next. remove_all accepts a name that does not
        // exist, and also a directory standing in the file's place.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove_all(folder() / (std::string(HistoryStore::kFileName) + suffix));
        }
        beforeStart();
        window = std::make_unique<TFrmMain>();
        // No processEvents() follows, unlike in restart(): handling events here would let the
        // window paint, and the state under test would be gone.
        window->show();
    }

    void writeAdvanced(const std::string& key, const std::string& value) const
    {
        // Goes straight to the file, past any running window. The tests call it from restart()'s
        // beforeStart because these settings are read at start.
        IniFile(CurrentAppPaths().settingsFile).WriteString("Advanced", key, value);
    }

    // What another reader of the database finds.
    std::vector<HistoryEntry> recorded() const
    {
        HistoryStore store(folder());
        std::vector<HistoryEntry> entries;
        // The listing supplies ids, and each full entry is then fetched by its id. Dereferencing
        // the result relies on nothing deleting entries in between. The tests record a few
        // entries, far below the 100 asked for.
        for (const HistoryEntry& listed : store.page(HistoryFilter(), 0, 100)) {
            entries.push_back(*store.entry(listed.id));
        }
        return entries;
    }

    void sendTo(const std::string& url) const
    {
        // Only the URL changes: method, engine, post data and header rows stay as the test last
        // left them.
        setUrl(url);
        send();
    }

    // As a member of the derived class it is made after the fixture's window and destroyed before
    // it.
    LoopbackServer server;
};

TEST_F(MainWindowHistory, EverySendIsRecordedWithItsRequest)
{
    server.respondWith(kReply);
    mainWindow().pickEngine(0);
    selectMethod("POST");
    mainWindow().typePostData(QStringLiteral("a=1"));
    mainWindow().appendHeaderRows({{"X-A", "1"}, {"Cookie", "s=1"}});
    sendTo(server.url("/one"));
    ASSERT_EQ(shownHtml(), "hello");

    // A failed exchange too, and a download with its file name.
    selectMethod("GET");
    // Nothing is expected to listen on port 1, so the connection is refused: one error message,
    // and an entry whose status stays 0.
    sendTo("http://127.0.0.1:1/refused");
    EXPECT_EQ(messages.errors.size(), 1) << messages.errors.join(QLatin1Char('\n')).toStdString();
    const std::string saved = (m_dir.path() / "saved.bin").string();
    // One queued answer serves the one save dialog; with an empty queue the fake would cancel the
    // download.
    saveDialogs.answers = {QString::fromStdString(saved)};
    setUrl(server.url("/file"));
    mainWindow().clickSaveToFile();

    const std::vector<HistoryEntry> entries = recorded();
    // Newest first: [2] is the POST, [1] the refused GET and [0] the download.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].url, server.url("/one"));
    EXPECT_EQ(entries[2].method, "POST");
    EXPECT_EQ(entries[2].postData, "a=1");
    EXPECT_EQ(entries[2].rows, (HeaderRows{{"X-A", "1"}, {"Cookie", "s=1"}}));
    EXPECT_EQ(entries[2].engine, "ServerXMLHTTP");
    EXPECT_EQ(entries[2].status, 200);
    EXPECT_EQ(entries[2].size, 5);
    EXPECT_FALSE(entries[2].useProxy);
    EXPECT_EQ(entries[2].downloadFile, "");
    EXPECT_EQ(entries[2].charset, "GB18030") << "the charset the body is shown in; ASCII reads as before";
    EXPECT_GT(entries[2].timeMs, 0);
    EXPECT_EQ(entries[1].url, "http://127.0.0.1:1/refused");
    EXPECT_EQ(entries[1].status, 0);
    EXPECT_EQ(entries[0].downloadFile, saved);
    EXPECT_EQ(entries[0].size, 5);
    EXPECT_EQ(entries[1].charset, "") << "nothing was shown";
    EXPECT_EQ(entries[0].charset, "") << "a download shows nothing";
}

TEST_F(MainWindowHistory, TheHistoryWindowListsSendsAndRestoresOneWithoutSending)
{
    server.respondWith(kReply);
    // Index 3 is the libcurl engine, whose caption is checked after the restore.
    mainWindow().pickEngine(3);
    selectMethod("POST");
    mainWindow().typePostData(QStringLiteral("q=1"));
    mainWindow().appendHeaderRows({{"X-R", "r"}, {"Cookie", "old=1"}});
    sendTo(server.url("/restore"));
    ASSERT_EQ(server.requests().size(), 1u);

    // The window moves on; the cookie of the session under way is kept on request.
    setUrl("http://elsewhere.test/");
    // Method, data, engine and rows all move away from the recorded values, so a match later can
    // only come from the restore.
    selectMethod("GET");
    mainWindow().typePostData(QString());
    mainWindow().pickEngine(0);
    mainWindow().lvwHeaders()->clear();
    mainWindow().appendHeaderRows({{"Cookie", "new=2"}, {"X-Other", "o"}});

    mainWindow().openHistory();
    TFrmHistory* history = mainWindow().historyWindow();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    QAbstractItemModel* model = history->tblHistory->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 2).data().toString(), QString::fromStdString(server.url("/restore")));
    history->tblHistory->selectRow(0);
    // The queued true answers the question about keeping the current Cookie. The expected rows are
    // then the recorded X-R with the current new=2 in place of old=1, while X-Other, which was not
    // in the record, disappears.
    messages.answers = {true};
    history->btnRestore->click();

    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(mainWindow().urlBytes(), server.url("/restore"));
    EXPECT_EQ(mainWindow().methodText(), QStringLiteral("POST"));
    EXPECT_EQ(mainWindow().postDataBytes(), "q=1");
    EXPECT_EQ(mainWindow().engineCaption(), QStringLiteral("HTTP/2 (libcurl)"));
    EXPECT_EQ(mainWindow().headerRows(), (HeaderRows{{"X-R", "r"}, {"Cookie", "new=2"}}));
    // Still the one connection of the first send, so restoring has contacted nobody.
    EXPECT_EQ(server.connectionCount(), 1u);

    // Without keeping it, the recorded Cookie comes back.
    messages.answers = {false};
    // The row is still selected, so the same entry is restored again, this time with the answer
    // no.
    history->btnRestore->click();
    EXPECT_EQ(mainWindow().headerRows(), (HeaderRows{{"X-R", "r"}, {"Cookie", "old=1"}}));
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(server.connectionCount(), 1u);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();

    // A second click of the menu brings the same window forward.
    mainWindow().openHistory();
    EXPECT_EQ(window->findChildren<TFrmHistory*>().size(), 1);
}

TEST_F(MainWindowHistory, LimitAndSwitchAreReadAtStartAndBadValuesReadAsTheDefault)
{
    server.respondWith(kReply);
    // With a limit of 2, three sends leave /3 and /2; the oldest, /1, is dropped.
    restart([&] { writeAdvanced("HistoryLimit", "2"); });
    mainWindow().pickEngine(0);
    for (const char* path : {"/1", "/2", "/3"}) {
        sendTo(server.url(path));
    }
    std::vector<HistoryEntry> entries = recorded();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].url, server.url("/3"));

    restart([&] { writeAdvanced("HistoryEnabled", "off"); });
    mainWindow().pickEngine(0);
    sendTo(server.url("/off"));
    // The send with history off adds nothing, and the two entries already stored stay.
    EXPECT_EQ(recorded().size(), 2u);

    restart([&] {
        writeAdvanced("HistoryEnabled", "maybe");
        writeAdvanced("HistoryLimit", "-5");
    });
    mainWindow().pickEngine(0);
    sendTo(server.url("/on"));
    // Had -5 been taken as a limit or "maybe" as off, the count could not rise from 2 to 3.
    EXPECT_EQ(recorded().size(), 3u);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
}

// A database that cannot serve costs one message a run; the sends go on as before.
TEST_F(MainWindowHistory, ABrokenDatabaseShowsOneMessageAndSendsStillWork)
{
    server.respondWith(kReply);
    const std::filesystem::path db = folder() / HistoryStore::kFileName;
    // Two ways to spoil the path: a file of 8192 equal bytes that is no SQLite database, and a
    // directory where the file should be.
    const std::function<void()> breakings[] = {
        [&] { std::ofstream(db, std::ios::binary) << std::string(8192, '\x5a'); },
        [&] { std::filesystem::create_directory(db); },
    };
    for (const auto& breakDatabase : breakings) {
        // The fake outlives each window, so its list is emptied to count only this round's
        // messages.
        messages.errors.clear();
        restart([&] {
            // Clears either a file or the directory of an earlier round; otherwise the next
            // breaking would meet something already there.
            std::filesystem::remove_all(db);
            breakDatabase();
        });
        mainWindow().pickEngine(0);
        sendTo(server.url("/a"));
        EXPECT_EQ(shownHtml(), "hello");
        sendTo(server.url("/b"));
        EXPECT_EQ(shownHtml(), "hello");
        EXPECT_EQ(messages.errors.size(), 1) << messages.errors.join(QLatin1Char('\n')).toStdString();
        // Opening the history window needs the database too, yet must not add a second message.
        mainWindow().openHistory();
        mainWindow().historyWindow()->close();
        EXPECT_EQ(messages.errors.size(), 1);
    }
}

// The database opens once the window has painted; what needs it before that opens it at once.
TEST_F(MainWindowHistory, ASendBeforeTheFirstPaintIsRecorded)
{
    server.respondWith(kReply);
    restartUnpainted([] {});
    // Checks the premise: if the file existed already, the send below would not prove that it
    // opens the database by itself.
    ASSERT_FALSE(std::filesystem::exists(folder() / HistoryStore::kFileName)) << "the test must start unopened";
    mainWindow().pickEngine(0);
    sendTo(server.url("/early"));
    EXPECT_EQ(shownHtml(), "hello");
    const std::vector<HistoryEntry> entries = recorded();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].url, server.url("/early"));
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowHistory, TheHistoryWindowOpenedBeforeTheFirstPaintListsTheStoredEntries)
{
    restartUnpainted([&] {
        // The store is local to this function, so it is closed before the new window is made.
        HistoryStore store(folder());
        for (const char* url : {"http://127.0.0.1:1/a", "http://127.0.0.1:1/b"}) {
            HistoryEntry entry;
            entry.url = url;
            entry.method = "GET";
            store.record(entry);
        }
    });
    // Called with no events handled in between, so the two rows can only come from opening the
    // database on demand.
    mainWindow().openHistory();
    TFrmHistory* history = mainWindow().historyWindow();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->tblHistory->model()->rowCount(), 2);
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
}

// A damaged database is told once, right after start as before, whether a send comes before the paint or not.
TEST_F(MainWindowHistory, ADamagedDatabaseIsToldOnceAtStartWithoutBeingUsed)
{
    server.respondWith(kReply);
    const std::filesystem::path db = folder() / HistoryStore::kFileName;
    // In the first round the event loop leads to the message; in the second a send comes before
    // the paint.
    for (const bool sendFirst : {false, true}) {
        messages.errors.clear();
        restartUnpainted([&] { std::ofstream(db, std::ios::binary) << std::string(8192, '\x5a'); });
        if (sendFirst) {
            mainWindow().pickEngine(0);
            sendTo(server.url("/early"));
            EXPECT_EQ(shownHtml(), "hello") << sendFirst;
        }
        // Handles events until a message arrives, or returns at once if the early send has already
        // caused one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.errors.isEmpty(); })) << sendFirst;
        // One more round of events gives a second message the chance to show before the count is
        // taken.
        QApplication::processEvents();
        EXPECT_EQ(messages.errors.size(), 1) << messages.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages.errors.front().contains(QStringLiteral("历史记录不可用"))) << sendFirst;
        sendTo(server.url("/later"));
        EXPECT_EQ(shownHtml(), "hello") << sendFirst;
        EXPECT_EQ(messages.errors.size(), 1) << sendFirst;
    }
}

} // namespace
