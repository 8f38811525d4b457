/*
 * Turns mouse events into changes of a scene's selection. A press stores its position, has
 * updateHover classify what lies there and saves the frame's placement; the following moves act on
 * that stored state, and a release finishes a rubber band. Selected items are held by the frame
 * and change with it. The handlers do nothing until a scene is attached and m_enabled, false at
 * first, is set.
 */
#include "graphictool.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPen>

#include <cmath>

namespace {

QPointF wholePixel(const QMouseEvent* event)
{
    return QPointF(event->localPos().toPoint());
}

} // namespace

GraphicTool::GraphicTool(QObject* parent) : QObject(parent)
{
    m_rubberBand.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    m_rubberBand.setBrush(Qt::NoBrush);
    m_rubberBand.setZValue(2);
    m_rubberBand.setVisible(true);
}

GraphicTool::~GraphicTool()
{
    // Member items must not be left to a scene that would delete them.
    if (m_selectionRect.scene())
        m_selectionRect.scene()->removeItem(&m_selectionRect);
    if (m_rubberBand.scene())
        m_rubberBand.scene()->removeItem(&m_rubberBand);
}

void GraphicTool::AttachGraphicsScene(QGraphicsScene* scene)
{
    m_scene = scene;
    if (!scene)
        return;
    scene->addItem(&m_rubberBand);
    scene->addItem(&m_selectionRect);
}

void GraphicTool::DetachGraphicsScene()
{
    if (!m_scene)
        return;
    // Removing an item from a scene takes its children along, so the selected items are released
    // from the frame before the frame itself leaves.
    m_selectionRect.removeAllFromGroup(m_scene);
    if (m_rubberBand.scene() == m_scene)
        m_scene->removeItem(&m_rubberBand);
    if (m_selectionRect.scene() == m_scene)
        m_scene->removeItem(&m_selectionRect);
}

void GraphicTool::emptySelection()
{
    m_selectionRect.removeAllFromGroup(m_scene);
}

void GraphicTool::updateHover(QPointF pos)
{
    QGraphicsItem* item = m_scene ? m_scene->itemAt(pos, QTransform()) : nullptr;
    if (!item) {
        m_hoverState = HoverNone;
        return;
    }
    const QGraphicsItem* parent = item->parentItem();
    // Handles are tested first because their parent is the frame, which would make them count as
    // part of the selection. Selected items have the group as parent; the group and the rotation
    // line have the frame.
    if (item->type() == HandleItem::Type)
        m_hoverState = HoverHandle;
    else if (parent && (parent->type() == SelectionRectItem::Type || parent->type() == QGraphicsItemGroup::Type))
        m_hoverState = HoverSelection;
    else
        m_hoverState = item->zValue() > -1 ? HoverItem : HoverNone;
    m_hoverItem = item;
    qDebug() << "hover" << m_hoverState << item;
}

void GraphicTool::mousePressEvent(QMouseEvent* event)
{
    if (!m_enabled || !m_scene)
        return;
    m_pressPos = wholePixel(event);
    updateHover(m_pressPos);
    if (m_hoverState == HoverNone) {
        m_selectionRect.removeAllFromGroup(m_scene);
        m_rubberBand.setRect(QRectF());
    } else if (m_hoverState == HoverItem) {
        m_selectionRect.removeAllFromGroup(m_scene);
        m_hoverItem->setSelected(true);
        updateSelection();
    }
    // Taken last, because the selection above may have refitted the frame. Moves are measured from
    // these values, not from the previous move, so errors do not add up.
    m_framePosAtPress = m_selectionRect.pos();
    m_frameRectAtPress = m_selectionRect.rect();
}

void GraphicTool::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_enabled || !m_scene || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF p = wholePixel(event);
    switch (m_hoverState) {
    case HoverNone:
        m_rubberBand.setRect(QRectF(m_pressPos, p).normalized());
        break;
    case HoverItem:
    case HoverSelection:
        m_selectionRect.setPos(m_framePosAtPress + (p - m_pressPos));
        break;
    case HoverHandle: {
        const HandleItem* handle = qgraphicsitem_cast<HandleItem*>(m_hoverItem);
        if (!handle)
            break;
        // The rectangle lives in the frame's own axes, so the motion is mapped into them. With the
        // frame turned by 90 degrees, a scene motion of (0, 10) becomes (10, 0) and changes the
        // width.
        const QTransform t = m_selectionRect.transform();
        bool invertible = false;
        const QTransform inverse = t.inverted(&invertible);
        if (!invertible)
            break; // a collapsed frame: no motion can be expressed in its axes
        const QPointF d = inverse.map(p) - inverse.map(m_pressPos);
        const QRectF r0 = m_frameRectAtPress;
        const QRectF r = m_selectionRect.rect();
        const int tag = handle->getTag();
        double left = r0.x(), top = r0.y(), width = r0.width(), height = r0.height();
        // The left column moves the left edge and keeps the right one: x 10, width 100 and a
        // motion of 20 give left 30, width 80. A motion of 120 gives width -20, which rectChanged
        // turns into a mirroring scale.
        if (tag == 0 || tag == 3 || tag == 6) {
            left = r0.x() + d.x();
            width = r0.x() + r0.width() - left;
        }
        if (tag == 0 || tag == 1 || tag == 2) {
            top = r0.y() + d.y();
            height = r0.y() + r0.height() - top;
        }
        if (tag == 2 || tag == 5 || tag == 8)
            width = r0.x() + r0.width() + d.x() - left;
        if (tag == 6 || tag == 7 || tag == 8)
            height = r0.y() + r0.height() + d.y() - top;
        QRectF rect(left, top, width, height);
        int angle = 0;
        if (tag == 4) {
            m_selectionRect.setPos(m_framePosAtPress + (p - m_pressPos));
            rect = r;
        } else if (tag == SelectionRectItem::kRotateTag) {
            const QPointF centre = m_selectionRect.pos() + t.map(r.center());
            // A pointer straight above the centre, where the rotation handle of an unturned frame
            // sits, has an atan2 of -90 degrees; adding 90 makes that 0, and a pointer to the
            // right gives 90.
            angle = int(std::atan2(p.y() - centre.y(), p.x() - centre.x()) * 180 / M_PI) + 90;
            rect = r;
        }
        updateSelection(tag, rect, angle);
        break;
    }
    default:
        break;
    }
}

void GraphicTool::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_enabled || !m_scene || m_hoverState != HoverNone)
        return;
    for (QGraphicsItem* item : m_scene->collidingItems(&m_rubberBand, Qt::IntersectsItemShape)) {
        if (item->isVisible() && !IsToolItem(item))
            item->setSelected(true);
    }
    updateSelection();
    m_rubberBand.setRect(QRectF());
}

void GraphicTool::updateSelection()
{
    if (!m_scene)
        return;
    if (!m_selectionRect.isVisible())
        m_selectionRect.show();
    m_selectionRect.addToGroup(m_scene->selectedItems());
}

void GraphicTool::updateSelection(int tag, QRectF rect, int angle)
{
    if (tag == SelectionRectItem::kRotateTag) {
        const QPointF c = m_selectionRect.rect().center();
        const QPointF m = m_selectionRect.transform().map(c);
        // The angle is absolute, so the transform is built anew. Its calls apply to a point last
        // one first: turn about the centre c, then shift c to m, where the old transform had put
        // it, so the frame turns in place.
        QTransform t;
        t.translate(m.x() - c.x(), m.y() - c.y());
        t.translate(c.x(), c.y());
        t.rotate(angle);
        t.translate(-c.x(), -c.y());
        m_selectionRect.setTransform(t);
        return;
    }
    m_selectionRect.setRect(rect);
    m_selectionRect.rectChanged();
}

void GraphicTool::scaleSelection(double sx, double sy)
{
    const QRectF r = m_selectionRect.rect();
    // A frame without area has no contents to scale, and rectChanged leaves them alone.
    if (r.width() == 0 || r.height() == 0)
        return;
    const QPointF c = r.center();
    const double w = r.width() * sx, h = r.height() * sy;
    // The factors apply to the present size, so calls compound: (0, 0, 100, 50) scaled by 2 and 2
    // becomes (-50, -25, 200, 100).
    m_selectionRect.setRect(QRectF(c.x() - w / 2, c.y() - h / 2, w, h));
    m_selectionRect.rectChanged();
}

bool GraphicTool::IsToolItem(const QGraphicsItem* item) const
{
    if (!item)
        return false;
    return item == &m_rubberBand || item == &m_selectionRect || m_selectionRect.IsSelectionInternalItem(item);
}

QList<QGraphicsItem*> GraphicTool::SelectionList() const
{
    return m_selectionRect.getSelectionList();
}
