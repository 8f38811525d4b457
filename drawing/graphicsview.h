#pragma once

#include <QGraphicsView>

// Empty place until the canvas is built.
class GraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit GraphicsView(QWidget* parent = nullptr);

signals:
    // A drawing run starts (true) or ends (false).
    void syncDrawing(bool running);
};
