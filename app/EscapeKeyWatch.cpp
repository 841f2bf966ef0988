/*
 * Calls one callback on Esc by two routes: an application-wide event filter and, on the xcb
 * platform, a second X connection whose socket a QSocketNotifier watches. The keycode of Esc is
 * looked up once and compared with the key presses read from that connection. If the connection
 * cannot be made, the filter remains the only route.
 */
#include "app/EscapeKeyWatch.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

constexpr xcb_keysym_t kEscapeKeysym = 0xFF1B;

// The keycode that gives Esc, 0 when none does.
unsigned char escapeKeycode(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Both ends of the range count: keycodes 8 to 255 give 248 entries.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (!mapping) {
        return 0;
    }
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perKeycode = mapping->keysyms_per_keycode;
    unsigned char found = 0;
    for (int i = 0; i < count && found == 0; ++i) {
        for (int j = 0; j < perKeycode; ++j) {
            // The reply is a flat table with perKeycode entries for each keycode: at 7 per
            // keycode, index 15 is i = 2, j = 1 and yields min_keycode + 2.
            if (keysyms[i * perKeycode + j] == kEscapeKeysym) {
                found = static_cast<unsigned char>(setup->min_keycode + i);
                break;
            }
        }
    }
    std::free(mapping);
    return found;
}

} // namespace

EscapeKeyWatch::EscapeKeyWatch(QWidget& window, std::function<void()> onEscape)
    : m_onEscape(std::move(onEscape))
{
    qApp->installEventFilter(this);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        listenOnX11(window);
    }
}

EscapeKeyWatch::~EscapeKeyWatch()
{
    qApp->removeEventFilter(this);
    // The notifier goes first because it watches the descriptor that xcb_disconnect closes.
    m_notifier.reset();
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}

bool EscapeKeyWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_onEscape();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Several clients may each select key presses on one window: this one sees Esc without taking it from Qt.
void EscapeKeyWatch::listenOnX11(QWidget& window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even when it fails, and that object must still be
        // released.
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_escapeKeycode = escapeKeycode(connection);
    const uint32_t mask = XCB_EVENT_MASK_KEY_PRESS;
    xcb_change_window_attributes(connection, static_cast<xcb_window_t>(window.window()->winId()), XCB_CW_EVENT_MASK,
                                 &mask);
    // xcb buffers requests; without the flush the server might not learn of the event mask.
    xcb_flush(connection);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readX11Events(); });
}

void EscapeKeyWatch::readX11Events()
{
    bool escape = false;
    // One activation may stand for several queued events, so the queue is drained; several Esc
    // presses in one batch make one call.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7F) == XCB_KEY_PRESS && m_escapeKeycode != 0
            && reinterpret_cast<xcb_key_press_event_t*>(event)->detail == m_escapeKeycode) {
            escape = true;
        }
        std::free(event);
    }
    if (escape) {
        m_onEscape();
    }
}
