// What the proxy, about and help windows ask of an X11 window manager, read back from the mapped windows
// by a client of its own as the window manager reads them (run by scripts/with-xvfb.sh; skipped on
// other platforms): the Motif hints name the buttons and functions, WM_NORMAL_HINTS the fixed size,
// and a window manager that runs answers with the actions it allows.
#include "gui/MainWindowFixture.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr uint32_t kMwmHintsFunctions = 1u << 0;
constexpr uint32_t kMwmHintsDecorations = 1u << 1;
constexpr uint32_t kMwmFuncAll = 1u << 0;
constexpr uint32_t kMwmFuncMinimize = 1u << 3;
constexpr uint32_t kMwmFuncMaximize = 1u << 4;
constexpr uint32_t kMwmFuncClose = 1u << 5;
constexpr uint32_t kMwmDecorAll = 1u << 0;
constexpr uint32_t kMwmDecorTitle = 1u << 3;
constexpr uint32_t kMwmDecorMinimize = 1u << 5;
constexpr uint32_t kMwmDecorMaximize = 1u << 6;

// WM_NORMAL_HINTS (ICCCM WM_SIZE_HINTS): the flags word, then min size at 5 and 6, max size at 7 and 8.
constexpr uint32_t kSizeHintMin = 1u << 4;
constexpr uint32_t kSizeHintMax = 1u << 5;

struct SizeHints
{
    bool hasMin = false;
    bool hasMax = false;
    QSize min;
    QSize max;
};

std::string SizeText(QSize size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// A connection of the test's own to the display the program shows on, as the window manager has one.
class XClient
{
public:
    XClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    { }
    ~XClient() { xcb_disconnect(m_connection); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return xcb_connection_has_error(m_connection) == 0; }

    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

    xcb_atom_t atom(const char* name) const
    {
        const auto cookie = xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::string atomName(xcb_atom_t value) const
    {
        const std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(
            xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, value), nullptr), &std::free);
        if (!reply) {
            return std::string();
        }
        return std::string(xcb_get_atom_name_name(reply.get()),
                           static_cast<size_t>(xcb_get_atom_name_name_length(reply.get())));
    }

    // A property of 32-bit items, empty when the window has none.
    std::vector<uint32_t> words(xcb_window_t window, const char* property) const
    {
        const auto cookie = xcb_get_property(m_connection, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        if (!reply || reply->format != 32) {
            return {};
        }
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }

    std::set<std::string> atomNames(xcb_window_t window, const char* property) const
    {
        std::set<std::string> names;
        for (const uint32_t value : words(window, property)) {
            names.insert(atomName(value));
        }
        return names;
    }

    SizeHints sizeHints(xcb_window_t window) const
    {
        const std::vector<uint32_t> hints = words(window, "WM_NORMAL_HINTS");
        SizeHints sizes;
        if (hints.size() < 9) {
            return sizes;
        }
        sizes.hasMin = (hints[0] & kSizeHintMin) != 0;
        sizes.hasMax = (hints[0] & kSizeHintMax) != 0;
        sizes.min = QSize(static_cast<int>(hints[5]), static_cast<int>(hints[6]));
        sizes.max = QSize(static_cast<int>(hints[7]), static_cast<int>(hints[8]));
        return sizes;
    }

    // The window manager named on the root window, as EWMH has it; none runs on a bare X server.
    bool windowManagerRuns() const { return !words(root(), "_NET_SUPPORTING_WM_CHECK").empty(); }

private:
    xcb_connection_t* m_connection;
};

// What one mapped window asks for and, under a window manager, what that manager allows.
struct WindowHints
{
    QString title;
    QSize size;
    std::vector<uint32_t> motif;
    SizeHints sizes;
    std::set<std::string> types;
    std::set<std::string> allowed;
    bool managed = false;
};

class X11WindowHints : public MainWindowTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "X11 only (scripts/with-xvfb.sh)";
        }
        ASSERT_TRUE(m_x.connected());
    }

    // Opens a window from the main window's menu as the user does and reads its hints once it is on
    // screen, and once the window manager, when one runs, has taken it in.
    WindowHints hintsOfWindowFrom(QAction* item)
    {
        WindowHints hints;
        const bool managed = m_x.windowManagerRuns();
        withRealDialogs(
            [item] { item->trigger(); },
            [&](QWidget& dialog) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.windowHandle()));
                const auto window = static_cast<xcb_window_t>(dialog.winId());
                if (managed) {
                    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_x.words(window, "_NET_WM_ALLOWED_ACTIONS").empty(); }));
                }
                hints.title = dialog.windowTitle();
                hints.size = dialog.size();
                hints.motif = m_x.words(window, "_MOTIF_WM_HINTS");
                hints.sizes = m_x.sizeHints(window);
                hints.types = m_x.atomNames(window, "_NET_WM_WINDOW_TYPE");
                hints.allowed = m_x.atomNames(window, "_NET_WM_ALLOWED_ACTIONS");
                hints.managed = managed;
                dialog.close();
            });
        return hints;
    }

    XClient m_x;
};

// Close only: the functions and buttons name no minimise and no maximise, and the size is fixed (min ==
// max), which is what makes a window manager refuse to resize or maximise. Openbox allows a dialog to be
// minimised whatever its hints say (it minimises the owner with it), so that action is not checked.
void ExpectCloseOnly(const WindowHints& hints)
{
    SCOPED_TRACE(hints.title.toStdString());
    ASSERT_GE(hints.motif.size(), 3u);
    const uint32_t flags = hints.motif[0];
    const uint32_t functions = hints.motif[1];
    const uint32_t decorations = hints.motif[2];
    EXPECT_TRUE(flags & kMwmHintsFunctions);
    EXPECT_TRUE(flags & kMwmHintsDecorations);
    EXPECT_FALSE(functions & kMwmFuncAll);
    EXPECT_TRUE(functions & kMwmFuncClose);
    EXPECT_FALSE(functions & kMwmFuncMinimize);
    EXPECT_FALSE(functions & kMwmFuncMaximize);
    EXPECT_FALSE(decorations & kMwmDecorAll);
    EXPECT_TRUE(decorations & kMwmDecorTitle);
    EXPECT_FALSE(decorations & kMwmDecorMinimize);
    EXPECT_FALSE(decorations & kMwmDecorMaximize);

    EXPECT_TRUE(hints.sizes.hasMin);
    EXPECT_TRUE(hints.sizes.hasMax);
    EXPECT_EQ(SizeText(hints.sizes.min), SizeText(hints.size));
    EXPECT_EQ(SizeText(hints.sizes.max), SizeText(hints.size));
    EXPECT_TRUE(hints.types.count("_NET_WM_WINDOW_TYPE_DIALOG"));

    if (hints.managed) {
        EXPECT_TRUE(hints.allowed.count("_NET_WM_ACTION_CLOSE"));
        EXPECT_TRUE(hints.allowed.count("_NET_WM_ACTION_MOVE"));
        for (const char* refused :
             {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
            EXPECT_FALSE(hints.allowed.count(refused)) << refused;
        }
    }
}

TEST_F(X11WindowHints, TheProxyWindowOffersOnlyClose)
{
    const WindowHints hints = hintsOfWindowFrom(mainWindow().mniProxy());
    EXPECT_EQ(hints.title, QStringLiteral("代理服务器"));
    EXPECT_EQ(hints.size, QSize(415, 331));
    ExpectCloseOnly(hints);
}

TEST_F(X11WindowHints, TheAboutWindowOffersOnlyClose)
{
    const WindowHints hints = hintsOfWindowFrom(mainWindow().mniAbout());
    EXPECT_TRUE(hints.title.startsWith(QStringLiteral("关于 ")));
    EXPECT_EQ(hints.size, QSize(414, 234));
    ExpectCloseOnly(hints);
}

// Close and maximise, no minimise; its size is free, so the window manager lets it be resized and maximised.
TEST_F(X11WindowHints, TheHelpWindowOffersCloseAndMaximise)
{
    const WindowHints hints = hintsOfWindowFrom(mainWindow().mniHelp());
    EXPECT_EQ(hints.title, QStringLiteral("使用帮助"));
    ASSERT_GE(hints.motif.size(), 3u);
    const uint32_t functions = hints.motif[1];
    const uint32_t decorations = hints.motif[2];
    EXPECT_TRUE(hints.motif[0] & kMwmHintsFunctions);
    EXPECT_FALSE(functions & kMwmFuncAll);
    EXPECT_TRUE(functions & kMwmFuncClose);
    EXPECT_TRUE(functions & kMwmFuncMaximize);
    EXPECT_FALSE(functions & kMwmFuncMinimize);
    EXPECT_TRUE(decorations & kMwmDecorMaximize);
    EXPECT_FALSE(decorations & kMwmDecorMinimize);
    EXPECT_FALSE(hints.sizes.hasMax && hints.sizes.max == hints.sizes.min) << "the help window can be resized";

    if (hints.managed) {
        for (const char* allowed : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                    "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
            EXPECT_TRUE(hints.allowed.count(allowed)) << allowed;
        }
    }
}

} // namespace
