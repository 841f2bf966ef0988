// The main window's keys (app/MainWindowShortcuts.cpp, the menus of app/untFrmMain.cpp); MainWindowBusyTest.cpp
// covers the keys during a send.
#include "gui/MainWindowFixture.h"
#include "platform/AtomicFile.h"
#include "support/LoopbackServer.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <ostream>

// Each key as a user presses it, in the control that has the focus, and what it does there.

namespace {

// The first field is the object name under which the test finds the control to focus; the other
// two are the key press sent to it.
struct SendKey
{
    const char* control;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing parameter,
// so it must stay in the namespace of SendKey. Without it the report shows the raw bytes of the
// struct.
void PrintTo(const SendKey& key, std::ostream* out)
{
    *out << key.control << " key " << std::hex << key.key << " modifiers " << key.modifiers;
}

class ShortcutsTest : public MainWindowTest
{
protected:
    // The length in the header has to match the four bytes of the body, or the client would wait
    // for more or cut the text.
    ShortcutsTest() { server.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody"); }

    // Gives the named control the focus the way a user would have it before pressing a key. The
    // window is activated first because a control receives the focus only in the active window,
    // and the events are processed so that the change has taken effect when the caller sends its
    // key.
    QWidget* focused(const char* name) const
    {
        QWidget* control = window->findChild<QWidget*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        window->activateWindow();
        control->setFocus();
        QApplication::processEvents();
        return control;
    }

    LoopbackServer server;
};

class SendKeys : public ShortcutsTest, public testing::WithParamInterface<SendKey>
{ };

TEST_P(SendKeys, SendOnceFromTheFocusedControl)
{
    setUrl(server.url("/key"));
    QWidget* control = focused(GetParam().control);
    QTest::keyClick(control, GetParam().key, GetParam().modifiers);
    QApplication::processEvents();
    // Exactly one request: none means the control swallowed the key, and two would mean that both
    // the control and a window-wide shortcut acted on it.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(shownHtml(), "body");
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('|')).toStdString();
}

// The URL box sends on plain Return too, while the other controls are tested with Ctrl+Return or
// F5 only. The keypad's Enter is a key code of its own and carries the keypad modifier, so it
// needs its own row.
INSTANTIATE_TEST_SUITE_P(Keys, SendKeys,
                         testing::Values(SendKey{"edtUrl", Qt::Key_Return, Qt::NoModifier},
                                         SendKey{"edtUrl", Qt::Key_Return, Qt::ShiftModifier},
                                         SendKey{"edtUrl", Qt::Key_Return, Qt::ControlModifier},
                                         SendKey{"edtUrl", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
                                         SendKey{"edtUrl", Qt::Key_F5, Qt::NoModifier},
                                         SendKey{"edtData", Qt::Key_Return, Qt::ControlModifier},
                                         SendKey{"lvwHeaders", Qt::Key_Return, Qt::ControlModifier},
                                         SendKey{"mmoHtml", Qt::Key_Return, Qt::ControlModifier},
                                         SendKey{"mmoRespHeaders", Qt::Key_F5, Qt::NoModifier},
                                         SendKey{"cbbResultType", Qt::Key_F5, Qt::NoModifier},
                                         SendKey{"btnSaveToFile", Qt::Key_Return, Qt::ControlModifier}));

TEST_F(ShortcutsTest, CtrlSAsksForAFileAndSavesTheBodyThere)
{
    const std::filesystem::path target = m_dir.file("body.bin");
    setUrl(server.url("/save"));
    // The answer is queued before the key press, because the dialog is asked for while the key is
    // being handled.
    saveDialogs.answers.push_back(QFile::decodeName(QByteArray::fromStdString(target.string())));
    // Nothing was sent before this key, so the body found in the file comes from a request that
    // saving itself made.
    QTest::keyClick(focused("edtData"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saveDialogs.asked, 1);
    // A file that was not written compares as "<missing>", which tells it apart from an empty one.
    EXPECT_EQ(ReadWholeFile(target).value_or("<missing>"), "body");
    EXPECT_EQ(panel(kProgressPanel), QStringLiteral("文件保存完成"));
}

TEST_F(ShortcutsTest, CtrlLPutsTheFocusInTheUrlBoxWithItsTextSelected)
{
    setUrl(std::string("http://example.invalid/path"));
    // The focus starts in another control, so that finding it in the URL box proves the key moved
    // it.
    QTest::keyClick(focused("mmoHtml"), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), mainWindow().edtUrl());
    EXPECT_EQ(mainWindow().edtUrl()->selectedText(), QStringLiteral("http://example.invalid/path"));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ShortcutsTest, CtrlShiftCCopiesTheRequestAsACurlCommandAndTheMenuShowsIt)
{
    setUrl(server.url("/copied"));
    // Text left on the clipboard from earlier could otherwise pass for the copied command.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(focused("edtData"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("curl "))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QString::fromStdString(server.url("/copied")))) << copied.toStdString();
    // Building the command must not send the request it describes.
    EXPECT_TRUE(server.requests().empty());
    const auto* item = window->findChild<QAction*>(QStringLiteral("mniReqHeaderCopyAsCurl"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
}

TEST_F(ShortcutsTest, F1OpensTheHelpAndTheMenuShowsIt)
{
    EXPECT_EQ(mainWindow().mniHelp()->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(mainWindow().mniHelp()->text(), QStringLiteral("使用帮助(&H)"));
    QString title;
    withRealDialogs([&] { QTest::keyClick(focused("edtUrl"), Qt::Key_F1); },
                    [&](QWidget& dialog) {
                        // The title is copied while the dialog is open, since it is compared only
                        // after the dialog has been closed.
                        title = dialog.windowTitle();
                        dialog.close();
                    });
    EXPECT_EQ(title, QStringLiteral("使用帮助"));
}

TEST_F(ShortcutsTest, AltAndTheUnderlinedLetterOpenTheMenuAndItsItems)
{
    QMenu* menu = mainWindow().menu("mniMenu");
    QTest::keyClick(focused("edtUrl"), Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(menu->isVisible());
    QString title;
    // The letter goes to the open menu itself and without Alt, as an open menu takes its items'
    // letters directly.
    withRealDialogs([&] { QTest::keyClick(menu, Qt::Key_A); },
                    [&](QWidget& dialog) {
                        title = dialog.windowTitle();
                        dialog.close();
                    });
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(title.isEmpty()) << "the about window opened from its letter";
}

} // namespace
