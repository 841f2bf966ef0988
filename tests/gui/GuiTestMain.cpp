#include "platform/HttpEngine.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    InitHttpEngines();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pollinator"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
