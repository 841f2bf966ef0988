/*
 * Sizes a top-level window by its outer size, although Qt's resize takes the size without the
 * frame. SetOuterSize subtracts whatever frame is known at the call; for a window not visible it
 * also leaves an event filter, a child of the window, that subtracts again once a frame shows up.
 */
#include "ui/WindowOuterSize.h"

#include <QEvent>
#include <QWidget>

namespace {

const char kCorrectionName[] = "OuterSizeCorrection";

QSize frameExtra(const QWidget* window)
{
    return window->frameGeometry().size() - window->size();
}

// Watches a window until its frame is known, then takes the frame off the wanted outer size once.
class OuterSizeCorrection : public QObject
{
public:
    OuterSizeCorrection(QWidget* window, QSize outer)
        : QObject(window)
        , m_window(window)
        , m_outer(outer)
    {
        setObjectName(QString::fromLatin1(kCorrectionName));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched != m_window || (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)) {
            return false;
        }
        // A maximized or full-screen window is left as it is: the correction ends without
        // resizing.
        if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            finish();
        } else if (!frameExtra(m_window).isNull()) {
            // With 800x600 wanted and a frame adding 10x30, the window itself gets 790x570.
            m_window->resize(m_outer - frameExtra(m_window));
            finish();
        }
        return false;
    }

private:
    void finish()
    {
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QWidget* m_window;
    QSize m_outer;
};

} // namespace

QSize OuterSize(const QWidget* window)
{
    return window->frameGeometry().size();
}

void SetOuterSize(QWidget* window, QSize outer)
{
    // An earlier correction still waiting would later apply its outdated size; deleting null does
    // nothing.
    delete window->findChild<QObject*>(QString::fromLatin1(kCorrectionName), Qt::FindDirectChildrenOnly);
    window->resize(outer - frameExtra(window));
    if (!window->isVisible()) {
        new OuterSizeCorrection(window, outer);
    }
}
