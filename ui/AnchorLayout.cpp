/*
 * Places widgets by shifting or stretching rectangles recorded against one design-time parent
 * size. Adding an item stores its rectangle and anchors; setGeometry then works from those
 * records, never from the previous placement, so repeated resizing adds no drift. Each axis is
 * solved separately by the same rule. The layout owns its layout items until takeAt hands one to
 * the caller.
 */
#include "ui/AnchorLayout.h"

#include <QWidget>

namespace {

// One axis: start and length of a widget whose parent grew (or shrank) by `growth`.
std::pair<int, int> follow(int start, int length, int growth, bool nearAnchored, bool farAnchored)
{
    if (nearAnchored && farAnchored) {
        // Width 100 with growth 50 becomes 150; with growth -130 it stops at 0 instead of -30.
        return {start, qMax(0, length + growth)};
    }
    if (farAnchored) {
        return {start + growth, length};
    }
    // An axis with no anchor at all also lands here and behaves as if anchored left or top.
    return {start, length};
}

} // namespace

AnchorLayout::AnchorLayout(QWidget* parent, QSize designSize)
    : QLayout(parent)
    , m_designSize(designSize)
{
    setContentsMargins(0, 0, 0, 0);
}

AnchorLayout::~AnchorLayout()
{
    for (const Placement& placement : m_items) {
        // Deleting a QWidgetItem leaves its widget alive; the parent widget owns that.
        delete placement.item;
    }
}

void AnchorLayout::addWidget(QWidget* widget, const QRect& designRect, Anchors anchors)
{
    addChildWidget(widget);
    m_items.append({new QWidgetItem(widget), designRect, anchors});
    widget->setGeometry(designRect);
    invalidate();
}

void AnchorLayout::addItem(QLayoutItem* item)
{
    // No design rectangle is passed in, so the geometry the item has now becomes its design
    // position.
    m_items.append({item, item->geometry(), Left | Top});
}

QLayoutItem* AnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).item : nullptr;
}

QLayoutItem* AnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    return m_items.takeAt(index).item;
}

void AnchorLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    for (const Placement& placement : m_items) {
        // Straight to the widget: a layout item would shrink fixed-height boxes to their size hint.
        const QRect place = placeIn(placement, rect);
        if (QWidget* widget = placement.item->widget()) {
            widget->setGeometry(place);
        } else {
            placement.item->setGeometry(place);
        }
    }
}

QRect AnchorLayout::placeIn(const Placement& placement, const QRect& rect) const
{
    const QRect& design = placement.designRect;
    // In a parent 400 wide by design and now 500, growth is 100: a right-anchored widget at x 350
    // moves to 450.
    const auto [x, width] = follow(design.x(), design.width(), rect.width() - m_designSize.width(),
                                   placement.anchors & Left, placement.anchors & Right);
    const auto [y, height] = follow(design.y(), design.height(), rect.height() - m_designSize.height(),
                                    placement.anchors & Top, placement.anchors & Bottom);
    return QRect(rect.x() + x, rect.y() + y, width, height);
}
