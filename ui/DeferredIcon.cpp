#include "ui/DeferredIcon.h"

#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <future>
#include <memory>

namespace {

// Read by content: a resource name carries no suffix, and the format is then told by the file's first bytes.
std::vector<QImage> decode(const std::vector<QString>& files)
{
    std::vector<QImage> pictures;
    for (const QString& file : files) {
        QImage picture = QImageReader(file).read();
        if (!picture.isNull()) {
            pictures.push_back(std::move(picture));
        }
    }
    return pictures;
}

// The pictures while they are decoded, then the icon made of them; shared by the engine's copies.
struct Pictures
{
    std::future<std::vector<QImage>> decoded;
    QIcon icon;
};

class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::shared_ptr<Pictures> pictures)
        : m_pictures(std::move(pictures))
    { }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().pixmap(size, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical units: 16x16 at a device ratio of 2 asks for a 32x32
        // picture, which keeps it sharp.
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
        if (m_pictures->decoded.valid()) {
            for (QImage& picture : m_pictures->decoded.get()) {
                // Given away, the decoded pixels become the pixmap's instead of being copied.
                m_pictures->icon.addPixmap(QPixmap::fromImage(std::move(picture)));
            }
        }
        return m_pictures->icon;
    }

    std::shared_ptr<Pictures> m_pictures;
};

QIcon iconOf(std::launch policy, std::vector<QString> files)
{
    auto pictures = std::make_shared<Pictures>();
    pictures->decoded = std::async(policy, [files = std::move(files)] { return decode(files); });
    return QIcon(new DeferredIconEngine(std::move(pictures)));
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
