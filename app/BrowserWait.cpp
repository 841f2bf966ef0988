/*
 * Runs a nested event loop until a predicate holds or one of three other endings comes first. Each
 * call pushes a flag onto a shared stack; the application-wide event filter, installed by the
 * outermost call and removed when the stack empties, sets the top flag on Esc. A generation
 * counter read at entry tells a call that a newer action has begun.
 */
#include "app/BrowserWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QWidget>

BrowserWait::BrowserWait(QWidget* window)
    : QObject(window)
    , m_window(window)
{ }

BrowserWait::Outcome BrowserWait::waitUntil(const std::function<bool()>& reached)
{
    const unsigned generation = m_generation;
    if (m_cancelled.empty()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    m_cancelled.push_back(false);
    // A nested wait pushes its flag above this one, so the position is kept: a wait at depth 2
    // reads m_cancelled[1].
    const size_t depth = m_cancelled.size();
    Outcome outcome = Outcome::Reached;
    while (!reached()) {
        if (generation != m_generation) {
            outcome = Outcome::Superseded;
            break;
        }
        if (m_cancelled[depth - 1]) {
            outcome = Outcome::Cancelled;
            break;
        }
        if (!m_window->isVisible()) {
            outcome = Outcome::WindowClosed;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    m_cancelled.pop_back();
    if (m_cancelled.empty()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    return outcome;
}

bool BrowserWait::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_window || m_cancelled.empty()) {
        return false;
    }
    m_cancelled.back() = true;
    return true;
}
