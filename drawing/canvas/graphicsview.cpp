/*
 * Turns what the user inserts, types or draws into one picture and streams that picture to the arm
 * step by step. Freehand points wait in m_strokePoints, stored relative to the canvas middle,
 * until AddPainterPath turns them into a scene item. SyncData then claims the arm, has TransGCode
 * render, trace and read back the scene as m_runList, and starts the timer. From there OnTick
 * sends one step at a time, paced by m_lastSendTime, and m_sendIndex drives both the sending and
 * the red overlay in paintEvent. Every end of a run passes through Stop, which lifts the pen if it
 * can, resets that state and gives up the claim.
 */
#include "graphicsview.h"

#include "lastingwait.h"
#include "armrun.h"
#include "config.h"
#include "gcode.h"
#include "globaldata.h"
#include "linktypes.h"
#include "logger.h"
#include "pointfiles.h"
#include "qarm.h"
#include "qserial.h"
#include "qsvgimage.h"
#include "replywords.h"
#include "runsteps.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QWheelEvent>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace {

// A relative name, so it lands in the process's current directory and each raster insert
// overwrites it. Items inserted earlier don't change, because an SVG item parses its file when it
// is constructed.
const char kPictureTrace[] = "tmp_save.svg";
constexpr qreal kDotLength = 0.01;
// Room around an overlay segment for its 2-pixel pen.
constexpr qreal kOverlayMargin = 3;

// View and scene coordinates are interchangeable here only because the scene rectangle starts at
// 0,0, the view is aligned top left and it has neither a frame nor a transform.
QPointF scenePos(const QMouseEvent* event)
{
    return event->localPos();
}

} // namespace

GraphicsView::GraphicsView(QWidget* parent) : QGraphicsView(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    viewport()->setMouseTracking(true);
    setAutoFillBackground(true);
    // Scene coordinates are view pixels: no frame may shift the viewport.
    setFrameShape(QFrame::NoFrame);
    // No scene is set yet, so this call only empties the point lists.
    clear();
    m_debugLabel = new QLabel(this);
    m_debugLabel->resize(200, 20);
    m_debugLabel->hide();
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &GraphicsView::OnTick);
    connect(&g_QSerial, &QSerial::sigMessage, this, &GraphicsView::onSerialMessage);
    // A reply may release the arm: offer the next step then rather than at the next tick.
    // Queued, so that the machine has parsed the reply first.
    connect(
        &g_QSerial, &QSerial::sigMessage, this,
        [this](int kind, const QString&) {
            // Checked when the queued call runs, not when the reply came: onSerialMessage is
            // connected directly and may already have ended the run on the same reply, and then no
            // further step may go out.
            if (kind == SerialMsgReceived && m_timer.isActive())
                OnTick();
        },
        Qt::QueuedConnection);

    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sceneOwner = std::make_unique<QGraphicsScene>(this);
    setScene(m_sceneOwner.get());
    // The tool works on scene(), so it can be attached only once the scene has been set above.
    m_tool.AttachGraphicsScene(scene());
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_clock.start();
}

GraphicsView::~GraphicsView()
{
    if (m_timer.isActive()) {
        // Going away mid-run: lift the pen, but tell nobody, the receivers may be half gone.
        const QSignalBlocker quiet(this);
        Stop();
    }
    m_timer.stop();
    if (scene()) {
        clear();
        // clear() finishes by attaching the tool to the scene again, so this detach has to come
        // after it and before the scene is deleted.
        m_tool.DetachGraphicsScene();
        setScene(nullptr);
    }
    m_sceneOwner.reset();
}

QString GraphicsView::runSvgPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tmp_save_svg_kvcz.svg");
}

QString GraphicsView::runGCodePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tmp_save_svg_kvcz.gcode");
}

// The origin is the middle in whole pixels, so a width of 801 gives 400. Pending strokes are
// stored relative to it and move with the middle on a resize, while committed items keep their
// scene position.
void GraphicsView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    const QSize size = event->size();
    m_originX = int(size.width() * 0.5);
    m_originY = int(size.height() * 0.5);
    if (scene())
        scene()->setSceneRect(0, 0, size.width(), size.height());
}

// Drawing and selecting exclude each other: in draw mode the tool is off and no item can be
// selected, and Qt also deselects an item that loses the selectable flag. The tool's own items are
// left alone.
void GraphicsView::SetDrawingStatus(bool drawing)
{
    m_drawingMode = drawing;
    m_tool.m_enabled = !drawing;
    if (!scene())
        return;
    for (QGraphicsItem* item : scene()->items()) {
        if (!m_tool.IsToolItem(item))
            item->setFlag(QGraphicsItem::ItemIsSelectable, !drawing);
    }
}

// Every item the user adds should come in through here, so that it follows the current mode; an
// item added in draw mode becomes selectable when SetDrawingStatus(false) runs. The scene takes
// ownership.
void GraphicsView::addItem(QGraphicsItem* item)
{
    item->setFlag(QGraphicsItem::ItemIsSelectable, !m_drawingMode);
    scene()->addItem(item);
}

void GraphicsView::AddImage(QString path)
{
    if (!scene())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QString name = QFileInfo(path).fileName();
    QString svgPath;
    if (suffix == QLatin1String("svg")) {
        svgPath = path;
    } else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("png") || suffix == QLatin1String("bmp")) {
        // Qt 5 decodes any size it is given: look at the header before decoding.
        QImageReader reader(path);
        const QSize size = reader.size();
        if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
            emit notice(tr("\"%1\" cannot be read as a picture; nothing was inserted.").arg(name));
            return;
        }
        // The product is taken in 64 bits, since 50000 x 50000 would overflow an int. The limit
        // itself is still accepted: 4000 x 4000 is exactly 16 million pixels and passes, 4001 x
        // 4000 does not.
        if (qint64(size.width()) * size.height() > kMaxPicturePixels) {
            emit notice(tr("\"%1\" is %2 x %3 pixels; pictures of up to %4 million pixels can be inserted.")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(kMaxPicturePixels / 1000000));
            return;
        }
        QSvgImage image(path);
        if (!image.save(QString::fromLatin1(kPictureTrace), QSvgImage::TraceEdgeDetection)) {
            emit notice(tr("\"%1\" could not be traced; nothing was inserted.").arg(name));
            return;
        }
        svgPath = QString::fromLatin1(kPictureTrace);
    } else {
        return;
    }

    // The pointer owns the item until addItem, so the early return below frees it.
    auto item = std::make_unique<QGraphicsSvgItem>(svgPath);
    if (!item->renderer()->isValid() || item->boundingRect().isEmpty()) {
        emit notice(tr("\"%1\" is not an SVG picture that can be shown; nothing was inserted.").arg(name));
        return;
    }
    item->setPos(0, 0);
    // A picture larger than the canvas would show only its corner, its handles out of reach.
    const QRectF box = item->boundingRect();
    if (width() > 0 && height() > 0 && (box.right() > width() || box.bottom() > height())) {
        // One factor for both axes keeps the proportions. The right and bottom edges are used, not
        // the width and height, because scaling works from the item's origin at 0,0. A 1600 x 600
        // picture on an 800 x 600 canvas gives min(0.5, 1), so it is shown at 800 x 300.
        const qreal s = std::min(width() / box.right(), height() / box.bottom());
        item->setTransform(QTransform::fromScale(s, s));
    }
    addItem(item.release());
}

void GraphicsView::AddText(QString text, QFont font)
{
    if (!scene())
        return;
    auto* item = new QGraphicsTextItem;
    item->setPlainText(text);
    item->setFont(font);
    item->setDefaultTextColor(Qt::black);
    item->setPos(width() / 2, height() / 2);
    addItem(item);
}

void GraphicsView::DeleteSelected()
{
    if (!scene())
        return;
    // Works on a copy of the tool's list, because the tool's selection is emptied before the items
    // are deleted. The scene's own selection is not consulted.
    const QList<QGraphicsItem*> items = m_tool.SelectionList();
    m_tool.emptySelection();
    for (QGraphicsItem* item : items) {
        scene()->removeItem(item);
        // removeItem hands ownership back to the caller; this pointer deletes the item at the end
        // of the pass.
        std::unique_ptr<QGraphicsItem> gone(item);
    }
}

// Empties the canvas and the pending strokes but leaves m_runList and m_sendIndex alone, so it
// neither stops a run nor removes its overlay. It also works without a scene.
void GraphicsView::clear()
{
    if (QGraphicsScene* s = scene()) {
        m_tool.DetachGraphicsScene();
        // items() returns a copy, so removing during the loop is fine. It lists the topmost first,
        // and with default stacking a child lies above its parent, so the child is looked at
        // before deleting the parent destroys it.
        for (QGraphicsItem* item : s->items()) {
            // Children go with their top-level item.
            if (item->parentItem() || m_tool.IsToolItem(item))
                continue;
            s->removeItem(item);
            std::unique_ptr<QGraphicsItem> gone(item);
        }
        m_tool.AttachGraphicsScene(s);
    }
    m_strokePoints.clear();
    m_drawData.clear();
    viewport()->update();
}

// The canvas is cleared only after the points are known to exist, which is what keeps the old
// drawing when a file gives none. The new points stay pending: paintEvent shows them, and the next
// press or buttonless move in draw mode, or the start of a run, commits them.
void GraphicsView::replaceStrokes(std::vector<StrokePoint> points, const QString& path, int nonFinite)
{
    const QString name = QFileInfo(path).fileName();
    if (nonFinite > 0)
        g_Logger.Log("%d lines with values that are not finite numbers skipped in %s", nonFinite,
                     path.toUtf8().constData());
    if (points.empty()) {
        emit notice(tr("No point could be read from \"%1\"; the canvas is unchanged.").arg(name));
        return;
    }
    clear();
    m_strokePoints = std::move(points);
    viewport()->update();
}

void GraphicsView::OpenDrawingFile(QString path)
{
    PointFiles::FileResult r = PointFiles::readDrawingFile(path);
    if (!r.opened) {
        emit notice(tr("\"%1\" cannot be opened; the canvas is unchanged.").arg(QFileInfo(path).fileName()));
        return;
    }
    replaceStrokes(std::move(r.points), path, r.nonFiniteLines);
}

void GraphicsView::OpenNCFile(QString path)
{
    PointFiles::FileResult r = PointFiles::readNcFile(path);
    for (const QString& e : r.errors)
        g_Logger.errorLog(e);
    if (!r.opened) {
        emit notice(tr("\"%1\" cannot be opened; the canvas is unchanged.").arg(QFileInfo(path).fileName()));
        return;
    }
    replaceStrokes(std::move(r.points), path, r.nonFiniteLines);
}

QGraphicsItem* GraphicsView::GetSelectedItem()
{
    if (!scene())
        return nullptr;
    // Qt gives the selected items in no particular order, so with several selected it is not fixed
    // which one is returned.
    const QList<QGraphicsItem*> selected = scene()->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// All pending strokes become a single item, with the origin added so that the path is in scene
// coordinates. With the origin at 400,300, the points (0,0), (10,0) and then (40,40) as a new
// stroke give a line from 400,300 to 410,300 and a dot at 440,340, closed by a line to 440.01,340.
void GraphicsView::AddPainterPath()
{
    if (m_strokePoints.empty() || !scene())
        return;
    QPainterPath path;
    const QPointF origin(m_originX, m_originY);
    QPointF start;
    bool open = false;
    bool drawn = false;
    // QPainterPath drops a line to the point it stands on, so a stroke that never leaves
    // its first point gets a line too short to see, which the square cap shows as a dot.
    auto closeDot = [&] {
        if (open && !drawn)
            path.lineTo(start + QPointF(kDotLength, 0));
    };
    for (std::size_t i = 0; i < m_strokePoints.size(); ++i) {
        const StrokePoint& p = m_strokePoints[i];
        const QPointF at = QPointF(p.x, p.y) + origin;
        // The first point opens a stroke whatever its flag says, since a path has to begin with a
        // move.
        if (i == 0 || p.newStroke) {
            closeDot();
            path.moveTo(at);
            start = at;
            open = true;
            drawn = false;
        }
        path.lineTo(at);
        drawn = drawn || at != start;
    }
    // Strokes are checked for being dots when the next one begins, so the last one needs its check
    // here.
    closeDot();
    scene()->addPath(path, QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin), Qt::NoBrush);
    m_strokePoints.clear();
}

void GraphicsView::ShowDebugInfo(QPointF pos)
{
    m_debugLabel->setText(QString::asprintf("X:%0.2f,Y:%0.2f", float(pos.x()), float(pos.y())));
}

QPointF GraphicsView::itemCentre(const QGraphicsItem* item)
{
    return item->boundingRect().center();
}

void GraphicsView::mousePressEvent(QMouseEvent* event)
{
    QGraphicsView::mousePressEvent(event);
    m_tool.mousePressEvent(event);
    const QPoint p = event->localPos().toPoint();
    // Kept relative to the origin, as stroke points are. In edit mode this is the anchor from
    // which the first rotate or scale step is measured.
    m_lastPressPos = QPointF(p.x() - m_originX, p.y() - m_originY);
    if (m_drawingMode && event->button() == Qt::LeftButton) {
        // What is pending belongs to an earlier stroke or an opened file; committing it first
        // makes the new stroke an item of its own that can be selected separately.
        AddPainterPath();
        StrokePoint point;
        point.time = QDateTime::currentDateTime();
        point.x = event->localPos().x() - m_originX;
        point.y = event->localPos().y() - m_originY;
        point.newStroke = true;
        m_strokePoints.push_back(point);
        viewport()->update();
        ShowDebugInfo(event->localPos());
    }
}

void GraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    QGraphicsItem* item = m_drawingMode ? nullptr : gestureTarget();
    // Both tests are for equality, so Control with Shift, or a second mouse button held down, is
    // not a scale gesture and goes to the tool.
    const bool scaling =
        item && QGuiApplication::keyboardModifiers() == Qt::ControlModifier && event->buttons() == Qt::LeftButton;
    // Control-drag scales the selection; the tool would move it.
    if (!scaling)
        m_tool.mouseMoveEvent(event);
    if (m_drawingMode) {
        if (event->buttons() == Qt::LeftButton) {
            const QPoint p = event->localPos().toPoint();
            const QRect view(0, 0, width(), height());
            if (!view.contains(p)) {
                m_lastMousePos = p;
                return;
            }
            StrokePoint point;
            point.time = QDateTime::currentDateTime();
            point.x = event->localPos().x() - m_originX;
            point.y = event->localPos().y() - m_originY;
            // With nothing pending, the point opens a stroke simply by being first. That is also
            // the case right after the commit below, which leaves the list empty.
            if (m_strokePoints.empty() || view.contains(m_lastMousePos)) {
                m_strokePoints.push_back(point);
            } else {
                // Back inside after leaving: a new stroke, and what was drawn is committed.
                point.newStroke = true;
                m_strokePoints.push_back(point);
                AddPainterPath();
            }
            viewport()->update();
            m_lastMousePos = p;
        } else {
            // The release handler does not commit, so a finished stroke normally becomes an item
            // at the first move without the left button.
            AddPainterPath();
        }
        ShowDebugInfo(event->localPos());
        QGraphicsView::mouseMoveEvent(event);
        return;
    }

    if (item) {
        const QPointF c = itemCentre(item);
        const QPointF C = item->mapToScene(c);
        const QPointF P = m_lastPressPos + QPointF(m_originX, m_originY);
        const QPointF M = scenePos(event);
        bool stepped = false;
        if (event->buttons() == Qt::RightButton) {
            stepped = true;
            const float ax = float(P.x() - C.x()), ay = float(P.y() - C.y());
            const float bx = float(M.x() - C.x()), by = float(M.y() - C.y());
            const float lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
            // A vector of length 0 has no direction: that step turns nothing.
            if (lengths > 0 && std::isfinite(lengths)) {
                // Rounding can push the quotient slightly past 1, where acos has no value. The
                // angle comes out unsigned and takes its sign from the cross product below. With
                // the centre at 0,0, going from (10,0) to (0,10) gives cosine 0 and cross product
                // 100, so +90 degrees, which is clockwise on screen because y points down.
                const float cosine = std::clamp((ax * bx + ay * by) / lengths, -1.f, 1.f);
                float angle = std::acos(cosine) * 180.f / float(M_PI);
                const int s = int(by * ax - bx * ay);
                if (s < 0)
                    angle = -angle;
                QTransform t = item->transform();
                t.translate(c.x(), c.y());
                t.rotate(angle);
                t.translate(-c.x(), -c.y());
                item->setTransform(t);
            }
        } else if (scaling) {
            stepped = true;
            // Each axis scales by how far the pointer is from the centre now compared with the
            // last step: from 20 to 30 pixels gives 1.5. An anchor level with the centre divides
            // by 0, and the check below drops the infinity or NaN that results.
            const float sx = float(std::fabs(M.x() - C.x()) / std::fabs(P.x() - C.x()));
            const float sy = float(std::fabs(M.y() - C.y()) / std::fabs(P.y() - C.y()));
            // A ratio of 0 or without a value would collapse the item for good.
            if (std::isfinite(sx) && std::isfinite(sy) && sx > 0 && sy > 0)
                scaleAboutCentre(item, sx, sy);
        }
        // The anchor follows the pointer, so each move applies only the change since the previous
        // one. It moves on even when the step was skipped, so the next step starts from a fresh
        // point instead of repeating the unusable one.
        if (stepped)
            m_lastPressPos = M - QPointF(m_originX, m_originY);
    }
    QGraphicsView::mouseMoveEvent(event);
}

void GraphicsView::mouseReleaseEvent(QMouseEvent* event)
{
    m_tool.mouseReleaseEvent(event);
    QGraphicsView::mouseReleaseEvent(event);
}

void GraphicsView::wheelEvent(QWheelEvent* event)
{
    QGraphicsView::wheelEvent(event);
    QGraphicsItem* item = gestureTarget();
    if (!item)
        return;
    // A horizontal wheel (or tilt) gives only the x delta.
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // Only the direction counts, not the size of the delta: each event changes the scale by one
    // percent. Ten events up give about 1.105, and one up followed by one down leaves 0.9999 of
    // the size.
    const double factor = delta > 0 ? 1.01 : 0.99;
    scaleAboutCentre(item, factor, factor);
}

// The result may be the address of the tool's own member m_selectionRect, so a caller must never
// delete it.
QGraphicsItem* GraphicsView::gestureTarget()
{
    if (QGraphicsItem* item = GetSelectedItem())
        return item;
    // The tool's gathering takes its items out of the scene's selection.
    if (!m_tool.SelectionList().isEmpty())
        return &m_tool.m_selectionRect;
    return nullptr;
}

void GraphicsView::scaleAboutCentre(QGraphicsItem* item, double sx, double sy)
{
    if (item == &m_tool.m_selectionRect) {
        // Through the frame's rectangle, as its handles do, so the handles keep their size.
        m_tool.scaleSelection(sx, sy);
        return;
    }
    const QPointF c = itemCentre(item);
    QTransform t = item->transform();
    // Qt applies the last call first: the point moves to the centre's frame, is scaled and moves
    // back. With the centre at (50,20) and sx 2, (60,20) becomes (10,0), then (20,0), then
    // (70,20), while the centre itself stays put.
    t.translate(c.x(), c.y());
    t.scale(sx, sy);
    t.translate(-c.x(), -c.y());
    item->setTransform(t);
}

void GraphicsView::paintEvent(QPaintEvent* event)
{
    QGraphicsView::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine));
    const QPointF origin(m_originX, m_originY);
    // Segments start at the second point, so a lone click shows nothing until AddPainterPath makes
    // a dot of it.
    for (std::size_t i = 1; i < m_strokePoints.size(); ++i) {
        const StrokePoint& to = m_strokePoints[i];
        if (to.newStroke)
            continue;
        const StrokePoint& from = m_strokePoints[i - 1];
        painter.drawLine(QPointF(from.x, from.y) + origin, QPointF(to.x, to.y) + origin);
    }
    painter.setPen(QPen(Qt::red, 2, Qt::SolidLine));
    const QRectF exposed = QRectF(event->rect()).adjusted(-kOverlayMargin, -kOverlayMargin, kOverlayMargin, kOverlayMargin);
    // Steps 0 to m_sendIndex - 1 have been sent, and the segment leading to the next one is shown
    // as well: at m_sendIndex 3 the segments 0-1, 1-2 and 2-3 are red. At 0 nothing is drawn,
    // which is how Stop removes the overlay.
    for (int k = 1; k <= m_sendIndex && k < int(m_runList.size()); ++k) {
        const GCodeStruct& a = m_runList[k - 1];
        const GCodeStruct& b = m_runList[k];
        // Skipped only when both ends are above 0; a segment that lowers or lifts the pen is
        // drawn.
        if (a.z > 0 && b.z > 0)
            continue;
        const QPointF from(a.x, a.y), to(b.x, b.y);
        // A horizontal or vertical segment has a rectangle without height or width, and
        // QRectF::intersects is false for those. The extra pixel on each side keeps such lines
        // visible.
        if (!exposed.intersects(QRectF(from, to).normalized().adjusted(-1, -1, 1, 1)))
            continue;
        painter.drawLine(from, to);
    }
}

// ---- drawing run ----

void GraphicsView::SyncData()
{
    // Comes before anything is changed, so a refused start leaves the canvas and a run in progress
    // as they were. Once granted, the claim is given back only in Stop, so every later exit has to
    // go through it.
    if (!armrun::claim(armrun::Drawing, tr("the drawing"))) {
        emit notice(tr("The arm is busy with %1; stop it before starting another run.").arg(armrun::holderName()));
        return;
    }
    m_tool.emptySelection();
    g_Logger.DebugLog("convert drawing data");
    m_running = 1;
    // Strokes still pending (an opened file) are part of the picture too.
    AddPainterPath();
    m_conversionError.clear();
    TransGCode();
    g_Logger.DebugLog("start drawing");
    viewport()->update();
    // The timer and syncDrawing(true) come before the check for an empty list, so that endRun
    // finds a started run and its syncDrawing(false) has a partner. No tick can fire before
    // control returns to the event loop.
    m_timer.start(1);
    emit syncDrawing(true);
    m_sendIndex = 0;
    // Step 0 is not paced and leaves as soon as the arm takes it, but its due moment is booked
    // three seconds after the start. The interval of step 1 counts from there, which leaves the
    // arm time to reach the first point.
    m_lastSendTime = m_clock.nsecsElapsed() + qint64(3000) * 1000 * 1000;
    m_modePending = false;

    if (m_runList.empty()) {
        endRun(m_conversionError.isEmpty() ? tr("Nothing to draw.") : m_conversionError);
        return;
    }
    // The controller may still be in joint mode and would read X, Y, Z as joints: switch
    // it first and let that reply release step 0.
    QArm* arm = g_GlobalData.GetCurMachine();
    if (arm && arm->m_state == ArmIdle && g_QSerial.IsConnected() && !g_Config.m_gcodeCartesian.isEmpty()) {
        g_QSerial.sendCommand(g_Config.m_gcodeCartesian);
        arm->SetState(ArmDrawing);
        // m_sendIndex is still 0 here, so without this flag Stop would not know that the arm has
        // been set to ArmDrawing and has to go back to idle.
        m_modePending = true;
        lastingWatch()->start(g_Config.m_gcodeCartesian);
    }
}

LastingWait* GraphicsView::lastingWatch()
{
    if (!m_lasting) {
        m_lasting = new LastingWait(this);
        connect(m_lasting, &LastingWait::lasting, this, [this](QString what, QDateTime since) {
            emit lastingWait(tr("The drawing has waited since %1 for the arm's reply to %2; STOP ends the wait.")
                                 .arg(LastingWait::sinceText(since), what));
        });
    }
    return m_lasting;
}

// m_runList is emptied first and filled only at the very end, so every early return leaves it
// empty and SyncData ends the run. m_conversionError decides the message: left empty, the user
// reads "Nothing to draw."
void GraphicsView::TransGCode()
{
    m_runList.clear();
    QGraphicsScene* s = scene();
    if (!s) {
        g_Logger.Log("scene() == NULL");
        return;
    }
    bool drawable = false;
    for (QGraphicsItem* item : s->items())
        drawable = drawable || (!m_tool.IsToolItem(item) && item->isVisible());
    if (!drawable) {
        // An empty canvas: nothing to trace, and no earlier run's files stay behind.
        QFile::remove(runSvgPath());
        QFile::remove(runGCodePath());
        return;
    }

    // The tool's frame and handles must not end up in the picture, so it is detached while
    // rendering. It is attached again before the null check, so that the failing path restores it
    // too.
    m_tool.DetachGraphicsScene();
    const QRectF rect = s->sceneRect();
    QImage image(int(rect.width()), int(rect.height()), QImage::Format_Grayscale8);
    if (!image.isNull()) {
        // A new QImage holds undefined pixels; without the fill, the tracer would find marks that
        // nobody drew.
        image.fill(Qt::white);
        // Qt draws an outline around selected items, and that would be traced as part of the
        // drawing.
        s->clearSelection();
        QPainter painter(&image);
        s->render(&painter, QRectF(), QRectF(), Qt::KeepAspectRatio);
        painter.end();
    }
    m_tool.AttachGraphicsScene(s);
    if (image.isNull()) {
        g_Logger.Log("image.isNull()");
        return;
    }

    QSvgImage svg;
    svg.load(&image);
    const bool traced = svg.save(runSvgPath(), image.size(), QSvgImage::TraceBrightness);
    // Removed before the result is checked, so that no later exit can leave an earlier run's steps
    // behind to be read as this one's.
    QFile::remove(runGCodePath());
    if (!traced) {
        m_conversionError = tr("The canvas could not be traced into \"%1\"; nothing was sent.").arg(runSvgPath());
        return;
    }
    QFile file(runSvgPath());
    if (!file.exists()) {
        qDebug() << "fsvg dont not exist";
        return;
    }
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QByteArray pathData;
        QXmlStreamReader xml(&file);
        // Stops at the first path element that has data; later ones are not used. A parse error
        // also ends the loop, and the generator then gets an empty string, not a null pointer.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("path"))
                continue;
            const QStringRef d = xml.attributes().value(QLatin1String("d"));
            if (!d.isEmpty()) {
                pathData = d.toUtf8();
                break;
            }
        }
        file.close();
        GcodeGenerator generator;
        generator.setGcodeType(GcodeGenerator::GcodePenPlot);
        if (!generator.writeGcode(pathData.constData(), runGCodePath(), QTransform())) {
            // A file cut short would be streamed as a drawing cut short.
            QFile::remove(runGCodePath());
            m_conversionError =
                tr("The temporary file \"%1\" could not be written whole; nothing was sent.").arg(runGCodePath());
            return;
        }
    }
    const bool read = OpenGCodeFile(runGCodePath());
    g_Logger.Log(read ? "Open GCode File Success." : "Open GCode File Error.");
}

bool GraphicsView::OpenGCodeFile(QString path)
{
    const RunSteps::GCodeReadResult r = RunSteps::readGCodeFile(path, float(width()), float(height()), &m_runList);
    // SyncData shows this text only when the list is empty.
    if (r.nonFiniteLine > 0)
        m_conversionError = tr("Line %1 of \"%2\" holds a value that is not a finite number; nothing was sent.")
                                .arg(r.nonFiniteLine)
                                .arg(QFileInfo(path).fileName());
    return r.opened;
}

// m_sendIndex counts the accepted steps, so it is also the number of the last one as a user
// counts: 5 after index 4, 0 before the first. Stop resets it, so the text must be built before
// Stop runs.
QString GraphicsView::stepText() const
{
    return tr("step %1 of %2").arg(m_sendIndex).arg(m_runList.size());
}

void GraphicsView::OnTick()
{
    const int n = int(m_runList.size());
    const int i = m_sendIndex;
    if (!g_QSerial.IsConnected()) {
        endRun(tr("The link to the arm was lost at %1; the pen may still be down.").arg(stepText()));
        return;
    }
    if (i >= n) {
        Stop();
        return;
    }
    // Read at every tick, so a changed setting takes effect during the run, and an unusable one
    // ends it.
    const float speed = g_Config.m_drawSpeed;
    if (!RunSteps::usableDrawSpeed(speed)) {
        endRun(tr("The drawing speed (setting \"speed\") is %1; it must be a number above 0.").arg(double(speed)));
        return;
    }
    QArm* arm = g_GlobalData.GetCurMachine();
    if (m_lasting && arm && arm->m_state != ArmDrawing)
        m_lasting->stop(); // the reply is in
    const GCodeStruct& step = m_runList[std::size_t(i)];
    // The step's due moment: distance over speed after the previous step's due moment. A
    // step that waited for the arm leaves when the arm is free, and the clock keeps its beat.
    qint64 due = m_lastSendTime;
    if (i > 0) {
        const float d = RunSteps::stepDistance(m_runList[std::size_t(i - 1)], step);
        const qint64 now = m_clock.nsecsElapsed();
        if (!RunSteps::stepDue(double(now - m_lastSendTime) / 1e6, speed, d))
            return;
        // Counted from the previous due moment, not from now. With that at 5000 ms and an interval
        // of 40 ms, a tick at 5047 ms still books 5040, so timer delays don't add up. After a long
        // wait for the arm, the following steps may already be due and go out as fast as it takes
        // them.
        due = m_lastSendTime + qint64(std::ceil(RunSteps::stepInterval(speed, d) * 1e6));
    }
    // Nothing in the run has changed up to this point, so the same step can be offered any number
    // of times; the index and the clock move on only after Draw has accepted it.
    if (!arm || !arm->Draw(step.rx, step.ry, step.rz, step.type))
        return; // still awaiting the reply to the last step: offered again at the reply or tick
    if (!arm->m_drawRefusal.isEmpty()) {
        // Nothing went out, so no reply will release the arm.
        const QString why = arm->m_drawRefusal;
        // Needed here for a refusal at step 0: m_sendIndex has not advanced, and Stop resets the
        // arm by itself only when a step has gone out or the mode command is pending.
        arm->SetState(ArmIdle);
        endRun(tr("Step %1 of %2 could not be sent (%3); the drawing stopped.").arg(i + 1).arg(n).arg(why));
        return;
    }
    m_modePending = false;
    m_lastSendTime = due;
    m_sendIndex = i + 1;
    updateSentSegment(i);
    lastingWatch()->start(stepText());
}

void GraphicsView::updateSentSegment(int k)
{
    // Only the segment that joins the overlay: repainting the whole canvas at every step
    // would cost more than the step itself on a full canvas.
    const int n = int(m_runList.size());
    // The last step has no segment after it.
    if (k < 0 || k + 1 >= n)
        return;
    const GCodeStruct& a = m_runList[std::size_t(k)];
    const GCodeStruct& b = m_runList[std::size_t(k + 1)];
    const QRectF segment = QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized();
    viewport()->update(segment.adjusted(-kOverlayMargin, -kOverlayMargin, kOverlayMargin, kOverlayMargin).toAlignedRect());
}

// Can also be called when no run is active: with m_sendIndex at 0 and no mode command pending the
// arm is left alone, but syncDrawing(false) is still emitted.
void GraphicsView::Stop()
{
    const int n = int(m_runList.size());
    const int i = m_sendIndex;
    QArm* arm = g_GlobalData.GetCurMachine();
    // Has to come before the pen-up, because Draw turns a step down while the arm still awaits a
    // reply.
    if (arm && ((i > 0 && n > 0) || m_modePending))
        arm->SetState(ArmIdle);
    // Straight up from where the pen is; a closed link gets nothing.
    if (arm && i > 0 && n > 0 && g_QSerial.IsConnected()) {
        // The last step sent, whose index is one less than the count: after three steps it is
        // m_runList[2]. Its x and y are kept and only z is raised.
        const GCodeStruct& last = m_runList[std::size_t(std::min(i, n) - 1)];
        arm->Draw(last.rx, last.ry, last.rz + 5, StepPenUp);
    }
    m_sendIndex = 0;
    m_running = 0;
    m_modePending = false;
    viewport()->update();
    m_timer.stop();
    if (m_lasting)
        m_lasting->stop();
    armrun::release(armrun::Drawing);
    // Emitted once the timer is stopped and the claim is given back, so a receiver sees
    // isRunning() as false and may start another run.
    emit syncDrawing(false);
    g_Logger.DebugLog("stop drawing");
}

// The notice comes after Stop, so the user reads the reason when syncDrawing(false) has already
// gone out.
void GraphicsView::endRun(const QString& why)
{
    Stop();
    g_Logger.Log("drawing ended: %s", why.toUtf8().constData());
    emit notice(why);
}

void GraphicsView::onSerialMessage(int kind, QString text)
{
    // Replies that arrive outside a run are ignored. The quoted reply is cut to 200 characters to
    // keep the notice readable.
    if (kind != SerialMsgReceived || !m_timer.isActive() || !containsErrorWord(text))
        return;
    endRun(tr("The arm answered \"%1\" at %2; the drawing stopped.").arg(text.trimmed().left(200), stepText()));
}
