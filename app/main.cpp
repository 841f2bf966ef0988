#include "app/ApplicationSetup.h"
#include "app/untFrmMain.h"
#include "platform/HttpEngine.h"
#include "ui/WebBrowserOfflinePages.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    InitHttpEngines();
    RegisterOfflinePageScheme();
    // The browser control shares its GL context with the widgets; this must precede the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    PrepareApplication(app);
    TFrmMain FrmMain;
    FrmMain.show();
    return QApplication::exec();
}
