#include "ui/WebBrowserPlugin.h"

#include "ui/BrowserProcessSettings.h"
#include "ui/WebBrowser.h"

void WebBrowserPlugin::prepare(BrowserProcessSettings& settings)
{
    ShareBrowserSettings(settings);
}

BrowserControl* WebBrowserPlugin::createControl(QWidget* parent)
{
    return new WebBrowser(parent);
}
