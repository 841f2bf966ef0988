#pragma once

#include <QSize>

class QWidget;

// A top-level window's size with its frame, as the settings file stores it.
QSize OuterSize(const QWidget* window);

// Gives the window that size with its frame. The frame is known only once the window manager has
// framed the window, so a window not shown yet is corrected once when its frame appears; without
// that, each start would grow the window by its frame.
void SetOuterSize(QWidget* window, QSize outer);
