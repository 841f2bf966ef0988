#pragma once

#include <functional>

class QWidget;

// Runs `work` once, on the turn of the event loop after the first paint of `window` (its own or a child's) has
// reached the screen: start-up work that the first screen does not show waits until the user sees the window. A
// window destroyed first runs nothing. Whatever depends on the work must still run it itself when used earlier.
void RunAfterFirstPaint(QWidget& window, std::function<void()> work);
