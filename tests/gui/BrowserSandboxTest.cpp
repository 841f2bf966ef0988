#include "ui/WebBrowserEngineSwitches.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The test program ran the program's start-up switches before its application object, as the program does.
TEST(BrowserSandbox, IsOffOnlyForRoot)
{
    const bool root = geteuid() == 0;
    EXPECT_EQ(BrowserSandboxDisabledForRoot(), root);
    if (root) {
        EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
        return;
    }
    const QByteArray before = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    DisableBrowserSandboxForRoot();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    EXPECT_FALSE(BrowserSandboxDisabledForRoot());
    if (!before.isNull()) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", before);
    }
}

// As root, a page loads in a process started without the sandbox switch in its environment: the engine would end
// the whole process if the program did not turn its sandbox off.
TEST(BrowserSandbox, APageLoadsAsRootWithoutTheSwitchGiven)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "not root";
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=WebBrowserTest.ReadyStateRisesThroughEveryStepOfALoad")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
