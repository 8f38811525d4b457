/*
 * Draws a 10 by 10 square from the item's local origin; the margin of 5 is also half the square,
 * which is why centerPos subtracts it.
 */
#include "handleitem.h"

#include <QPainter>

HandleItem::HandleItem(QGraphicsItem* parent) : QGraphicsItem(parent) {}

QRectF HandleItem::boundingRect() const
{
    return QRectF(-m_margin, -m_margin, m_width + m_margin, m_height + m_margin);
}

void HandleItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setPen(QPen(Qt::blue, 1, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(0, 0, m_width, m_height));
}

void HandleItem::centerPos(QPointF p)
{
    setPos(p - QPointF(m_margin, m_margin));
}
