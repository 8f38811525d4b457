#pragma once

#include "handleitem.h"

#include <QGraphicsItemGroup>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QList>

class QGraphicsScene;

// The selection frame: holds the selected items in a group that is its child, and shows
// ten handles and the rotation line. The handles, line and group are member objects:
// whoever owns the scene takes the frame out of it (removeAllFromGroup, then
// removeItem) before the scene goes.
class SelectionRectItem : public QGraphicsRectItem
{
public:
    enum { Type = QGraphicsItem::UserType + 2 };
    static constexpr int kHandleCount = 10;
    static constexpr int kRotateTag = 9;

    explicit SelectionRectItem(QGraphicsItem* parent = nullptr);
    ~SelectionRectItem() override;

    int type() const override { return Type; }

    // Deselects the items and adopts each into the group, keeping where they appear.
    void addToGroup(const QList<QGraphicsItem*>& items);
    // Fits the frame to the group and makes the group the frame's child, placement kept.
    void addToSelection(QGraphicsItemGroup* group);
    // Puts every selected item back into the scene where it appears; resets frame and group.
    void removeAllFromGroup(QGraphicsScene* scene);
    void removeFromSelection(QGraphicsItemGroup* group);
    QList<QGraphicsItem*> getSelectionList() const;
    void updateHandles();
    // Scales the group so that it fills the frame's rectangle.
    void rectChanged();
    // Absolute scale of the group about its centre, placed at the frame's top left. A
    // scale of 0 (or not a number) would collapse the items for good: refused, false.
    bool scaleAroundCenter(double sx, double sy);
    bool IsSelectionInternalItem(const QGraphicsItem* item) const;

    // Gives item the parent newParent (null: top level) while keeping its scene placement,
    // as QGraphicsItemGroup does for the items it adopts and releases.
    static void reparentKeepingPlacement(QGraphicsItem* item, QGraphicsItem* newParent);

    HandleItem m_handles[kHandleCount];
    QGraphicsLineItem m_rotateLine;
    QGraphicsItemGroup m_group;
    QPointF m_rectOrigin;
};
