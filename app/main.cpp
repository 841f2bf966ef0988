#include "app/ApplicationSetup.h"
#include "app/untFrmMain.h"
#include "platform/HttpEngine.h"
#include "platform/LargeBlockMemory.h"
#include "ui/BrowserGraphics.h"
#include "ui/WebBrowserOfflinePages.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    KeepLargeBlocksMapped();
    InitHttpEngines();
    RegisterOfflinePageScheme();
    DeferBrowserGraphics();
    QApplication app(argc, argv);
    PrepareApplication(app);
    TFrmMain FrmMain;
    FrmMain.show();
    return QApplication::exec();
}
