#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Keeps the main window alive but out of reach while a send runs, from its first step to the shown result. The
// window paints, moves and resizes; clicks, keys and wheel turns aimed at it (its popups included) are dropped, so
// no handler starts meanwhile and nothing queues up for afterwards. Esc cancels the exchange; a close of the window
// cancels it too, and the window closes once the send has unwound. Dialogs the send opens take input as usual.
class ExchangeInputGate : public QObject
{
public:
    explicit ExchangeInputGate(QWidget& window);

    // The span of one send.
    class Busy
    {
    public:
        explicit Busy(ExchangeInputGate& gate);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        ExchangeInputGate& m_gate;
    };

    // The span in which the engine's transfer can be cancelled; a cancel asked for earlier in the send runs at once.
    class Cancellable
    {
    public:
        Cancellable(ExchangeInputGate& gate, std::function<void()> cancel);
        ~Cancellable();
        Cancellable(const Cancellable&) = delete;
        Cancellable& operator=(const Cancellable&) = delete;

    private:
        ExchangeInputGate& m_gate;
    };

    bool busy() const { return m_busy; }
    // The user closed the window during this send.
    bool closeAsked() const { return m_closeAsked; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cancel();
    bool aimsAtWindow(QObject* watched) const;
    bool ownedByWindow(const QObject* object) const;
    void begin();
    void end();

    QWidget& m_window;
    bool m_busy = false;
    bool m_cancelAsked = false;
    bool m_closeAsked = false;
    std::function<void()> m_cancel;
};
