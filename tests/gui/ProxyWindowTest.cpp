#include "forms/untFrmProxy.h"
#include "gui/MainWindowFixture.h"
#include "net/Tinyproxy.h"
#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "support/FileReplaceWatch.h"
#include "support/LoopbackServer.h"
#include "ui/MenuIcons.h"
#include "ui/SettingsKeys.h"

#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace K = SettingsKeys;

// The main window of the fixture, with the key of the protected password in a temporary config folder.
class ProxyWindowTest : public MainWindowTest
{
protected:
    ProxyWindowTest()
    {
        // The value is copied before setenv, which may make the returned pointer invalid. Unset
        // and empty are kept apart, so that the destructor can bring back either.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_hadConfigHome = old != nullptr;
        m_oldConfigHome = old ? old : "";
        setenv("XDG_CONFIG_HOME", m_dir.file("config").c_str(), 1);
    }
    // The environment belongs to the whole process; without this, later tests would look for their
    // configuration in a folder of this one.
    ~ProxyWindowTest() override
    {
        if (m_hadConfigHome) {
            setenv("XDG_CONFIG_HOME", m_oldConfigHome.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    // Built anew on each call, so a check made after a save does not rest on an object from before
    // it.
    IniFile settings() const { return IniFile(m_dir.file("pollinator.ini")); }
    std::string stored(const SettingKey& key) const { return ReadSetting(settings(), key); }
    // Goes past the program's windows and straight to the file. The proxy window shows such values
    // when it is next opened; tests of the main window call restart() first.
    void store(const SettingKey& key, const std::string& value) const
    {
        IniFile ini = settings();
        WriteSetting(ini, key, value);
    }
    // The password is written as given: plain text stands for an unprotected entry, and a caller
    // that wants a protected one passes it through ProtectText.
    void storeProxy(const std::string& server, const std::string& port, const std::string& user,
                    const std::string& password) const
    {
        store(K::ProxyServer, server);
        store(K::ProxyPort, port);
        store(K::ProxyUser, user);
        store(K::ProxyPwd, password);
    }
    // A fresh start of the program on the stored settings.
    void restart()
    {
        // The old window goes first. Assigning the new one alone would build it while the old one
        // is still alive and working on the same settings.
        window.reset();
        window = std::make_unique<TFrmMain>();
        window->show();
        QApplication::processEvents();
    }

    // The proxy window opened from the menu, answered by `answer`, which must close it.
    void editProxy(const std::function<void(TFrmProxy&)>& answer)
    {
        // The trigger does not return while the window is open, which is why `answer` has to close
        // it.
        withRealDialogs([this] { window->mniProxy->trigger(); },
                        [&answer](QWidget& dialog) {
                            auto* proxyWindow = qobject_cast<TFrmProxy*>(&dialog);
                            // ASSERT leaves just this lambda, not the test; `answer` is then not
                            // called for a dialog of another kind.
                            ASSERT_NE(proxyWindow, nullptr) << dialog.windowTitle().toStdString();
                            answer(*proxyWindow);
                        });
    }

    static void fill(TFrmProxy& form, const char* server, const char* port, const char* user, const char* password)
    {
        form.edtProxyServer->setText(QString::fromUtf8(server));
        form.edtProxyPort->setText(QString::fromUtf8(port));
        form.edtProxyUser->setText(QString::fromUtf8(user));
        form.edtProxyPwd->setText(QString::fromUtf8(password));
    }

private:
    bool m_hadConfigHome = false;
    std::string m_oldConfigHome;
};

TEST_F(ProxyWindowTest, WindowIsLaidOutAsDesigned)
{
    // Made directly and shown without a modal loop, so the test can look at it in its own time.
    TFrmProxy form(window.get());
    form.show();
    QApplication::processEvents();

    EXPECT_EQ(form.windowTitle(), QStringLiteral("代理服务器"));
    EXPECT_EQ(form.size(), QSize(415, 331));
    // Equal limits leave no room for resizing, whatever frame the window manager draws.
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "fixed border";
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_EQ(form.lbl1->text(), QStringLiteral("只支持http代理"));
    EXPECT_EQ(form.lbl1->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(form.lbl1->pos(), QPoint(112, 2));
    EXPECT_EQ(form.lblTips->text(), QStringLiteral("代理用户名和密码功能未经测试，不知道是否有用"));
    EXPECT_EQ(form.edtProxyServer->geometry(), QRect(96, 29, 185, 27));
    EXPECT_EQ(form.edtProxyPwd->geometry(), QRect(96, 155, 185, 27));
    EXPECT_EQ(form.btnSave->geometry(), QRect(64, 258, 105, 41));
    EXPECT_EQ(form.btnCancel->geometry(), QRect(240, 258, 105, 41));
    const QString hint = QStringLiteral("用户名和密码为可选项，如无密码请留空");
    EXPECT_EQ(form.edtProxyUser->toolTip(), hint);
    EXPECT_EQ(form.edtProxyPwd->toolTip(), hint);
    EXPECT_EQ(form.edtProxyServer->toolTip(), QString());
    EXPECT_EQ(form.edtProxyPwd->echoMode(), QLineEdit::Password);
    // The box itself is passed along, because the hint can differ from one widget to the next.
    EXPECT_EQ(form.edtProxyPwd->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, form.edtProxyPwd),
              '*');

    // The Tab key's way: the focus chain, without the controls that Tab passes by.
    const auto nextTabStop = [](QWidget* from) {
        QWidget* next = from->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus)) {
            next = next->nextInFocusChain();
        }
        return next;
    };
    // The first box stands at the end again to close the ring: seven entries make six steps. Save
    // and Cancel come before the user and password boxes.
    QWidget* const order[] = {form.edtProxyServer, form.edtProxyPort, form.btnSave,       form.btnCancel,
                              form.edtProxyUser,   form.edtProxyPwd,  form.edtProxyServer};
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        EXPECT_EQ(nextTabStop(order[i]), order[i + 1]) << order[i]->objectName().toStdString();
    }
}

TEST_F(ProxyWindowTest, EnterAndEscapePressNothing)
{
    TFrmProxy form(window.get());
    form.show();
    QApplication::processEvents();
    // A dialog sends Enter to its default button, and a focused autoDefault button takes it too,
    // so both properties must be off.
    EXPECT_FALSE(form.btnSave->isDefault() || form.btnSave->autoDefault());
    EXPECT_FALSE(form.btnCancel->isDefault() || form.btnCancel->autoDefault());
    // Puts something in the box that an unwanted save would leave in the file.
    form.edtProxyServer->setText(QStringLiteral("typed"));
    // The casts give the list one element type; a line edit and a button have none in common
    // otherwise.
    for (QWidget* focus : {static_cast<QWidget*>(form.edtProxyServer), static_cast<QWidget*>(form.btnSave)}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(focus, key);
            EXPECT_TRUE(form.isVisible()) << key;
        }
    }
    EXPECT_EQ(stored(K::ProxyServer), "") << "nothing was saved";
}

TEST_F(ProxyWindowTest, SaveStoresTheBoxesAsTypedAndThePasswordProtected)
{
    FileReplaceWatch watch(m_dir.file("pollinator.ini"));
    editProxy([](TFrmProxy& form) {
        EXPECT_EQ(form.edtProxyServer->text(), QString());
        fill(form, " proxy.lan ", " 3128", "alice", "s3cret pass");
        form.btnSave->click();
    });
    EXPECT_EQ(watch.replaces(), 1) << "all four keys in one replace of the file";
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stored(K::ProxyServer), " proxy.lan ");
    EXPECT_EQ(stored(K::ProxyPort), " 3128");
    EXPECT_EQ(stored(K::ProxyUser), "alice");
    const std::string password = stored(K::ProxyPwd);
    EXPECT_EQ(password.rfind(kProtectedPrefix, 0), 0u) << password;
    EXPECT_EQ(UnprotectText(password).text, "s3cret pass");

    std::ifstream file(m_dir.file("pollinator.ini"));
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << "the password is never in the file in clear";

    // The next opening shows what was saved, the password in plain in its box.
    editProxy([](TFrmProxy& form) {
        EXPECT_EQ(form.edtProxyServer->text(), QStringLiteral(" proxy.lan "));
        EXPECT_EQ(form.edtProxyPort->text(), QStringLiteral(" 3128"));
        EXPECT_EQ(form.edtProxyUser->text(), QStringLiteral("alice"));
        EXPECT_EQ(form.edtProxyPwd->text(), QStringLiteral("s3cret pass"));
        form.btnCancel->click();
    });
}

TEST_F(ProxyWindowTest, CancelAndTheTitleBarCloseWriteNothing)
{
    storeProxy("old.proxy", "8080", "bob", "plain-old");
    const std::string before = stored(K::ProxyPwd);
    // Two ways out that must do the same. Each runs after all four boxes were changed, so that any
    // one of them being written would be noticed.
    const std::function<void(TFrmProxy&)> closers[] = {
        [](TFrmProxy& form) { form.btnCancel->click(); },
        [](TFrmProxy& form) { form.close(); },
    };
    for (const auto& closeWindow : closers) {
        editProxy([&closeWindow](TFrmProxy& form) {
            fill(form, "new.proxy", "1", "eve", "new");
            closeWindow(form);
        });
        EXPECT_EQ(stored(K::ProxyServer), "old.proxy");
        EXPECT_EQ(stored(K::ProxyPort), "8080");
        EXPECT_EQ(stored(K::ProxyUser), "bob");
        EXPECT_EQ(stored(K::ProxyPwd), before);
    }
}

TEST_F(ProxyWindowTest, PlainStoredPasswordIsShownAndStoredProtectedOnTheNextSave)
{
    // The password has no prefix and so counts as plain text: it is shown as it stands, and saving
    // without an edit is enough to protect it.
    storeProxy("S", "", "", "plain-pass");
    editProxy([](TFrmProxy& form) {
        EXPECT_EQ(form.edtProxyPwd->text(), QStringLiteral("plain-pass"));
        form.btnSave->click();
    });
    const std::string password = stored(K::ProxyPwd);
    EXPECT_EQ(password.rfind(kProtectedPrefix, 0), 0u) << password;
    EXPECT_EQ(UnprotectText(password).text, "plain-pass");
    // The key lies under the redirected config folder, in a pollinator folder of its own, and its
    // mode must be exactly 0600: read and write for the owner, nothing for others.
    const std::filesystem::path key = ProtectionKeyFile();
    EXPECT_EQ(key.parent_path(), m_dir.file("config") / "pollinator");
    EXPECT_EQ(std::filesystem::status(key).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ProxyWindowTest, UndecryptablePasswordShowsEmptyAndIsSaidOnce)
{
    // The prefix marks the text as protected, but what follows cannot be decrypted, so this is not
    // taken for a plain password.
    storeProxy("S", "80", "alice", std::string(kProtectedPrefix) + "AAAAdamagedAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    restart();
    TFrmProxy form(window.get());
    form.show();
    // Lets events run until the message is there, since it need not come within show() itself.
    QTRY_COMPARE(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages.front(), QStringLiteral("代理密码无法解密，请重新输入"));
    EXPECT_EQ(form.edtProxyPwd->text(), QString());
    EXPECT_EQ(form.edtProxyUser->text(), QStringLiteral("alice"));
    // Showing the same window a second time must not bring the message again; the count stays at
    // 1.
    form.hide();
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(messages.messages.size(), 1) << "said once";
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(ProxyWindowTest, FailedWriteShowsTheErrorAndTheWindowStaysOpen)
{
    // Opened while the settings file can still be read; the obstacle comes afterwards, so that
    // only the save meets it.
    TFrmProxy form(window.get());
    form.show();
    QApplication::processEvents();
    fill(form, "S", "80", "", "");
    // A folder where the settings file should be: the file cannot be replaced.
    std::filesystem::remove(m_dir.file("pollinator.ini"));
    std::filesystem::create_directory(m_dir.file("pollinator.ini"));
    form.btnSave->click();
    EXPECT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(form.isVisible());
    // Removes the empty folder again, so the path is free before the form and the fixture go.
    std::filesystem::remove(m_dir.file("pollinator.ini"));
}

TEST_F(ProxyWindowTest, GlobeFollowsTheCheckBoxFromTheFirstPaint)
{
    const QImage green = IndicatorPicture(true).toImage();
    const QImage grey = IndicatorPicture(false).toImage();
    // If both pictures were alike, the comparisons below would pass whatever the window showed.
    ASSERT_NE(green, grey);
    // "True" counts in any of the two spellings here, while "1" and "yes" are off just as "False"
    // is.
    for (const char* value : {"True", "TRUE", "1", "yes", "False"}) {
        SCOPED_TRACE(value);
        store(K::UseProxy, value);
        restart();
        const bool on = std::string(value) == "True" || std::string(value) == "TRUE";
        EXPECT_EQ(window->chkUseProxy->isChecked(), on);
        EXPECT_EQ(window->imgStaBar->pixmap().toImage(), on ? green : grey);
    }
    // The loop ended with "False", so the box is clear now: the first click turns the globe green,
    // the second grey.
    window->chkUseProxy->click();
    EXPECT_EQ(window->imgStaBar->pixmap().toImage(), green);
    window->chkUseProxy->click();
    EXPECT_EQ(window->imgStaBar->pixmap().toImage(), grey);
}

// The send through a real tinyproxy that wants credentials and hands every request on to the origin.
TEST_F(ProxyWindowTest, EachEngineGoesThroughTheProxyAsTheSettingsSay)
{
    if (!Tinyproxy::installed()) {
        GTEST_SKIP() << "tinyproxy is not installed";
    }
    LoopbackServer origin;
    origin.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\norigin");
    // The Upstream line leads to the origin whatever host is asked for, and ViaProxyName puts a
    // word into the Via header by which the route can be told.
    Tinyproxy proxy("BasicAuth alice right-pass\nUpstream http 127.0.0.1:" + std::to_string(origin.port())
                    + "\nViaProxyName \"guarded\"\n");
    ASSERT_TRUE(proxy.ready());
    // Stored protected, as the window would save it; the send has to turn it back into plain text
    // for the proxy to accept it.
    storeProxy("127.0.0.1", std::to_string(proxy.port()), "alice", ProtectText("right-pass"));
    restart();

    // Refused means that the proxy was asked and turned the request down, so the origin sees
    // nothing.
    enum Outcome { ViaProxy, Direct, Refused };
    struct Case
    {
        const char* engine;
        bool ticked;
        Outcome outcome;
    };
    const Case cases[] = {
        {"ServerXMLHTTP", true, ViaProxy}, // the only engine that takes the credentials
        {"WinHTTP", true, Refused}, // the proxy, without credentials: its 407 is an error
        {"XMLHTTP", true, Direct}, // never a proxy
        {"ServerXMLHTTP", false, Direct},  {"WinHTTP", false, Direct},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.engine) + (c.ticked ? " ticked" : " unticked"));
        window->cbbComponent->setCurrentIndex(window->cbbComponent->findText(QString::fromLatin1(c.engine)));
        window->chkUseProxy->setChecked(c.ticked);
        // The origin keeps its records over all cases, so each one is measured against its own
        // start. The count goes from 0 to 1, stays there for the refused case and ends at 4.
        const size_t before = origin.requests().size();
        // The refused case leaves an error behind, which the next case would otherwise take for
        // its own.
        messages.errors.clear();
        setUrl(origin.url("/page"));
        send();

        if (c.outcome == Refused) {
            ASSERT_EQ(messages.errors.size(), 1);
            EXPECT_TRUE(messages.errors.front().contains(QStringLiteral("代理服务器要求身份验证")))
                << messages.errors.front().toStdString();
            EXPECT_EQ(origin.requests().size(), before);
            EXPECT_EQ(shownHtml(), "");
            continue;
        }
        EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(shownHtml(), "origin");
        ASSERT_EQ(origin.requests().size(), before + 1);
        const RecordedRequest request = origin.requests().back();
        if (c.outcome == ViaProxy) {
            // A request handed to an upstream proxy carries the full URL; one sent directly, as in
            // the other branch, carries the path alone.
            EXPECT_EQ(request.target, origin.url("/page"));
            EXPECT_NE(request.header("Via").find("guarded"), std::string::npos);
        } else {
            EXPECT_EQ(request.target, "/page");
            EXPECT_EQ(request.header("Via"), "");
        }
    }
}

// A proxy in use, then its server cleared in the window: the next request goes out directly.
TEST_F(ProxyWindowTest, ClearedServerSendsTheNextRequestDirectly)
{
    LoopbackServer origin;
    origin.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    // Plays the proxy but passes nothing on. It answers by itself, so the text shown tells which
    // server was reached.
    LoopbackServer recordingProxy;
    recordingProxy.respondWith("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nproxied");
    storeProxy("127.0.0.1", std::to_string(recordingProxy.port()), "", "");
    store(K::UseProxy, "True");
    restart();
    setUrl(origin.url("/first"));
    send();
    EXPECT_EQ(shownHtml(), "proxied");
    ASSERT_EQ(recordingProxy.requests().size(), 1u);
    EXPECT_EQ(recordingProxy.requests().front().target, origin.url("/first"));

    // The use of a proxy stays switched on and there is no restart: the empty server name alone
    // must change the route.
    editProxy([](TFrmProxy& form) {
        form.edtProxyServer->clear();
        form.btnSave->click();
    });
    setUrl(origin.url("/second"));
    send();
    EXPECT_EQ(shownHtml(), "ok");
    EXPECT_EQ(recordingProxy.requests().size(), 1u);
    // One request, not two: the first ended at the recording proxy and did not get here.
    ASSERT_EQ(origin.requests().size(), 1u);
    EXPECT_EQ(origin.requests().front().target, "/second");
}

} // namespace
