#include "ui/BrowserPluginLoader.h"

#include "platform/AnsiQString.h"
#include "ui/BrowserControl.h"
#include "ui/BrowserPlugin.h"
#include "ui/BrowserProcessSettings.h"
#include "util/PollinatorError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QSet>

const char kBrowserPluginFileName[] = "pollinator-browser.so";

namespace {

QString& testFolder()
{
    static QString folder;
    return folder;
}

QStringList pluginPlaces()
{
    if (!testFolder().isEmpty()) {
        return {QDir(testFolder()).filePath(QLatin1String(kBrowserPluginFileName))};
    }
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString file = QStringLiteral("/pollinator/") + QLatin1String(kBrowserPluginFileName);
    return {programFolder.filePath(QStringLiteral("lib") + file),
            QDir::cleanPath(programFolder.filePath(QStringLiteral(POLLINATOR_INSTALLED_LIBDIR) + file))};
}

[[noreturn]] void refuse(const QString& path, const QString& reason)
{
    throw PollinatorError(QStringToAnsi(QStringLiteral("无法加载浏览器组件, 离线网页和原始网页不可用 "
                                                       "(程序的其他功能不受影响):\r\n%1\r\n%2")
                                            .arg(path, reason)));
}

BrowserPlugin& loadedPlugin()
{
    const QString path = BrowserPluginPath();
    if (path.isEmpty()) {
        QStringList places = pluginPlaces();
        for (QString& place : places) {
            place = QDir::toNativeSeparators(place);
        }
        refuse(places.join(QStringLiteral("\r\n")), QStringLiteral("找不到该文件"));
    }
    QPluginLoader loader(path);
    QObject* instance = loader.instance();
    if (!instance) {
        refuse(QDir::toNativeSeparators(path), loader.errorString());
    }
    auto* plugin = qobject_cast<BrowserPlugin*>(instance);
    if (!plugin) {
        refuse(QDir::toNativeSeparators(path), QStringLiteral("该文件不是本程序的浏览器组件"));
    }
    // The loader keeps one instance of a file for the whole run; each is prepared once.
    static QSet<BrowserPlugin*> prepared;
    if (!prepared.contains(plugin)) {
        plugin->prepare(BrowserSettings());
        prepared.insert(plugin);
    }
    return *plugin;
}

} // namespace

QString BrowserPluginPath()
{
    for (const QString& place : pluginPlaces()) {
        if (QFileInfo(place).isFile()) {
            return place;
        }
    }
    return QString();
}

BrowserControl* CreateBrowserControl(QWidget* parent)
{
    return loadedPlugin().createControl(parent);
}

void SetBrowserPluginFolder(const QString& folder)
{
    testFolder() = folder;
}
