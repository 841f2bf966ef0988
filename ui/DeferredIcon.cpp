/*
 * Wraps a list of picture files in an icon engine that fills a real QIcon on first use. Drawing
 * and size queries go through loaded(), which adds the files once and then keeps answering from
 * the same icon.
 */
#include "ui/DeferredIcon.h"

#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>

namespace {

class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::vector<std::pair<QString, QSize>> files)
        : m_files(std::move(files))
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
        // With an empty file list the icon stays null, and later calls pass here again with
        // nothing to add.
        if (m_icon.isNull()) {
            for (const auto& [file, size] : m_files) {
                m_icon.addFile(file, size);
            }
        }
        return m_icon;
    }

    std::vector<std::pair<QString, QSize>> m_files;
    QIcon m_icon;
};

} // namespace

QIcon DeferredIcon(std::vector<std::pair<QString, QSize>> files)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new DeferredIconEngine(std::move(files)));
}
