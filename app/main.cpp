/*
 * Prepares the process before QApplication exists, then shows the main window until quit.
 */
#include "app/ApplicationSetup.h"
#include "app/untFrmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    PrepareProcess();
    QApplication app(argc, argv);
    PrepareApplication(app);
    TFrmMain FrmMain;
    FrmMain.show();
    return QApplication::exec();
}
