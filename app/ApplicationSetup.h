#pragma once

#include <QIcon>
#include <QString>

class QApplication;

// The name under which the desktop knows the program: its menu entry, icon and metadata files.
QString DesktopId();

// The program icon in every size drawn for it, for the windows and the task bar.
QIcon ProgramIcon();

// What the process needs before its application object exists: the allocator's setting, the browser's graphics left
// for its first use, and the browser engine's switches (the browser plugin itself is loaded on the first page, and
// libcurl on the first send).
void PrepareProcess();

// What the program sets on its application object before the first window: the title, the desktop
// entry and icon every window shows, and Qt's own texts in Chinese.
void PrepareApplication(QApplication& app);
