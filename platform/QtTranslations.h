#pragma once

class QCoreApplication;

// Installs Qt's own Chinese texts (dialog buttons, the file dialog, the edit boxes' context menus,
// the browser's menus) from Qt's translations folder, whatever language the user's locale names:
// the interface is Chinese everywhere. Answers whether Qt's base texts were found.
bool InstallQtTranslations(QCoreApplication& app);
