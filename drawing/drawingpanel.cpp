/*
 * Gives the panel one child view, which Qt's parent ownership deletes with it.
 */
#include "drawingpanel.h"

#include "graphicsview.h"

drawingpanel::drawingpanel(QWidget* parent) : QWidget(parent), m_view(new GraphicsView(this)) {}

void drawingpanel::OnButtonStopClicked() {}
void drawingpanel::StopDrawing() {}
void drawingpanel::OpenDrawingFile(QString) {}
