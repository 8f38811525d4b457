#pragma once

#include <QGraphicsItem>

// One square handle of the selection frame; its tag says what dragging it does
// (0-8 the frame's corners, edges and centre row by row, 9 the rotation handle).
class HandleItem : public QGraphicsItem
{
public:
    enum { Type = QGraphicsItem::UserType + 1 };

    explicit HandleItem(QGraphicsItem* parent = nullptr);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    // Places the handle so that its square is centred on p.
    void centerPos(QPointF p);

private:
    int m_tag = 9;
    int m_width = 10;
    int m_height = 10;
    int m_margin = 5;
};
