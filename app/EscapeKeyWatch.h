#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;
class QWidget;
struct xcb_connection_t;

// Sees Esc while the window waits for an exchange in a loop that takes no user input. Key events that reach
// the application anyway (delivered straight, as tests do) are caught by a filter; on X11, where the key
// events wait in Qt's queue, a connection of its own hears Esc on the window. The held Esc is delivered later
// like any input; it means nothing to the main window.
class EscapeKeyWatch : public QObject
{
public:
    EscapeKeyWatch(QWidget& window, std::function<void()> onEscape);
    ~EscapeKeyWatch() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listenOnX11(QWidget& window);
    void readX11Events();

    std::function<void()> m_onEscape;
    xcb_connection_t* m_connection = nullptr;
    unsigned char m_escapeKeycode = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
