#pragma once

#include <QObject>
#include <functional>
#include <type_traits>

class QWidget;

// Runs one event handler. An exception ends the handler and is shown in the error box captioned
// with the application title; it never crosses into Qt.
void RunGuarded(QWidget* owner, const std::function<void()>& handler);

namespace HandlerGuardDetail {

// A handler receives the signal's arguments when it takes them and none otherwise; a member
// handler runs on the owner.
template <typename Owner, typename Handler, typename... Args>
void Call(Owner* owner, const Handler& handler, const Args&... args)
{
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        if constexpr (std::is_invocable_v<const Handler&, Owner*, const Args&...>) {
            std::invoke(handler, owner, args...);
        } else {
            std::invoke(handler, owner);
        }
    } else if constexpr (std::is_invocable_v<const Handler&, const Args&...>) {
        handler(args...);
    } else {
        handler();
    }
}

} // namespace HandlerGuardDetail

// Connects a signal to an event handler of `owner` that runs inside RunGuarded; the connection
// ends with the owner.
template <typename Owner, typename Sender, typename Signal, typename Handler>
void ConnectGuarded(Owner* owner, Sender* sender, Signal signal, Handler handler)
{
    QObject::connect(sender, signal, owner, [owner, handler](const auto&... args) {
        RunGuarded(owner, [&] { HandlerGuardDetail::Call(owner, handler, args...); });
    });
}
