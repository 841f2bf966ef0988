#include "ui/WebBrowser.h"
#include "ui/WebBrowserEngineSwitches.h"
#include "ui/WebBrowserOfflinePages.h"
#include "ui/WebBrowserPage.h"
#include "util/AnsiCodePage.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The offline page against the same bytes in two yardsticks, in one run: a shown bare view loading them from a
// bare scheme handler the way the offline page is served, and the program's live page of them from a loopback
// server. Each load is timed from the choice to the top of the page on screen and to the page complete: loaded,
// showing itself (not a still picture of its top) and laid out, which the page's answer to a question about its
// height shows (the offline page is also timed to interactive, where the window reports it loaded). Every load gets a
// page whose top band has a colour of its own, so that no load sees the one before on screen. Run it on a display (Xvfb
// is fine). Arguments, when given, are the page sizes in kB.

namespace {

const QByteArray kBareScheme = QByteArrayLiteral("bare");
const int kLoadLimitMs = 180000;

// A page whose top is a band of colour #000000 (replaced for each load), then ordinary lines of Chinese links, as
// GB18030 bytes.
QByteArray MakePage(size_t size)
{
    std::string page = "<html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">"
                       "<div style=\"background:#000000;height:60px\"></div>\r\n";
    while (page.size() < size) {
        page += "<div class=\"item\"><a href=\"/item/12345\">中文网页内容测试</a> ordinary words</div>\r\n";
    }
    page += "</body></html>";
    const std::string ansi = Utf8ToAnsi(page);
    return QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size()));
}

// A colour of its own for each load, far enough from the one before to tell apart in a pixel.
QColor LoadColour(int load)
{
    return QColor::fromHsv((load * 67) % 360, 255, 200);
}

void Paint(QByteArray& page, const QColor& colour)
{
    const qsizetype at = page.indexOf("background:#") + 12;
    page.replace(at, 6, colour.name().mid(1).toLatin1());
}

class BareHandler : public QWebEngineUrlSchemeHandler
{
public:
    QByteArray bytes;
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        auto* buffer = new QBuffer;
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        // The job reads the buffer after this method has returned, so the buffer has to live until
        // the job is destroyed.
        connect(job, &QObject::destroyed, buffer, &QObject::deleteLater);
        job->reply(QByteArrayLiteral("text/html;charset=gb18030"), buffer);
    }
};

// Serves `bytes` at /page as GB18030 HTML; any other address is not found.
class PageServer : public QTcpServer
{
public:
    QByteArray bytes;

    PageServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url(int load) const { return QUrl(QStringLiteral("http://127.0.0.1:%1/page?%2").arg(serverPort()).arg(load)); }

private:
    void answer(QTcpSocket* socket)
    {
        QByteArray& request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) {
            return;
        }
        const bool page = request.startsWith("GET /page");
        m_requests.remove(socket);
        const QByteArray body = page ? bytes : QByteArray();
        socket->write(QByteArray(page ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                      + "Content-Type: text/html; charset=gb18030\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n");
        socket->write(body);
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
            if (socket->bytesToWrite() == 0) {
                socket->disconnectFromHost();
            }
        });
    }

    QHash<QTcpSocket*, QByteArray> m_requests;
};

// Runs the event loop until `done`; false when the load limit ran out first.
bool WaitUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(kLoadLimitMs);
    QTimer wake;
    wake.start(100);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

// What the screen shows at the view's top left, whichever widget paints it.
bool TopIsPainted(QWidget* view, const QColor& colour)
{
    const QPoint at = view->mapTo(view->window(), QPoint(0, 0));
    const QImage shot = view->screen()->grabWindow(view->window()->winId(), at.x(), at.y(), 20, 20).toImage();
    return !shot.isNull() && shot.pixelColor(10, 10).rgb() == colour.rgb();
}

struct Timing
{
    double interactive = 0;
    double firstPaint = 0;
    double loaded = 0;
    // Loaded, showing the page itself and laid out: the page answers a question about its height, which it can only
    // once its layout is done and its renderer is free.
    double complete = 0;
    bool timedOut = false;
};

// Polls the top of `shown` until it shows `colour`; `start` starts the load and connects what records its end, and
// answers that connection. Once loaded and no longer `standingIn`, the page is asked for its height.
template <typename Start>
Timing TimeLoad(
    QWidget* shown, QWebEnginePage* page, const QColor& colour, Start start,
    const std::function<bool()>& standingIn = [] { return false; })
{
    Timing timing;
    QElapsedTimer clock;
    clock.start();
    bool asked = false;
    QTimer poll;
    poll.start(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (timing.firstPaint == 0 && TopIsPainted(shown, colour)) {
            timing.firstPaint = clock.nsecsElapsed() / 1e9;
        }
        if (timing.loaded > 0 && !asked && !standingIn()) {
            asked = true;
            page->runJavaScript(QStringLiteral("document.documentElement.scrollHeight"),
                                [&](const QVariant&) { timing.complete = clock.nsecsElapsed() / 1e9; });
        }
    });
    const QMetaObject::Connection ends = start(clock, timing);
    timing.timedOut = !WaitUntil([&] { return timing.firstPaint > 0 && timing.complete > 0; });
    QObject::disconnect(ends);
    return timing;
}

// Records the browser control's steps into `result`.
QMetaObject::Connection RecordSteps(WebBrowser& browser, QElapsedTimer& clock, Timing& result)
{
    return QObject::connect(&browser, &WebBrowser::readyStateChanged, &browser, [&result, &clock](int state) {
        const double now = clock.nsecsElapsed() / 1e9;
        if (state >= WebBrowser::Interactive && result.interactive == 0) {
            result.interactive = now;
        }
        if (state == WebBrowser::Complete && result.loaded == 0) {
            result.loaded = now;
        }
    });
}

Timing Ours(WebBrowser& browser, const QByteArray& page, const QColor& colour)
{
    browser.setVisible(false);
    // The control as a whole: a large offline page shows as a still picture over the view while it loads, which
    // does not count as the page shown.
    return TimeLoad(
        &browser, browser.page(), colour,
        [&](QElapsedTimer& clock, Timing& result) {
            const auto ends = RecordSteps(browser, clock, result);
            browser.LoadFromMemory(page.toStdString());
            browser.setVisible(true);
            return ends;
        },
        [&] { return browser.showsStillPicture(); });
}

Timing Live(WebBrowser& browser, PageServer& server, const QColor& colour, int load)
{
    browser.setVisible(false);
    return TimeLoad(&browser, browser.page(), colour, [&](QElapsedTimer& clock, Timing& result) {
        const auto ends = RecordSteps(browser, clock, result);
        browser.Navigate2(QWebEngineHttpRequest(server.url(load)), QByteArray());
        browser.setVisible(true);
        return ends;
    });
}

Timing Bare(QWebEngineView& view, int load)
{
    view.setVisible(false);
    return TimeLoad(&view, view.page(), LoadColour(load), [&](QElapsedTimer& clock, Timing& result) {
        const auto ends = QObject::connect(view.page(), &QWebEnginePage::loadFinished, view.page(), [&result, &clock] {
            if (result.loaded == 0) {
                result.loaded = clock.nsecsElapsed() / 1e9;
            }
        });
        view.load(QUrl(QStringLiteral("bare://p%1.local/").arg(load)));
        view.setVisible(true);
        return ends;
    });
}

// Needs at least one value. Run counts are odd, so the index is the true middle: 3 of 7, 1 of 3.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    DisableBrowserSandboxForRoot();
    RegisterOfflinePageScheme();
    QWebEngineUrlScheme bare(kBareScheme);
    bare.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    bare.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(bare);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    QWidget window;
    window.resize(640, 480);
    const QRect place(0, 0, 618, 460);
    auto* offline = new WebBrowser(&window);
    auto* live = new WebBrowser(&window);
    QWebEngineProfile bareProfile;
    BareHandler handler;
    bareProfile.installUrlSchemeHandler(kBareScheme, &handler);
    auto* bareView = new QWebEngineView(&window);
    bareView->setPage(new QWebEnginePage(&bareProfile, bareView));
    for (QWidget* view :
         {static_cast<QWidget*>(offline), static_cast<QWidget*>(live), static_cast<QWidget*>(bareView)}) {
        view->setGeometry(place);
        view->setVisible(false);
    }
    window.show();
    PageServer server;

    std::printf("%-9s %4s | %9s %9s %9s | %9s %9s | %9s %9s | %8s %8s\n", "page", "runs", "ours int", "ours top",
                "ours end", "bare top", "bare end", "live top", "live end", "/bare", "/live");
    std::vector<size_t> sizes = {1'000'000, 10'000'000, 100'000'000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) {
            sizes.push_back(std::stoul(argv[i]) * 1000);
        }
    }
    int load = 0;
    for (const size_t size : sizes) {
        QByteArray page = MakePage(size);
        if (size > WebBrowser::kOfflinePageLimit) {
            // The offline page shows its note in place of the text: timed to complete, beside the live page.
            Paint(page, LoadColour(++load));
            server.bytes = page;
            const Timing liveTiming = Live(*live, server, LoadColour(load), load);
            live->setVisible(false);
            QElapsedTimer clock;
            clock.start();
            offline->LoadFromMemory(page.toStdString());
            offline->setVisible(true);
            WaitUntil([&] { return offline->readyState() == WebBrowser::Complete; });
            const double note = clock.nsecsElapsed() / 1e9;
            offline->setVisible(false);
            std::printf("%-9s %4d | note shown after %.3f s | live top %.3f end %.3f%s\n",
                        (std::to_string(size / 1000) + " kB").c_str(), 1, note, liveTiming.firstPaint,
                        liveTiming.complete, liveTiming.timedOut ? " (timed out)" : "");
            std::fflush(stdout);
            continue;
        }
        const int runs = size >= 50'000'000 ? 1 : size >= 5'000'000 ? 3 : 5;
        std::vector<double> oursInteractive, oursTop, oursEnd, bareTop, bareEnd, liveTop, liveEnd;
        bool timedOut = false;
        for (int i = 0; i < runs && !timedOut; ++i) {
            Paint(page, LoadColour(++load));
            handler.bytes = page;
            const Timing bareTiming = Bare(*bareView, load);
            bareView->setVisible(false);
            Paint(page, LoadColour(++load));
            server.bytes = page;
            const Timing liveTiming = Live(*live, server, LoadColour(load), load);
            live->setVisible(false);
            Paint(page, LoadColour(++load));
            const Timing ours = Ours(*offline, page, LoadColour(load));
            offline->setVisible(false);
            std::fprintf(stderr, "load %d: bare %.3f/%.3f/%.3f live %.3f/%.3f/%.3f ours %.3f/%.3f/%.3f/%.3f\n", load,
                         bareTiming.firstPaint, bareTiming.loaded, bareTiming.complete, liveTiming.firstPaint,
                         liveTiming.loaded, liveTiming.complete, ours.interactive, ours.firstPaint, ours.loaded,
                         ours.complete);
            timedOut = bareTiming.timedOut || liveTiming.timedOut || ours.timedOut;
            if (timedOut) {
                std::printf("%-9s timed out after %d s: bare %d, live %d, ours %d\n",
                            (std::to_string(size / 1000) + " kB").c_str(), kLoadLimitMs / 1000, bareTiming.timedOut,
                            liveTiming.timedOut, ours.timedOut);
                break;
            }
            oursInteractive.push_back(ours.interactive);
            oursTop.push_back(ours.firstPaint);
            oursEnd.push_back(ours.complete);
            bareTop.push_back(bareTiming.firstPaint);
            bareEnd.push_back(bareTiming.complete);
            liveTop.push_back(liveTiming.firstPaint);
            liveEnd.push_back(liveTiming.complete);
        }
        if (timedOut) {
            continue;
        }
        const double ours = std::max(Median(oursEnd), Median(oursTop));
        const double bareTime = std::max(Median(bareEnd), Median(bareTop));
        const double liveTime = std::max(Median(liveEnd), Median(liveTop));
        std::printf("%-9s %4d | %9.3f %9.3f %9.3f | %9.3f %9.3f | %9.3f %9.3f | %8.2f %8.2f\n",
                    (std::to_string(size / 1000) + " kB").c_str(), runs, Median(oursInteractive), Median(oursTop),
                    Median(oursEnd), Median(bareTop), Median(bareEnd), Median(liveTop), Median(liveEnd),
                    ours / bareTime, ours / liveTime);
        std::fflush(stdout);
    }
    return 0;
}
