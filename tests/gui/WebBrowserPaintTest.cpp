#include "gui/BrowserWaits.h"
#include "gui/MainWindowFixture.h"
#include "support/LoopbackServer.h"
#include "ui/WebBrowser.h"

#include <QComboBox>
#include <QImage>
#include <QWebEngineView>

namespace {

constexpr int kOfflinePage = 2;

// The browser engine draws on whatever the window system gives it (offscreen, X11, Wayland without a GPU): a
// page whose whole surface is one colour must reach the screen in that colour, not merely load.
TEST_F(MainWindowTest, TheOfflinePageIsPaintedIntoTheWindow)
{
    LoopbackServer server;
    const std::string body = "<html><body style=\"margin:0;background:#ff8000\"></body></html>";
    server.respondWith("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size())
                       + "\r\n\r\n" + body);
    setUrl(server.url("/orange"));
    send();
    mainWindow().pickResultType(kOfflinePage);
    ASSERT_TRUE(WaitFor([this] { return mainWindow().wb1()->readyState() == WebBrowser::Complete; }));
    const auto centreColour = [this] {
        const QImage picture = mainWindow().wb1()->view()->grab().toImage();
        return picture.isNull() ? QColor() : picture.pixelColor(picture.width() / 2, picture.height() / 2);
    };
    EXPECT_TRUE(WaitFor([&] { return centreColour() == QColor(0xff, 0x80, 0x00); }))
        << "the centre shows " << centreColour().name().toStdString();
}

} // namespace
