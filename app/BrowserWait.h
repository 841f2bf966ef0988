#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QWidget;

// The window's waits for the browser control. A wait sleeps until the next event arrives, so the window
// paints and answers meanwhile, and it ends as soon as the awaited state is reached, a newer action takes
// over (another result type, a send), the user presses Esc, or the window closes. Waits nest: a handler
// that runs inside a wait may wait in turn, and Esc ends the innermost one.
class BrowserWait : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Reached, Superseded, Cancelled, WindowClosed };

    explicit BrowserWait(QWidget* window);

    Outcome waitUntil(const std::function<bool()>& reached);
    // Ends every wait under way; their handlers leave the rest of their steps to the newer action.
    void supersede() { ++m_generation; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    unsigned m_generation = 0;
    // One entry per wait under way, innermost last: whether Esc ended it.
    std::vector<bool> m_cancelled;
};
