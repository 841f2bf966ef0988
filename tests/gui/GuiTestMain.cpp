#include "platform/HttpEngine.h"

#include <QApplication>
#include <QNetworkProxyFactory>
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
    // Names the browser tests use resolve to the loopback: the browser never looks a name up off the machine.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --host-resolver-rules=\"MAP nosuch.test 127.0.0.1\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    InitHttpEngines();
    PinBrowserNamesToLoopback();
    // As in the program: the browser control shares its GL context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pollinator"));
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
