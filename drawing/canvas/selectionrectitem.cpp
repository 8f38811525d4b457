/*
 * Carries the selected items in a group that is a child of the frame, so that moving or turning
 * the frame takes them along, while a new frame rectangle reaches them as a scale of the group.
 * addToGroup adopts items and fits the frame; removeAllFromGroup undoes both. The group's bounding
 * rectangle ignores the group's own transform and so serves as the unscaled size that rectChanged
 * compares with.
 */
#include "selectionrectitem.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QGraphicsTransform>
#include <QMatrix4x4>
#include <QPen>

#include <cmath>

SelectionRectItem::SelectionRectItem(QGraphicsItem* parent) : QGraphicsRectItem(parent)
{
    setPen(QPen(Qt::cyan, 1, Qt::SolidLine));
    setBrush(Qt::NoBrush);
    setZValue(6);
    hide();
    for (int i = 0; i < kHandleCount; ++i) {
        m_handles[i].setTag(i);
        m_handles[i].setParentItem(this);
        m_handles[i].setFlag(QGraphicsItem::ItemIsSelectable, false);
    }
    m_rotateLine.setPen(QPen(Qt::cyan, 1, Qt::SolidLine));
    m_rotateLine.setParentItem(this);
    m_rotateLine.setFlag(QGraphicsItem::ItemIsSelectable, false);
    m_group.setFlag(QGraphicsItem::ItemIsSelectable, false);
}

SelectionRectItem::~SelectionRectItem()
{
    // The selected items belong to the scene, not to the member group.
    removeAllFromGroup(scene());
    // If the frame has a parent item, removeFromSelection has handed the group to that parent; it
    // is detached before the member is destroyed.
    if (m_group.parentItem())
        m_group.setParentItem(nullptr);
}

void SelectionRectItem::reparentKeepingPlacement(QGraphicsItem* item, QGraphicsItem* newParent)
{
    bool ok = true;
    QTransform t = newParent ? item->itemTransform(newParent, &ok) : item->sceneTransform();
    if (!ok) {
        qWarning("reparent: no valid transformation into the new parent");
        return;
    }
    // Transform and position are both taken before setParentItem, which changes what they are
    // measured against. An item at scene (30, 20) going to an unturned parent at (10, 5) gets
    // position (20, 15) and an identity transform.
    const QPointF pos = newParent ? item->mapToItem(newParent, QPointF(0, 0)) : item->mapToScene(QPointF(0, 0));
    item->setParentItem(newParent);
    item->setPos(pos);
    // What remains of the combined transform besides the position and the item's own
    // rotation, scale and extra transformations becomes its transform.
    if (!item->pos().isNull())
        t *= QTransform::fromTranslate(-item->x(), -item->y());
    const QPointF origin = item->transformOriginPoint();
    QMatrix4x4 m;
    for (QGraphicsTransform* extra : item->transformations())
        extra->applyTo(&m);
    t *= m.toTransform().inverted();
    t.translate(origin.x(), origin.y());
    t.rotate(-item->rotation());
    t.scale(1 / item->scale(), 1 / item->scale());
    t.translate(-origin.x(), -origin.y());
    item->setTransform(t);
}

void SelectionRectItem::addToGroup(const QList<QGraphicsItem*>& items)
{
    // Adopting into a group outside the scene would take the items out of it for a while.
    if (scene() && m_group.scene() != scene())
        scene()->addItem(&m_group);
    // Deselected items no longer appear in the scene's selectedItems(), so the next gathering does
    // not pick them up again.
    for (QGraphicsItem* item : items) {
        if (item)
            item->setSelected(false);
    }
    for (QGraphicsItem* item : items) {
        if (!item || item == this || item == &m_group)
            continue;
        m_group.addToGroup(item);
    }
    addToSelection(&m_group);
}

void SelectionRectItem::addToSelection(QGraphicsItemGroup* group)
{
    if (!group) {
        qWarning("addToSelection: no group");
        return;
    }
    if (group == &m_group) {
        // The bounding rectangle is in the group's coordinates, which match the frame's while
        // neither has a transform or an offset, the state removeAllFromGroup leaves.
        setRect(group->boundingRect());
        updateHandles();
    }
    reparentKeepingPlacement(group, this);
}

void SelectionRectItem::removeFromSelection(QGraphicsItemGroup* group)
{
    if (!group) {
        qWarning("removeFromSelection: no group");
        return;
    }
    reparentKeepingPlacement(group, parentItem());
}

void SelectionRectItem::removeAllFromGroup(QGraphicsScene* scene)
{
    // The order matters. The group first leaves the frame with its placement kept, then each child
    // leaves the group the same way. Only the emptied group may be taken out of the scene and
    // reset, since children still inside would go or shift with it.
    removeFromSelection(&m_group);
    for (QGraphicsItem* child : m_group.childItems())
        m_group.removeFromGroup(child);
    if (scene && m_group.scene() == scene)
        scene->removeItem(&m_group);
    m_group.resetTransform();
    m_group.setPos(0, 0);
    resetTransform();
    setPos(0, 0);
    setRect(m_group.boundingRect());
    updateHandles();
}

QList<QGraphicsItem*> SelectionRectItem::getSelectionList() const
{
    return m_group.childItems();
}

void SelectionRectItem::updateHandles()
{
    const QRectF b = boundingRect();
    m_rectOrigin = transform().map(rect().center());
    const double xs[3] = {b.x(), b.x() + b.width() / 2, b.x() + b.width()};
    const double ys[3] = {b.y(), b.y() + b.height() / 2, b.y() + b.height()};
    // The tag gives the column as i % 3 and the row as i / 3: tag 5 sits at the middle of the
    // right edge.
    for (int i = 0; i < 9; ++i) {
        m_handles[i].show();
        m_handles[i].centerPos(QPointF(xs[i % 3], ys[i / 3]));
        m_handles[i].setZValue(6);
    }
    const double rotateY = b.y() - 0.3 * b.height();
    m_handles[kRotateTag].show();
    m_handles[kRotateTag].centerPos(QPointF(xs[1], rotateY));
    m_handles[kRotateTag].setZValue(6);
    m_rotateLine.setLine(int(xs[1]), int(b.y()), int(xs[1]), int(rotateY));
    m_rotateLine.show();
}

void SelectionRectItem::rectChanged()
{
    const QRectF g = m_group.boundingRect();
    if (g.width() != 0 && g.height() != 0)
        scaleAroundCenter(rect().width() / g.width(), rect().height() / g.height());
    updateHandles();
}

bool SelectionRectItem::scaleAroundCenter(double sx, double sy)
{
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0 || sy == 0)
        return false;
    const QRectF g = m_group.boundingRect();
    const QPointF c = g.center();
    QTransform t;
    t.translate(c.x(), c.y());
    t.scale(sx, sy);
    t.translate(-c.x(), -c.y());
    // This replaces the former scale, so repeated drags do not compound. The position then brings
    // the scaled top left to the frame's: a 100 by 50 group at (0, 0) with sx 2 has its corner
    // mapped to x -50, and a frame edge at -0.5 gives x 49.5.
    m_group.setTransform(t);
    m_group.setPos(boundingRect().topLeft() - t.map(g.topLeft()));
    return true;
}

bool SelectionRectItem::IsSelectionInternalItem(const QGraphicsItem* item) const
{
    if (!item)
        return false;
    if (item == &m_group || item == &m_rotateLine)
        return true;
    for (const HandleItem& h : m_handles)
        if (item == &h)
            return true;
    return false;
}
