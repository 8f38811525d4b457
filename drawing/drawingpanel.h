#pragma once

#include <QWidget>

class GraphicsView;

// Empty place until the page is built.
class drawingpanel : public QWidget
{
    Q_OBJECT
public:
    explicit drawingpanel(QWidget* parent = nullptr);

    void OnButtonStopClicked();
    void StopDrawing();
    void OpenDrawingFile(QString path);

    GraphicsView* m_view = nullptr;
};
