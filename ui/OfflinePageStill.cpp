#include "ui/OfflinePageStill.h"

#include <QEvent>
#include <QLabel>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

constexpr int kLookMs = 150;
// The top gets this many looks to paint; a page that has not painted by then gets no picture and renders on as
// usual.
constexpr int kTopLooks = 20;
// The page's own picture gets this many looks; then, or at the user's first touch, the still goes.
constexpr int kPageLooks = 200;

// The view as it stands, small enough to compare cheaply.
QImage lookOf(QWebEngineView* view)
{
    return view->grab().toImage().scaled(16, 12).convertToFormat(QImage::Format_RGB32);
}

// A view that shows nothing yet is one colour all over.
bool showsNothing(const QImage& look)
{
    if (look.isNull()) {
        return true;
    }
    const QRgb first = look.pixel(0, 0);
    for (int y = 0; y < look.height(); ++y) {
        for (int x = 0; x < look.width(); ++x) {
            if (look.pixel(x, y) != first) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

OfflinePageStill::OfflinePageStill(QWebEngineView* view, QWebEnginePage* page)
    : QObject(view)
    , m_view(view)
    , m_page(page)
{
    m_look.setInterval(kLookMs);
    connect(&m_look, &QTimer::timeout, this, [this] { m_waitingForPage ? checkPagePainted() : takePicture(); });
    m_view->installEventFilter(this);
}

void OfflinePageStill::pageStarted(qsizetype size)
{
    endPicture();
    m_large = size >= kFromSize;
}

void OfflinePageStill::pageCommitted()
{
    if (m_large && m_view->isVisible()) {
        m_large = false;
        m_looks = 0;
        m_painted = false;
        m_look.start();
    }
}

void OfflinePageStill::pagePainted()
{
    m_painted = true;
}

// Taken from the view a look after the page's first paint, which the view by then shows in place of the page before;
// a view not on screen keeps rendering as usual.
void OfflinePageStill::takePicture()
{
    if (!m_page || !m_view->isVisible()) {
        m_look.stop();
        return;
    }
    if (!m_painted) {
        if (++m_looks >= kTopLooks) {
            m_look.stop();
        }
        return;
    }
    m_look.stop();
    if (!m_picture) {
        // Over the view, not inside it: the view's own surface shows nothing while the page is hidden.
        m_picture = new QLabel(m_view->parentWidget());
        m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_picture->setPixmap(m_view->grab());
    m_picture->setGeometry(m_view->geometry());
    m_picture->show();
    m_picture->raise();
    watchUser(true);
    m_page->setVisible(false);
}

void OfflinePageStill::pageParsed()
{
    if (!m_waitingForPage) {
        // A page parsed before its top was taken renders on as it is.
        m_look.stop();
    }
    if (!showsStill() || m_waitingForPage) {
        return;
    }
    if (m_page && m_view->isVisible()) {
        m_page->setVisible(true);
    }
    m_waitingForPage = true;
    m_looks = 0;
    m_look.start();
}

void OfflinePageStill::checkPagePainted()
{
    if (++m_looks < kPageLooks && m_view->isVisible() && showsNothing(lookOf(m_view))) {
        return;
    }
    endPicture();
}

void OfflinePageStill::endPicture()
{
    m_look.stop();
    m_large = false;
    m_waitingForPage = false;
    m_painted = false;
    watchUser(false);
    if (m_page && !m_page->isVisible() && m_view->isVisible()) {
        m_page->setVisible(true);
    }
    if (m_picture) {
        m_picture->hide();
        m_picture->setPixmap(QPixmap());
    }
}

bool OfflinePageStill::showsStill() const
{
    return m_picture && m_picture->isVisible();
}

void OfflinePageStill::watchUser(bool on)
{
    if (QWidget* input = m_view->focusProxy()) {
        on ? input->installEventFilter(this) : input->removeEventFilter(this);
    }
}

// The user who scrolls, clicks or types works with the page itself, painted or not; a view that changes size
// would leave the picture out of place.
bool OfflinePageStill::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        if (watched != m_view) {
            endPicture();
        }
        break;
    case QEvent::Resize:
        if (watched == m_view && showsStill()) {
            endPicture();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
