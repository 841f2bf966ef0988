#include "app/ApplicationSetup.h"
#include "platform/HttpEngine.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    InitHttpEngines();
    // As in the program: the browser control shares its GL context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // As in the program, so that the windows under test show its title, icon and Chinese dialogs.
    PrepareApplication(app);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
