/*
 * Forwards the parent, which then owns and deletes the view.
 */
#include "graphicsview.h"

GraphicsView::GraphicsView(QWidget* parent) : QGraphicsView(parent) {}
