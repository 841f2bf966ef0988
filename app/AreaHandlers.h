#pragma once

#include "ui/HandlerGuard.h"

#include <QWidget>

// Connects a signal to an event handler of one area of a window; the handler runs inside the guard, and its error
// box belongs to the area's window.
template <typename Area, typename Sender, typename Signal, typename Handler>
void ConnectAreaHandler(Area* area, Sender* sender, Signal signal, Handler handler)
{
    QObject::connect(sender, signal, area, [area, handler](const auto&... args) {
        RunGuarded(area->window(), [&] { HandlerGuardDetail::Call(area, handler, args...); });
    });
}
