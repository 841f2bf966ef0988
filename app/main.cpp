#include "app/untFrmMain.h"
#include "platform/HttpEngine.h"

#include <QApplication>
#include <QNetworkProxyFactory>

int main(int argc, char* argv[])
{
    InitHttpEngines();
    // The browser control shares its GL context with the widgets; this must precede the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pollinator"));
    // The browser's proxy is the program's own setting, never http_proxy or the desktop's.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    TFrmMain FrmMain;
    FrmMain.show();
    return QApplication::exec();
}
