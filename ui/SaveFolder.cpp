#include "ui/SaveFolder.h"

#include "platform/AnsiQString.h"
#include "platform/IniFile.h"
#include "ui/SettingsKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool isExistingFolder(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isAbsolute() && info.isDir();
}

} // namespace

QString LastSaveFolder(const IniFile& ini)
{
    return AnsiToQString(ReadSetting(ini, SettingsKeys::LastSaveFolder));
}

void RememberSaveFolder(IniFile& ini, const QString& savedFile)
{
    // A name typed into a folder that does not exist fails to save; the folder saved to before stays.
    const QString folder = QFileInfo(savedFile).absolutePath();
    if (isExistingFolder(folder)) {
        WriteSetting(ini, SettingsKeys::LastSaveFolder, QStringToAnsi(folder));
    }
}

QString SaveDialogStartFolder(const QString& lastSaveFolder)
{
    if (isExistingFolder(lastSaveFolder)) {
        return lastSaveFolder;
    }
    // Qt reads $XDG_CONFIG_HOME/user-dirs.dirs as xdg-user-dirs writes it, $HOME expanded.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (isExistingFolder(downloads)) {
        return downloads;
    }
    return QDir::homePath();
}
