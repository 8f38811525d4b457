#pragma once

#include "hoverstate.h"
#include "selectionrectitem.h"

#include <QGraphicsRectItem>
#include <QObject>
#include <QPointF>
#include <QRectF>

class QGraphicsScene;
class QMouseEvent;

// The canvas's selection tool (edit mode): a press on an empty spot starts a rubber band,
// a press on an item selects it alone, and the frame's handles resize and rotate the
// selection. The canvas hands it its own mouse events, whose view positions are scene
// positions there. The band and the frame are member objects: the tool is detached
// before its scene goes. GUI thread only.
class GraphicTool : public QObject
{
public:
    explicit GraphicTool(QObject* parent = nullptr);
    ~GraphicTool() override;

    void AttachGraphicsScene(QGraphicsScene* scene);
    // Empties the selection and takes the band and the frame out of the scene.
    void DetachGraphicsScene();
    void emptySelection();

    void mousePressEvent(QMouseEvent* event);
    void mouseMoveEvent(QMouseEvent* event);
    void mouseReleaseEvent(QMouseEvent* event);

    void updateHover(QPointF pos);
    // Gathers the scene's selected items into the frame.
    void updateSelection();
    // Applies a handle drag: tag 9 turns the frame to angle degrees, the others give it rect.
    void updateSelection(int tag, QRectF rect, int angle);

    // Scales the frame's rectangle about its centre by (sx, sy) and the contents with it.
    void scaleSelection(double sx, double sy);

    bool IsToolItem(const QGraphicsItem* item) const;
    QList<QGraphicsItem*> SelectionList() const;

    QGraphicsScene* m_scene = nullptr;
    QGraphicsRectItem m_rubberBand;
    SelectionRectItem m_selectionRect;
    QPointF m_pressPos;
    QPointF m_framePosAtPress;
    QRectF m_frameRectAtPress;
    bool m_enabled = false;
    // Read only right after the press that found it, so a deleted item is never reached.
    QGraphicsItem* m_hoverItem = nullptr;
    int m_hoverState = HoverNone;
};
