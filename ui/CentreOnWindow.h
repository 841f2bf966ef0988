#pragma once

class QWidget;

// Moves a window, frame included, so that its centre lies on the centre of another window.
void CentreOnWindow(QWidget* window, const QWidget* over);
