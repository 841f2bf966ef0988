// TFrmMain (app/untFrmMain.cpp and its MainWindow*.cpp) is covered across MainWindow*Test.cpp, ResultTypesTest.cpp
// and OfflinePageTest.cpp; this file: progress and Esc while the exchange runs.
#include "gui/MainWindowFixture.h"
#include "support/LoopbackServer.h"

#include <QFile>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

// The exchange runs while the window paints: progress in panel 2, Esc cancels.

namespace {

constexpr size_t kBodyBytes = 100000;
constexpr size_t kFirstBytes = 4000;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class Exchange : public MainWindowTest
{
protected:
    // A body that stops after its first bytes; the rest would come much later than any test waits.
    void serveSlowBody()
    {
        // The headers and 4000 bytes go out at once; the other 96000 wait behind a delay far
        // beyond the fixture's idle limit. If Esc is missed, the engine's time limit ends the run
        // instead of the test hanging.
        ScriptedReply reply;
        reply.chunks.push_back({"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBodyBytes) + "\r\n\r\n"
                                    + std::string(kFirstBytes, 'a'),
                                0});
        reply.chunks.push_back({std::string(kBodyBytes - kFirstBytes, 'b'), 60000});
        server.respondWithScript(reply);
    }

    // Runs `start` and presses Esc once the progress panel reads `progress`; returns whether it ever did.
    bool escapeOnceShown(const QString& progress, const std::function<void()>& start)
    {
        // Set before the key is sent, so later ticks do not press Esc again while the run is
        // winding down.
        bool pressed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!pressed && panel(kProgressPanel) == progress) {
                pressed = true;
                QTest::keyClick(window.get(), Qt::Key_Escape);
            }
        });
        // The timer must be running before start(), which blocks until the exchange is over. The
        // ticks get through only because the exchange processes events, so a window frozen during
        // the run makes this function return false.
        watch.start(5);
        start();
        return pressed;
    }

    QString progress() const
    {
        return QStringLiteral("已接收 3.91 KB / 97.66 KB"); // kFirstBytes of kBodyBytes
    }

    LoopbackServer server;
};

TEST_F(Exchange, ShowsProgressAndEscCancelsTheDisplay)
{
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nprevious");
    setUrl(server.url("/first"));
    send();
    ASSERT_EQ(mainWindow().heldHtml(), "previous");
    mainWindow().setStatusPanelText(kSizePanel, QStringLiteral("old 4"));

    serveSlowBody();
    setUrl(server.url("/slow"));
    EXPECT_TRUE(escapeOnceShown(progress(), [this] { send(); }))
        << "the progress panel last read " << panel(kProgressPanel).toStdString();

    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(messages.errors.front(), QStringLiteral("已取消"));
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("正在加载html"));
    EXPECT_EQ(panel(kStatusPanel), QString());
    EXPECT_EQ(panel(kSizePanel), QStringLiteral("old 4"));
    EXPECT_EQ(mainWindow().responseText(), QString());
    EXPECT_EQ(mainWindow().heldHtml(), "previous") << "a cancelled run keeps the previous response";

    server.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nafter");
    send();
    EXPECT_EQ(shownHtml(), "after") << "the next send is not cancelled";
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("Html加载完成"));
}

TEST_F(Exchange, EscCancelsADownloadAndKeepsTheOldFile)
{
    const std::filesystem::path target = m_dir.file("keep.bin");
    std::ofstream(target, std::ios::binary) << "precious";
    serveSlowBody();
    setUrl(server.url("/slow"));
    saveDialogs.answers.push_back(QFile::decodeName(QByteArray::fromStdString(target.string())));
    EXPECT_TRUE(escapeOnceShown(progress(), [this] { mainWindow().clickSaveToFile(); }))
        << "the progress panel last read " << panel(kProgressPanel).toStdString();

    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(messages.errors.front(), QStringLiteral("已取消"));
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("正在从网址下载到文件"));
    EXPECT_EQ(ReadFile(target), "precious");
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "keep.bin" || name == "pollinator.ini" || name.rfind("History.db", 0) == 0)
            << "left behind: " << name;
    }
}

TEST_F(Exchange, ProgressWithoutAnAnnouncedSizeShowsTheBytesAlone)
{
    ScriptedReply reply;
    // FA0 is the chunk length in hexadecimal, 15 * 256 + 10 * 16 = 4000, and must match
    // kFirstBytes. A chunked reply has no Content-Length, so the panel has no total to show after
    // the slash.
    reply.chunks.push_back(
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFA0\r\n" + std::string(kFirstBytes, 'c') + "\r\n", 0});
    // The closing zero chunk is held back, so the body stays unfinished until Esc is pressed.
    reply.chunks.push_back({"0\r\n\r\n", 60000});
    server.respondWithScript(reply);
    setUrl(server.url("/chunked"));
    EXPECT_TRUE(escapeOnceShown(QStringLiteral("已接收 3.91 KB"), [this] { send(); }))
        << "the progress panel last read " << panel(kProgressPanel).toStdString();
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(messages.errors.front(), QStringLiteral("已取消"));
}

} // namespace
