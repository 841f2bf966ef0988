#include "app/ExchangeInputGate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

} // namespace

ExchangeInputGate::ExchangeInputGate(QWidget& window)
    : QObject(&window)
    , m_window(window)
{ }

ExchangeInputGate::Busy::Busy(ExchangeInputGate& gate)
    : m_gate(gate)
{
    m_gate.begin();
}

ExchangeInputGate::Busy::~Busy()
{
    m_gate.end();
}

ExchangeInputGate::Cancellable::Cancellable(ExchangeInputGate& gate, std::function<void()> cancel)
    : m_gate(gate)
{
    m_gate.m_cancel = std::move(cancel);
    if (m_gate.m_cancelAsked) {
        m_gate.m_cancel();
    }
}

ExchangeInputGate::Cancellable::~Cancellable()
{
    m_gate.m_cancel = nullptr;
}

void ExchangeInputGate::begin()
{
    m_busy = true;
    m_cancelAsked = false;
    m_closeAsked = false;
    QCoreApplication::instance()->installEventFilter(this);
}

void ExchangeInputGate::end()
{
    QCoreApplication::instance()->removeEventFilter(this);
    m_busy = false;
    if (m_closeAsked) {
        // Queued: the close path runs once, after the handler that ran the send has returned.
        QTimer::singleShot(0, &m_window, &QWidget::close);
    }
}

void ExchangeInputGate::cancel()
{
    m_cancelAsked = true;
    if (m_cancel) {
        m_cancel();
    }
}

// The window itself (as a widget and as the platform's window), its controls, its actions and shortcuts, and the
// popups they open (lists, menus); not the dialogs a send asks in.
bool ExchangeInputGate::aimsAtWindow(QObject* watched) const
{
    if (watched->isWindowType()) {
        return watched == m_window.windowHandle();
    }
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget) {
        return ownedByWindow(watched);
    }
    while (widget) {
        const QWidget* top = widget->window();
        if (top == &m_window) {
            return true;
        }
        if (top->windowType() != Qt::Popup) {
            return false;
        }
        widget = top->parentWidget();
    }
    return false;
}

bool ExchangeInputGate::ownedByWindow(const QObject* object) const
{
    for (const QObject* owner = object->parent(); owner; owner = owner->parent()) {
        if (owner == &m_window) {
            return true;
        }
    }
    return false;
}

bool ExchangeInputGate::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Close && watched == &m_window) {
        m_closeAsked = true;
        cancel();
        event->ignore();
        return true;
    }
    if (type == QEvent::ShortcutOverride && aimsAtWindow(watched)) {
        // Taken as the focus widget's own key, so no shortcut of the window fires; the key press then comes here.
        event->accept();
        return true;
    }
    if (!isUserInput(type) || !aimsAtWindow(watched)) {
        return false;
    }
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancel();
    }
    return true;
}
