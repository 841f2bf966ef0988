#include "app/untFrmMain.h"
#include "platform/HttpEngine.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    InitHttpEngines();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pollinator"));
    TFrmMain FrmMain;
    FrmMain.show();
    return QApplication::exec();
}
