#pragma once

#include <QString>

class IniFile;

// The folder of the body last saved to a file, as stored in the settings file; empty when none is stored.
QString LastSaveFolder(const IniFile& ini);

// Stores the folder of `savedFile` as the one last saved to, when that folder exists.
void RememberSaveFolder(IniFile& ini, const QString& savedFile);

// Where the save dialog opens: `lastSaveFolder` when it is an existing folder, otherwise the user's download
// folder (XDG_DOWNLOAD_DIR of the XDG user dirs, or ~/Downloads without them) when it exists, otherwise home.
QString SaveDialogStartFolder(const QString& lastSaveFolder);
