#pragma once

#include "gcodestruct.h"
#include "graphictool.h"
#include "strokepoint.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFont>
#include <QGraphicsView>
#include <QPoint>
#include <QPointF>
#include <QTimer>

#include <memory>
#include <vector>

class LastingWait;
class QGraphicsScene;
class QLabel;

// The drawing canvas. Its scene holds what a run draws: inserted pictures (traced into
// SVG), text and committed freehand strokes; scene coordinates are view pixels. Draw mode
// records strokes, edit mode hands the mouse to the selection tool and adds rotate
// (right-drag), scale (Control-drag) and zoom (wheel) gestures for the selection: the
// scene's selected item, else what the tool selected, frame and contents together.
//
// A run: SyncData -> TransGCode (render, trace, G-code file, read back into m_runList) ->
// OnTick (every 1 ms, and whenever a reply arrives) hands the next due step to the
// current machine's Draw -> Stop.
// A run ends on Stop, at the end of the list, when the link closes, on an error reply, on
// a step the machine refuses to send or on a speed it cannot pace by; every end emits
// syncDrawing(false), and ends that the user did not ask for also emit notice().
// GUI thread only.
class GraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit GraphicsView(QWidget* parent = nullptr);
    ~GraphicsView() override;

    void SetDrawingStatus(bool drawing);
    void AddImage(QString path);
    void AddText(QString text, QFont font);
    void DeleteSelected();
    void clear();
    // Point files replace the canvas only when they give at least one point.
    void OpenDrawingFile(QString path);
    void OpenNCFile(QString path);
    QGraphicsItem* GetSelectedItem();
    // Commits the pending stroke points as one path item.
    void AddPainterPath();
    void ShowDebugInfo(QPointF pos);

    void SyncData();
    void TransGCode();
    bool OpenGCodeFile(QString path);
    void Stop();
    bool isRunning() const { return m_timer.isActive(); }

    // Pictures larger than this are refused before they are decoded.
    static constexpr qint64 kMaxPicturePixels = 16 * 1000 * 1000;

    // The temporary files of a run, in the application folder.
    static QString runSvgPath();
    static QString runGCodePath();

    std::vector<StrokePoint> m_strokePoints;
    std::vector<GCodeStruct> m_drawData;
    std::vector<GCodeStruct> m_runList;
    QPoint m_lastMousePos;
    QPointF m_lastPressPos;
    // Monotonic: nanoseconds on m_clock of the last accepted step's due moment, from which
    // the next step's interval is measured; at the start, the start plus three seconds.
    qint64 m_lastSendTime = 0;
    QLabel* m_debugLabel = nullptr;
    QTimer m_timer;
    LastingWait* m_lasting = nullptr; // made on first use
    LastingWait* lastingWatch();
    int m_sendIndex = 0;
    int m_running = 0;
    int m_originX = 0;
    int m_originY = 0;
    bool m_drawingMode = false;
    GraphicTool m_tool;

public slots:
    void OnTick();

signals:
    // A drawing run starts (true) or ends (false).
    void syncDrawing(bool running);
    // Something the user should read: a refused picture or file, a run that ended by itself.
    void notice(QString text);
    // The run has waited long for a reply: a text for the console.
    void lastingWait(QString text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onSerialMessage(int kind, QString text);
    // Stop, then tell the user why.
    void endRun(const QString& why);
    QString stepText() const;
    // Repaints where the overlay's segment from step k to step k + 1 lies.
    void updateSentSegment(int k);
    void addItem(QGraphicsItem* item);
    void replaceStrokes(std::vector<StrokePoint> points, const QString& path, int nonFinite);
    // What rotate, scale and zoom act on: the scene's selected item, else the tool's frame
    // with the selection in it; null when nothing is selected.
    QGraphicsItem* gestureTarget();
    // Scales item about the centre of its bounding rectangle.
    void scaleAboutCentre(QGraphicsItem* item, double sx, double sy);
    // Centre of item's bounding rectangle, in item and in scene coordinates.
    static QPointF itemCentre(const QGraphicsItem* item);

    QElapsedTimer m_clock;
    // The cartesian-mode command went out at the start; its reply releases step 0.
    bool m_modePending = false;
    // Why the last conversion gave no steps, when it was a fault.
    QString m_conversionError;
    std::unique_ptr<QGraphicsScene> m_sceneOwner;
};
