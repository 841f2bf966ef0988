/*
 * Loads the same generated page in two ways and prints the median times for each page size. For
 * every size, main calls Ours and Bare in turn, and both spin the event loop in WaitUntil until
 * their conditions hold. Bare passes the page to its scheme handler through BareHandler::bytes,
 * which must be set before the load starts.
 */
#include "ui/WebBrowser.h"
#include "ui/WebBrowserOfflinePages.h"
#include "util/AnsiCodePage.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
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

// The offline page from the choice to the top of the page on screen and to the page complete, with the control
// shown at the text box's size, for pages of 100 kB to 20 MB. Beside it, in the same run, the same bytes loaded
// by a hidden page from a bare scheme handler: the browser's own floor for the load. Run it on a display
// (Xvfb is fine); runs alternate between the two. Arguments, when given, are the page sizes in kB.

namespace {

// Bare spells this name out again in its address, so the two must change together.
const QByteArray kBareScheme = QByteArrayLiteral("bare");
// The same colour as #cc0000 in MakePage; TopIsPainted compares for exact equality.
const QColor kTopColour(0xcc, 0x00, 0x00);

// A page whose top is a red band, then ordinary lines of Chinese links, as GB18030 bytes.
std::string MakePage(size_t size)
{
    // The meta tag says utf-8 although the returned bytes are GB18030; BareHandler names the real
    // charset in its content type.
    std::string page = "<html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">"
                       "<div style=\"background:#cc0000;height:60px\"></div>\r\n";
    // The size is measured in UTF-8, before conversion. Each line shrinks from 91 to 83 bytes, as
    // its eight Chinese characters go from three bytes to two, so a 100,000 byte page ends near
    // 91,000.
    while (page.size() < size) {
        page += "<div class=\"item\"><a href=\"/item/12345\">中文网页内容测试</a> ordinary words</div>\r\n";
    }
    page += "</body></html>";
    return Utf8ToAnsi(page);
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

// Sleeps between events, so the condition is tested again only after some event has been handled.
void WaitUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

bool TopIsPainted(QWebEngineView* view)
{
    // The body has no margin and the band is 60 pixels high, so the point (10, 10) lies inside it.
    const QImage shot = view->grab(QRect(0, 0, 20, 20)).toImage();
    return !shot.isNull() && shot.pixelColor(10, 10) == kTopColour;
}

struct Timing
{
    // Seconds from just before LoadFromMemory; 0 means not reached yet.
    double firstPaint = 0;
    double complete = 0;
};

Timing Ours(WebBrowser& browser, const std::string& page)
{
    QElapsedTimer clock;
    clock.start();
    // The load starts while the control is still hidden, so the time to show it is part of both
    // results.
    browser.LoadFromMemory(page);
    browser.setVisible(true);
    Timing timing;
    QTimer poll;
    // The paint is found by polling, so its time is only as fine as this 5 ms step plus the grab.
    poll.start(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (timing.firstPaint == 0 && TopIsPainted(browser.view())) {
            timing.firstPaint = clock.nsecsElapsed() / 1e9;
        }
    });
    const auto connection = QObject::connect(&browser, &WebBrowser::readyStateChanged, [&](int state) {
        if (state == WebBrowser::Complete) {
            timing.complete = clock.nsecsElapsed() / 1e9;
        }
    });
    WaitUntil([&] { return timing.firstPaint > 0 && timing.complete > 0; });
    // The browser outlives this call, while the lambda refers to locals of it.
    QObject::disconnect(connection);
    return timing;
}

double Bare(QWebEnginePage& page, BareHandler& handler, const std::string& bytes, int run)
{
    handler.bytes = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    bool finished = false;
    const auto connection = QObject::connect(&page, &QWebEnginePage::loadFinished, [&] { finished = true; });
    QElapsedTimer clock;
    clock.start();
    // Each run gets a host of its own, p1.local, then p2.local, so no address is loaded twice.
    page.load(QUrl(QStringLiteral("bare://p%1.local/").arg(run)));
    WaitUntil([&] { return finished; });
    QObject::disconnect(connection);
    return clock.nsecsElapsed() / 1e9;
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
    // Qt wants custom schemes registered, and the context sharing attribute set, before the
    // application object exists.
    RegisterOfflinePageScheme();
    QWebEngineUrlScheme bare(kBareScheme);
    bare.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    bare.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(bare);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    QWidget window;
    window.resize(640, 480);
    auto* browser = new WebBrowser(&window);
    browser->setGeometry(0, 0, 618, 460);
    window.show();

    QWebEngineProfile bareProfile;
    BareHandler handler;
    bareProfile.installUrlSchemeHandler(kBareScheme, &handler);
    // Declared after the profile so that it is destroyed first, as Qt requires of a page.
    QWebEnginePage barePage(&bareProfile);

    std::printf("%-8s %5s %14s %14s %14s %8s\n", "page", "runs", "first paint s", "complete s", "bare hidden s",
                "ratio");
    int run = 0;
    std::vector<size_t> sizes = {100'000, 1'000'000, 5'000'000, 20'000'000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) {
            // Arguments are in kB: 500 becomes 500,000 bytes.
            sizes.push_back(std::stoul(argv[i]) * 1000);
        }
    }
    for (const size_t size : sizes) {
        const std::string page = MakePage(size);
        const int runs = size >= 5'000'000 ? 3 : 7;
        std::vector<double> paints, completes, bares;
        for (int i = 0; i < runs; ++i) {
            browser->setVisible(false);
            const Timing timing = Ours(*browser, page);
            paints.push_back(timing.firstPaint);
            completes.push_back(timing.complete);
            bares.push_back(Bare(barePage, handler, page, ++run));
        }
        const double complete = Median(completes);
        const double bareTime = Median(bares);
        std::printf("%-8s %5d %14.3f %14.3f %14.3f %8.2f\n", (std::to_string(size / 1000) + " kB").c_str(), runs,
                    Median(paints), complete, bareTime, complete / bareTime);
        std::fflush(stdout);
    }
    return 0;
}
