// From outside the program: clicks a point of a window through XTest and reports, in milliseconds after the press,
// every repaint the X server sees in the window (XDamage), until none has come for a quiet spell. Built and run by
// bench/click_to_paint.sh; the program under test is not touched.
//
//   click_paint_probe WINDOW_ID X Y [QUIET_MS] [TIMEOUT_MS] [BOX_X BOX_Y BOX_W BOX_H]
//
// X and Y are window coordinates. Prints "last MS" (the last repaint anywhere in the window) and, with a box,
// "box MS" (the last repaint that touched the box, such as the response text without its scroll bar).

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool Touches(const XRectangle& area, int x, int y, int w, int h)
{
    return area.x < x + w && x < area.x + area.width && area.y < y + h && y < area.y + area.height;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 6 && argc != 10) {
        std::fprintf(stderr, "usage: %s WINDOW X Y [QUIET_MS TIMEOUT_MS [BOX_X BOX_Y BOX_W BOX_H]]\n", argv[0]);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const double quietMs = argc >= 6 ? std::atof(argv[4]) : 1500;
    const double timeoutMs = argc >= 6 ? std::atof(argv[5]) : 60000;
    const bool box = argc == 10;
    const int bx = box ? std::atoi(argv[6]) : 0, by = box ? std::atoi(argv[7]) : 0;
    const int bw = box ? std::atoi(argv[8]) : 0, bh = box ? std::atoi(argv[9]) : 0;

    Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0, xtestEvent = 0, xtestError = 0, major = 0, minor = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)
        || !XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor)) {
        std::fprintf(stderr, "no display with XDamage and XTest\n");
        return 2;
    }
    const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    Window child = 0;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XSync(display, False);
    // Repaints from before the click (the pointer's move) are not counted.
    for (const Clock::time_point settle = Clock::now(); MsSince(settle) < 300;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }

    const Clock::time_point start = Clock::now();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    double last = 0, lastInBox = 0;
    int repaints = 0;
    for (;;) {
        const double now = MsSince(start);
        if (now > timeoutMs || (repaints > 0 && now - last > quietMs)) {
            break;
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEvent + XDamageNotify) {
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
                last = MsSince(start);
                ++repaints;
                if (box && Touches(notify.area, bx, by, bw, bh)) {
                    lastInBox = last;
                }
            }
        }
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, 5);
    }
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    std::printf("last %.1f\n", last);
    if (box) {
        std::printf("box %.1f\n", lastInBox);
    }
    std::printf("repaints %d\n", repaints);
    return 0;
}
