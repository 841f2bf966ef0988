/*
 * Holds the start-up settings in two stages, one for the bare process and one for the application
 * object. The desktop id and the icon are functions of their own, which the second stage uses.
 */
#include "app/ApplicationSetup.h"

#include "platform/LargeBlockMemory.h"
#include "platform/QtTranslations.h"
#include "ui/BrowserGraphics.h"
#include "ui/DeferredIcon.h"
#include "ui/WebBrowserEngineSwitches.h"

#include <QApplication>

namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

} // namespace

QString DesktopId()
{
    return QStringLiteral(POLLINATOR_DESKTOP_ID);
}

QIcon ProgramIcon()
{
    std::vector<QString> files;
    for (int side : kIconSizes) {
        // Side 16 gives ":/appicon/16"; a size added to kIconSizes needs a resource under that
        // name.
        files.push_back(QStringLiteral(":/appicon/%1").arg(side));
    }
    return DecodedAheadIcon(std::move(files));
}

void PrepareProcess()
{
    KeepLargeBlocksMapped();
    DeferBrowserGraphics();
    KeepBrowserUdpBehindProxy();
    DisableBrowserSandboxForRoot();
}

void PrepareApplication(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Pollinator"));
    QGuiApplication::setDesktopFileName(DesktopId());
    QApplication::setWindowIcon(ProgramIcon());
    InstallQtTranslations(app);
}
