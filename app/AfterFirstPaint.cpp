#include "app/AfterFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Hears the paint events of the whole application until the first one of the window's; they go to the child
// widgets that need painting, not to the window itself.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget& window, std::function<void()> work)
        : QObject(&window)
        , m_window(window)
        , m_work(std::move(work))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == &m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            // The paint and its flush to the screen run in one pass; the next turn of the loop comes after both.
            QTimer::singleShot(0, &m_window, std::move(m_work));
            deleteLater();
        }
        return false;
    }

private:
    QWidget& m_window;
    std::function<void()> m_work;
};

} // namespace

void RunAfterFirstPaint(QWidget& window, std::function<void()> work)
{
    new FirstPaintWatch(window, std::move(work));
}
