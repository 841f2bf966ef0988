#pragma once

#include <QLayout>
#include <QVector>

// Places widgets at fixed positions of a design-time parent size. A side a widget is anchored to
// keeps its distance to the parent's matching edge: anchored left and right it stretches, anchored
// right only it moves.
class AnchorLayout : public QLayout
{
    Q_OBJECT

public:
    enum Anchor {
        Left = 1,
        Top = 2,
        Right = 4,
        Bottom = 8,
    };
    Q_DECLARE_FLAGS(Anchors, Anchor)

    AnchorLayout(QWidget* parent, QSize designSize);
    ~AnchorLayout() override;

    void addWidget(QWidget* widget, const QRect& designRect, Anchors anchors);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return m_items.size(); }
    QSize sizeHint() const override { return m_designSize; }
    QSize minimumSize() const override { return QSize(0, 0); }
    void setGeometry(const QRect& rect) override;

private:
    struct Placement
    {
        QLayoutItem* item;
        QRect designRect;
        Anchors anchors;
    };

    QRect placeIn(const Placement& placement, const QRect& rect) const;

    QSize m_designSize;
    QVector<Placement> m_items;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AnchorLayout::Anchors)
