#pragma once

#include <QtPlugin>

class BrowserControl;
class QWidget;
struct BrowserProcessSettings;

// The browser plugin: the browser control and everything of the browser engine, in a shared object of its own that
// the program loads on its first page, so that a run that shows no page never loads the engine.
class BrowserPlugin
{
public:
    virtual ~BrowserPlugin() = default;

    // Once, before the first control: the plugin works on the program's settings from then on, and sets up the
    // engine's process-wide parts that must come before its first page.
    virtual void prepare(BrowserProcessSettings& settings) = 0;
    virtual BrowserControl* createControl(QWidget* parent) = 0;
};

// The number goes up with every change of BrowserPlugin, BrowserControl or BrowserProcessSettings: the loader then
// refuses a plugin of another build instead of handing the window a control it would misread.
#define BrowserPlugin_iid "org.pollinator.Pollinator.BrowserPlugin/1"
Q_DECLARE_INTERFACE(BrowserPlugin, BrowserPlugin_iid)
