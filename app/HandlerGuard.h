#pragma once

#include <functional>

class QWidget;

// Runs one event handler. An exception ends the handler and is shown in the error box captioned
// with the application title; it never crosses into Qt.
void RunGuarded(QWidget* owner, const std::function<void()>& handler);
