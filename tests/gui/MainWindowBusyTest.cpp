// The main window while a send runs (app/ExchangeInputGate.cpp, app/MainWindowSend.cpp); MainWindowExchangeTest.cpp
// covers progress and Esc on a body under way, MainWindowShortcutsTest.cpp the keys of an idle window.
#include "gui/HeldSendFixture.h"
#include "platform/AtomicFile.h"
#include "support/FileReplaceWatch.h"
#include "support/LoopbackServer.h"

#include <QTest>
#include <QTimer>
#include <atomic>

// During a send the window paints but drops what the user aims at it: Esc cancels, a close cancels and closes.

namespace {

// Ten minutes, far longer than a test should take, so a held send ends because it was cancelled
// and not because its answer came.
constexpr long kHeldMs = 600000;

// Adds a way to act in the middle of a send. send() comes back only when the send is over, so
// whatever happens during it has to come from a timer.
class BusyWindow : public HeldSendTest
{
protected:
    BusyWindow()
        : HeldSendTest(kHeldMs)
    { }

    // Runs `start`, and `act` once its request has reached the server, while the send waits for its answer.
    void whileHeld(const std::function<void()>& act, const std::function<void()>& start)
    {
        // The server may have answered earlier sends in the same test, so the watch waits for one
        // request more than there were.
        const size_t before = server.requests().size();
        bool acted = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // The flag is set before `act` runs, because the timer keeps firing every 5 ms and
            // `act` may itself process events. Set afterwards, it could let `act` start a second
            // time.
            if (!acted && server.requests().size() > before) {
                acted = true;
                act();
            }
        });
        watch.start(5);
        // Blocks until the send has ended, while the event loop it runs fires the timer above. The
        // references the timer's lambda holds stay valid, as `watch` dies with this function.
        start();
        EXPECT_TRUE(acted) << "the send ended before its request reached the server";
    }
};

TEST_F(BusyWindow, EscInAnyControlCancelsAndKeepsTheHeldResponse)
{
    for (const char* control : {"edtUrl", "edtData", "mmoHtml", "btnSendReqest"}) {
        SCOPED_TRACE(control);
        // Lets /first be answered at once, so that there is a held response to lose. The 0 below
        // makes the next request wait again.
        m_answered = 1;
        setUrl(server.url("/first"));
        send();
        ASSERT_EQ(mainWindow().heldHtml(), "later");
        m_answered = 0;
        const size_t before = server.requests().size();
        // The list is shared by all rounds of the loop. Emptied here, it has to hold exactly one
        // message at the end of each round.
        messages.errors.clear();

        setUrl(server.url("/held"));
        QWidget* target = window->findChild<QWidget*>(QLatin1String(control));
        ASSERT_NE(target, nullptr);
        target->setFocus();
        whileHeld([target] { QTest::keyClick(target, Qt::Key_Escape); }, [this] { send(); });
        settle();
        EXPECT_EQ(messages.errors, QStringList{QStringLiteral("已取消")});
        EXPECT_EQ(mainWindow().heldHtml(), "later") << "a cancelled send keeps the response held before";
        EXPECT_EQ(panel(kProgressPanel), QStringLiteral("正在加载html"));
        EXPECT_EQ(server.requests().size(), before + 1);
    }
}

TEST_F(BusyWindow, CloseCancelsTheSendThenClosesAndSavesOnce)
{
    FileReplaceWatch watch(m_dir.file("pollinator.ini"));
    setUrl(server.url("/held"));
    bool refused = false;
    // close() returns false when the window turns the close down, which it has to do while the
    // send is still on the stack.
    whileHeld([&] { refused = !window->close(); }, [this] { send(); });
    EXPECT_TRUE(refused) << "the close waits until the send has unwound";
    EXPECT_TRUE(messages.errors.isEmpty()) << "a send the user closed on has nothing to tell";
    EXPECT_EQ(watch.replaces(), 0) << "no save before the send has unwound";
    // Lets the postponed close run, which takes place once control is back in the event loop.
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(watch.replaces(), 1);
    // A second round of events would bring out a close that had been queued twice, seen as a
    // second replacement of the file.
    settle();
    EXPECT_EQ(watch.replaces(), 1) << "the close path ran once";
    const std::optional<std::string> ini = ReadWholeFile(m_dir.file("pollinator.ini"));
    EXPECT_NE(ini.value_or("").find("URL=" + server.url("/held")), std::string::npos);
    EXPECT_EQ(server.requests().size(), 1);
}

// A close that comes while the emptied boxes paint, before the transfer starts, cancels it all the same.
TEST_F(BusyWindow, CloseBeforeTheTransferStartsCancelsItOnceItStarts)
{
    FileReplaceWatch watch(m_dir.file("pollinator.ini"));
    setUrl(server.url("/held"));
    // A zero timer fires as soon as the event loop next runs, and that is inside send(). The
    // window as its context drops the call should the window be gone by then.
    QTimer::singleShot(0, window.get(), [this] { window->close(); });
    send();
    // send() has come back, but the window still stands: here too the close is finished only by
    // the event loop, in settle().
    EXPECT_TRUE(window->isVisible());
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(watch.replaces(), 1);
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(BusyWindow, ClicksKeysAndTypingDuringASendAreDroppedNotQueued)
{
    setUrl(server.url("/held"));
    mainWindow().typePostData(QStringLiteral("kept"));
    const int resultType = mainWindow().cbbResultType()->currentIndex();
    whileHeld(
        [this] {
            const MainWindowPage page = mainWindow();
            QTest::mouseClick(page.btnSendReqest(), Qt::LeftButton);
            QTest::mouseClick(page.btnSendReqest(), Qt::LeftButton);
            QTest::mouseClick(page.btnSaveToFile(), Qt::LeftButton);
            QTest::keyClick(page.cbbResultType(), Qt::Key_Down);
            // The list of a combo box opens in a window of its own, so its keys don't pass through
            // the main window. They have to be dropped as well, or Down and Return would change
            // the result type.
            page.cbbResultType()->showPopup();
            QTest::keyClick(page.cbbResultType()->view(), Qt::Key_Down);
            QTest::keyClick(page.cbbResultType()->view(), Qt::Key_Return);
            page.cbbResultType()->hidePopup();
            QTest::keyClick(page.edtUrl(), Qt::Key_Return);
            QTest::keyClick(page.edtUrl(), Qt::Key_Return, Qt::ControlModifier);
            QTest::keyClick(page.lvwHeaders(), Qt::Key_F5);
            QTest::keyClick(page.edtData(), Qt::Key_S, Qt::ControlModifier);
            QTest::keyClicks(page.edtData(), QStringLiteral("typed"));
            // Comes last because it ends the send. It is also the one input of this list that has
            // to work.
            QTest::keyClick(window.get(), Qt::Key_Escape);
        },
        [this] { send(); });
    settle();
    // Checked after settle(), when any input that had been queued instead of dropped would have
    // started its own send.
    EXPECT_EQ(server.requests().size(), 1) << "no further send started, during the send or after it";
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(saveDialogs.asked, 0);
    EXPECT_EQ(messages.errors, QStringList{QStringLiteral("已取消")});
    EXPECT_EQ(mainWindow().edtData()->text(), QStringLiteral("kept")) << "typing during the send is dropped";
    EXPECT_EQ(mainWindow().cbbResultType()->currentIndex(), resultType);

    // The same box that ignored "typed" a moment ago, so the block has to end with the send.
    QTest::keyClicks(mainWindow().edtData(), QStringLiteral("!"));
    EXPECT_EQ(mainWindow().edtData()->text(), QStringLiteral("kept!")) << "the idle window takes typing again";
    QTest::mouseClick(mainWindow().btnSendReqest(), Qt::LeftButton);
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(shownHtml(), "later");
}

} // namespace
