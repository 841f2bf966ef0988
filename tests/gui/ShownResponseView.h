#pragma once

#include "ui/ResponseView.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// Shows `view` with `body` in `charset`, focused, and waits until it is on screen and its line index is complete.
inline void ShowIndexed(ResponseView& view, const std::string& body, Charset charset)
{
    view.resize(420, 300);
    view.show();
    view.setBody(std::make_shared<const std::string>(body), charset);
    view.setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    while (!view.indexComplete()) {
        QApplication::processEvents();
    }
}
