#include "app/untFrmMain.h"
#include "platform/WebBrowser.h"

void TFrmMain::cbbResultTypeClick() { }

void TFrmMain::pnlBotResize()
{
    placeBrowser();
}

void TFrmMain::placeBrowser()
{
    // The browser shares the text box's place; it is brought to the front only for a page view.
    wb1->setGeometry(0, 0, mmoHtml->width(), mmoHtml->height());
}
