#pragma once

#include "ui/BrowserPlugin.h"

#include <QObject>

// The browser plugin's entry: WebBrowser controls.
class WebBrowserPlugin : public QObject, public BrowserPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BrowserPlugin_iid)
    Q_INTERFACES(BrowserPlugin)

public:
    void prepare(BrowserProcessSettings& settings) override;
    BrowserControl* createControl(QWidget* parent) override;
};
