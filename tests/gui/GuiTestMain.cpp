#include "platform/HttpEngine.h"
#include "platform/WebBrowserOfflinePages.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    InitHttpEngines();
    RegisterOfflinePageScheme();
    // As in the program: the browser control shares its GL context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pollinator"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
