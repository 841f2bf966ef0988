/*
 * Centres by outer frames, as move() also positions the frame; without `over` nothing moves.
 */
#include "ui/CentreOnWindow.h"

#include <QWidget>

void CentreOnWindow(QWidget* window, const QWidget* over)
{
    if (!over) {
        return;
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(over->frameGeometry().center());
    window->move(frame.topLeft());
}
