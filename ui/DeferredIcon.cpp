#include "ui/DeferredIcon.h"

#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <future>

namespace {

using Pictures = std::vector<QImage>;

// Read by content: a resource name carries no suffix, and the format is then told by the file's first bytes.
Pictures decode(const std::vector<QString>& files)
{
    Pictures pictures;
    for (const QString& file : files) {
        QImage picture = QImageReader(file).read();
        if (!picture.isNull()) {
            pictures.push_back(std::move(picture));
        }
    }
    return pictures;
}

class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::shared_future<Pictures> pictures)
        : m_pictures(std::move(pictures))
    { }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().pixmap(size, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize pixels = rect.size() * painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(pixels, mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().availableSizes(mode, state);
    }

    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

    QString key() const override { return QStringLiteral("DeferredIconEngine"); }

private:
    const QIcon& loaded()
    {
        if (m_icon.isNull()) {
            for (const QImage& picture : m_pictures.get()) {
                m_icon.addPixmap(QPixmap::fromImage(picture));
            }
        }
        return m_icon;
    }

    std::shared_future<Pictures> m_pictures;
    QIcon m_icon;
};

QIcon iconOf(std::launch policy, std::vector<QString> files)
{
    return QIcon(new DeferredIconEngine(std::async(policy, [files = std::move(files)] { return decode(files); })));
}

} // namespace

QIcon DeferredIcon(std::vector<QString> files)
{
    return iconOf(std::launch::deferred, std::move(files));
}

QIcon DecodedAheadIcon(std::vector<QString> files)
{
    return iconOf(std::launch::async, std::move(files));
}
