#include "app/ApplicationSetup.h"
#include "ui/BrowserPluginLoader.h"

#include <QApplication>
#include <gtest/gtest.h>

// The browser resolves every name to loopback, so that no page a test opens sends a query out; a test
// proxy, when one is set, resolves names itself.
void PinBrowserNamesToLoopback()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += QByteArrayLiteral(" --host-resolver-rules=\"MAP * 127.0.0.1\"");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

int main(int argc, char** argv)
{
    PinBrowserNamesToLoopback();
    // As in the program: the browser's graphics and the browser itself made on first use, libcurl loaded on the first
    // send.
    PrepareProcess();
    QApplication app(argc, argv);
    // As in the program, so that the windows under test show its title, icon and Chinese dialogs.
    PrepareApplication(app);
    // The window loads the plugin of this build, as the program beside it does.
    SetBrowserPluginFolder(QStringLiteral(POLLINATOR_BROWSER_PLUGIN_DIR));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
