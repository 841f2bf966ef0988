// The main window during a send, driven through the X server as a user drives it (xdotool's XTest events, the
// window manager's close), not through Qt's own event queue: run by scripts/with-xvfb.sh --openbox; skipped on
// other platforms. MainWindowBusyTest.cpp covers the same stories with Qt's events on every platform.
#include "gui/HeldSendFixture.h"
#include "platform/AtomicFile.h"
#include "support/FileReplaceWatch.h"
#include "support/LoopbackServer.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <optional>

namespace {

constexpr long kHeldMs = 30000;

class X11RealEvents : public HeldSendTest
{
protected:
    X11RealEvents()
        : HeldSendTest(kHeldMs)
    { }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "X11 only (scripts/with-xvfb.sh --openbox)";
        }
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->windowHandle()));
    }

    // Starts a send and, once its request has reached the server, has xdotool send `events` through the X
    // server; returns when the send has ended and xdotool with it.
    void sendWhileXdotool(const QStringList& events)
    {
        QProcess xdotool;
        xdotool.setProcessChannelMode(QProcess::ForwardedChannels);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (xdotool.state() == QProcess::NotRunning && server.requests().size() == 1) {
                watch.stop();
                xdotool.start(QStringLiteral("xdotool"), events);
            }
        });
        watch.start(5);
        send();
        EXPECT_FALSE(watch.isActive()) << "the send ended before its request reached the server";
        EXPECT_TRUE(QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(xdotool.exitCode(), 0);
    }

    // Where a control's middle lies on the screen, as xdotool's arguments.
    static QStringList clickOn(const QWidget* control)
    {
        const QPoint middle = control->mapToGlobal(control->rect().center());
        return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(middle.x()),
                QString::number(middle.y()), QStringLiteral("click"),  QStringLiteral("1")};
    }

    static void settle() { QApplication::processEvents(); }
};

TEST_F(X11RealEvents, ClicksKeysAndTypingAreDroppedAndEscCancels)
{
    setUrl(server.url("/held"));
    mainWindow().typePostData(QStringLiteral("kept"));
    mainWindow().edtData()->setFocus();
    QStringList events = clickOn(mainWindow().btnSendReqest());
    events << QStringLiteral("click") << QStringLiteral("1");
    events << clickOn(mainWindow().btnSaveToFile());
    events << clickOn(mainWindow().edtData());
    events << QStringLiteral("key") << QStringLiteral("F5") << QStringLiteral("ctrl+Return")
           << QStringLiteral("ctrl+s");
    // Typing as single keys: xdotool's `type` would take every argument after it as text.
    events << QStringLiteral("t") << QStringLiteral("y") << QStringLiteral("p") << QStringLiteral("e")
           << QStringLiteral("d") << QStringLiteral("Escape");
    sendWhileXdotool(events);
    settle();
    EXPECT_EQ(server.requests().size(), 1) << "no further send started, during the send or after it";
    EXPECT_EQ(saveDialogs.asked, 0);
    EXPECT_EQ(messages.errors, QStringList{QStringLiteral("已取消")});
    EXPECT_EQ(mainWindow().edtData()->text(), QStringLiteral("kept")) << "typing during the send is dropped";
}

TEST_F(X11RealEvents, TheWindowManagersCloseCancelsTheSendThenClosesAndSaves)
{
    FileReplaceWatch watch(m_dir.file("pollinator.ini"));
    setUrl(server.url("/held"));
    // Openbox's own binding: it asks the window to close (WM_DELETE_WINDOW), as its title bar button does.
    sendWhileXdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    EXPECT_TRUE(messages.errors.isEmpty()) << "a send the user closed on has nothing to tell";
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(watch.replaces(), 1);
    const std::optional<std::string> ini = ReadWholeFile(m_dir.file("pollinator.ini"));
    EXPECT_NE(ini.value_or("").find("URL=" + server.url("/held")), std::string::npos);
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace
