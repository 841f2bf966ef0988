#pragma once

#include <QString>

class BrowserControl;
class QWidget;

// The browser plugin's file name. Beside the program in a build (lib/pollinator/ under the program's folder), in
// the program's library folder once installed (<prefix>/lib/<multiarch>/pollinator/).
extern const char kBrowserPluginFileName[];

// Where the plugin is taken from: the first of those places that holds it; empty when none does.
QString BrowserPluginPath();

// A browser control of the plugin, which is loaded (and prepared, BrowserPlugin.h) on the first call. A missing or
// broken plugin throws PollinatorError with the message the user sees; nothing else of the program needs it.
BrowserControl* CreateBrowserControl(QWidget* parent);

// Tests: the plugin is looked for in `folder` only from now on; an empty folder restores the program's places.
void SetBrowserPluginFolder(const QString& folder);
