// The canvas and its selection tool, driven through real mouse and wheel events.
#include "graphicsview.h"
#include "testsupport.h"

#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsSvgItem>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QtTest>

using namespace testsupport;

namespace {

// Compares the four numbers of the rectangles one by one, each difference strictly below eps.
// Neither side is normalized, so a rectangle with a negative width does not match its mirrored
// twin, and a NaN in either one makes the result false.
bool near(const QRectF& a, const QRectF& b, double eps = 0.01)
{
    return std::fabs(a.x() - b.x()) < eps && std::fabs(a.y() - b.y()) < eps && std::fabs(a.width() - b.width()) < eps
           && std::fabs(a.height() - b.height()) < eps;
}

// Puts the rectangle a test actually got into the failure message of QVERIFY2, which by itself
// would show just the failed expression.
QString text(const QRectF& r)
{
    return QString("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The reflected CRC-32 that PNG prescribes, bit by bit: all ones to begin with, inverted at the
// end. An image reader may reject a chunk with a wrong checksum before it looks at the size, and
// then the huge picture would test nothing.
quint32 crc32(const QByteArray& data)
{
    quint32 c = 0xffffffffu;
    for (char ch : data) {
        // Without the cast a byte above 0x7f could be sign-extended where char is signed and would
        // disturb the upper 24 bits.
        c ^= quint8(ch);
        // 0u - (c & 1u) is a mask: all ones when the lowest bit is set, so that the polynomial is
        // mixed in, and zero otherwise.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Builds one PNG chunk: length, type, body, checksum. Type must be the four-letter name; its
// length is not checked here.
QByteArray chunk(const char* type, const QByteArray& body)
{
    QByteArray out;
    const quint32 n = quint32(body.size());
    // Most significant byte first, as PNG wants it whatever the host's byte order; a body of 13
    // bytes gives 00 00 00 0d. The length counts the body alone.
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    const QByteArray typed = QByteArray(type) + body;
    out += typed;
    // The checksum covers type and body but not the length, which is why the two are joined first.
    const quint32 c = crc32(typed);
    out.append(char(c >> 24)).append(char(c >> 16)).append(char(c >> 8)).append(char(c));
    return out;
}

// A PNG header that claims 20000 x 20000 pixels, with no image data behind it.
QByteArray hugePngHeader()
{
    QByteArray ihdr;
    // Width, then height, four bytes each; 20000 is 0x4e20 and becomes 00 00 4e 20.
    for (quint32 v : {20000u, 20000u}) {
        ihdr.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    }
    // Bit depth 8, colour type 0 (greyscale), then compression, filter and interlace 0. Together
    // with the two sizes this makes the 13 bytes an IHDR must have. Even at one byte a pixel the
    // claimed picture would need 400 million bytes.
    ihdr.append(char(8)).append(char(0)).append(char(0)).append(char(0)).append(char(0));
    // The 16 bytes in IDAT are no valid compressed stream, and no IEND follows, so a reader has
    // the header's claim and nothing else to go by.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray(16, 'x'));
}

// Encodes in memory, so the tests can cut the bytes short before they write them to a file. The
// format is named because a buffer has no file suffix to take it from.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Every private slot that is not a fixture or a _data function is a test; a _data function
// supplies the rows for the test of the same name. The tests read and set members of the view and
// its tool directly, so renaming those members breaks this suite as well.
class CanvasTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareDataDir(); }

    // Runs before each test and again before each data row, so no items, selection or strokes
    // carry over from one to the next. Tests start in edit mode and switch to draw mode
    // themselves.
    void init()
    {
        m_view = std::make_unique<GraphicsView>();
        m_view->resize(400, 300);
        m_view->show();
        // The mouse helpers send their events to the native window, which exists once the view has
        // been shown; waiting for exposure keeps the first press from arriving too early.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->SetDrawingStatus(false);
    }
    // Runs after failed tests too. The view goes before the next init, and item pointers a test
    // has kept are not used past this point.
    void cleanup() { m_view.reset(); }

    // Fixes the coordinates that the other tests rely on: a viewport of 400 x 300 with one scene
    // unit to a pixel, unscrolled, and the origin in its middle. Event positions and scene
    // positions can therefore be written with the same numbers.
    void sceneFollowsTheView()
    {
        QCOMPARE(m_view->scene()->sceneRect(), QRectF(0, 0, 400, 300));
        QCOMPARE(m_view->m_originX, 200);
        QCOMPARE(m_view->m_originY, 150);
        QCOMPARE(m_view->mapToScene(QPoint(37, 21)), QPointF(37, 21));
    }

    // Draw mode: a drag records a stroke, the next move without a button commits it.
    void strokes()
    {
        m_view->SetDrawingStatus(true);
        press({50, 50});
        move({60, 50});
        move({70, 55});
        release({70, 55});
        // The press and the two moves give one point each; the release at the place of the last
        // move adds none.
        QCOMPARE(int(m_view->m_strokePoints.size()), 3);
        QVERIFY(m_view->m_strokePoints[0].newStroke);
        // Stroke points are kept relative to the origin: 50 - 200 = -150.
        QCOMPARE(m_view->m_strokePoints[0].x, -150.);
        QVERIFY(paths().isEmpty());
        // No button is down any more, so this move ends the pending stroke and turns it into a
        // path item.
        move({90, 90});
        QVERIFY(m_view->m_strokePoints.empty());
        QCOMPARE(paths().size(), 1);
        const QPainterPath path = paths().first()->path();
        QCOMPARE(path.elementCount(), 3); // moveTo, then a line to each further point
        // The path is in scene coordinates again, with the origin added back: -130 + 200 = 70.
        QCOMPARE(path.elementAt(2).x, 70.);
        QCOMPARE(paths().first()->pen().width(), 3);
        // An item made while drawing must not be selectable yet.
        QVERIFY(!(paths().first()->flags() & QGraphicsItem::ItemIsSelectable));
        // The next switch to edit mode makes it selectable.
        m_view->SetDrawingStatus(false);
        QVERIFY(paths().first()->flags() & QGraphicsItem::ItemIsSelectable);
    }

    // The button stays down throughout. The path must not contain a line from (60, 50) to (80,
    // 60), which would be drawn on the paper although the pointer had left the canvas in between.
    void strokeLeavingAndReentering()
    {
        m_view->SetDrawingStatus(true);
        press({50, 50});
        move({60, 50});
        move({-20, 50});  // outside: not recorded
        move({-30, 60});
        move({80, 60});   // back in: a new stroke, and everything is committed
        QVERIFY(m_view->m_strokePoints.empty());
        QCOMPARE(paths().size(), 1);
        const QPainterPath path = paths().first()->path();
        QCOMPARE(path.elementCount(), 4); // the re-entry point begins a stroke of its own: a dot
        // Elements 0 and 1 are the first stroke; a moveTo at index 2 proves that the second one is
        // not joined to it.
        QVERIFY(path.elementAt(2).isMoveTo());
        QCOMPARE(QPointF(path.elementAt(2)), QPointF(80, 60));
        release({80, 60});
    }

    void aClickIsADot()
    {
        m_view->SetDrawingStatus(true);
        press({120, 80});
        release({120, 80});
        move({150, 100});
        QCOMPARE(paths().size(), 1);
        const QPainterPath path = paths().first()->path();
        // A moveTo and one very short line. A lone moveTo would have nothing to stroke, so the dot
        // needs its second element.
        QCOMPARE(path.elementCount(), 2);
        QVERIFY(QLineF(path.elementAt(0), path.elementAt(1)).length() < 0.1);
        // The square cap draws it: the run's picture is not blank there.
        QImage image(400, 300, QImage::Format_Grayscale8);
        // A new QImage has undefined contents, so without this the dark pixel checked below could
        // be there by chance.
        image.fill(Qt::white);
        QPainter painter(&image);
        // Scene and image are both 400 x 300, so the scene is drawn at scale 1 and pixel (120, 80)
        // is the clicked point.
        m_view->scene()->render(&painter);
        painter.end();
        QVERIFY(qGray(image.pixel(120, 80)) < 128);
    }

    // The same kind of drag as in strokes(), but in the edit mode that init has set.
    void editModeRecordsNothing()
    {
        press({50, 50});
        move({60, 50});
        release({60, 50});
        QVERIFY(m_view->m_strokePoints.empty());
    }

    // A click selects the item alone; dragging moves it; emptying keeps it where it went.
    void clickAndMove()
    {
        QGraphicsRectItem* a = addRect({100, 100, 50, 40});
        QGraphicsRectItem* b = addRect({250, 100, 30, 30});
        press({120, 120});
        // The press lands on an item that is not selected yet, which is a case of its own beside a
        // handle, the selection and an empty spot.
        QCOMPARE(m_view->m_tool.m_hoverState, int(HoverItem));
        QCOMPARE(m_view->m_tool.SelectionList(), QList<QGraphicsItem*>{a});
        // The frame takes over the item's bounds in scene coordinates.
        QCOMPARE(m_view->m_tool.m_selectionRect.rect(), QRectF(100, 100, 50, 40));
        move({130, 140});
        release({130, 140});
        // Emptying takes the items out of the frame. The drag of (10, 20) must survive that, so
        // the position is checked afterwards.
        m_view->m_tool.emptySelection();
        QVERIFY(near(a->sceneBoundingRect(), {110, 120, 50, 40}));
        QVERIFY(near(b->sceneBoundingRect(), {250, 100, 30, 30}));
    }

    // The rubber band selects what it touches; a press inside the selection moves all of it.
    void rubberBandAndGroupMove()
    {
        QGraphicsRectItem* a = addRect({100, 100, 50, 40});
        QGraphicsRectItem* b = addRect({200, 150, 30, 30});
        QGraphicsRectItem* c = addRect({330, 20, 20, 20});
        press({90, 90});
        QCOMPARE(m_view->m_tool.m_hoverState, int(HoverNone));
        // The band runs from (90, 90) to (210, 160). It encloses a, overlaps just a corner of b,
        // which begins at (200, 150), and stays clear of c.
        move({150, 120});
        move({210, 160});
        release({210, 160});
        QCOMPARE(m_view->m_tool.SelectionList().size(), 2);
        QVERIFY(m_view->m_tool.SelectionList().contains(a) && m_view->m_tool.SelectionList().contains(b));
        // The union of a and b: x from 100 to 230, y from 100 to 180.
        QCOMPARE(m_view->m_tool.m_selectionRect.rect(), QRectF(100, 100, 130, 80));
        // The band has to be emptied on release, or it would stay visible over the selection.
        QVERIFY(m_view->m_tool.m_rubberBand.rect().isEmpty());

        press({210, 160});
        // The point lies on b as well as inside the frame. The selection must win over the item;
        // otherwise b would be selected alone and a left behind.
        QCOMPARE(m_view->m_tool.m_hoverState, int(HoverSelection));
        move({220, 170});
        release({220, 170});
        m_view->m_tool.emptySelection();
        QVERIFY(near(a->sceneBoundingRect(), {110, 110, 50, 40}));
        QVERIFY(near(b->sceneBoundingRect(), {210, 160, 30, 30}));
        QVERIFY(near(c->sceneBoundingRect(), {330, 20, 20, 20}));
    }

    void clickOnEmptySpotEmptiesTheSelection()
    {
        addRect({100, 100, 50, 40});
        press({120, 120});
        release({120, 120});
        QCOMPARE(m_view->m_tool.SelectionList().size(), 1);
        press({300, 250});
        release({300, 250});
        QVERIFY(m_view->m_tool.SelectionList().isEmpty());
    }

    // In edit mode a press at this empty spot empties the selection, as the test above shows; in
    // draw mode it belongs to a stroke and must leave the tool alone.
    void drawModeLeavesTheSelection()
    {
        addRect({100, 100, 50, 40});
        press({120, 120});
        release({120, 120});
        m_view->SetDrawingStatus(true);
        press({300, 250});
        move({310, 260});
        release({310, 260});
        QCOMPARE(m_view->m_tool.SelectionList().size(), 1);
    }

    // Each handle moves its edges; the contents are scaled to fill the frame, mirrored
    // when an edge is dragged past the opposite one.
    void handles_data()
    {
        // Tags count row by row from the top left (0) to the bottom right (8), with the centre as
        // 4. The column frame is the rectangle expected in the frame's own coordinates, starting
        // from (100, 100, 50 x 40).
        QTest::addColumn<int>("tag");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("0 top left") << 0 << QPoint(-10, -10) << QRectF(90, 90, 60, 50) << false;
        // The top handle moves one edge, so the 3 pixels sideways are ignored; the 7 pixels
        // downwards in the row for the left handle are ignored likewise.
        QTest::newRow("1 top") << 1 << QPoint(3, -20) << QRectF(100, 80, 50, 60) << false;
        QTest::newRow("2 top right") << 2 << QPoint(10, -10) << QRectF(100, 90, 60, 50) << false;
        QTest::newRow("3 left") << 3 << QPoint(-25, 7) << QRectF(75, 100, 75, 40) << false;
        // The centre handle leaves the rectangle as it is and changes the frame's position
        // instead, which the test compares separately.
        QTest::newRow("4 centre moves") << 4 << QPoint(30, 20) << QRectF(100, 100, 50, 40) << false;
        QTest::newRow("5 right doubles the width") << 5 << QPoint(50, 0) << QRectF(100, 100, 100, 40) << false;
        QTest::newRow("6 bottom left") << 6 << QPoint(-10, 10) << QRectF(90, 100, 60, 50) << false;
        QTest::newRow("7 bottom") << 7 << QPoint(0, 40) << QRectF(100, 100, 50, 80) << false;
        QTest::newRow("8 bottom right doubles") << 8 << QPoint(50, 40) << QRectF(100, 100, 100, 80) << false;
        // The left edge goes from 100 to 200 while the right one stays at 150, so the width
        // becomes 150 - 200 = -50. The frame keeps this negative width, and its sign is what
        // stands for the mirroring.
        QTest::newRow("3 past the right edge mirrors") << 3 << QPoint(100, 0) << QRectF(200, 100, -50, 40) << true;
    }
    void handles()
    {
        QFETCH(int, tag);
        QFETCH(QPoint, delta);
        QFETCH(QRectF, frame);
        QFETCH(bool, mirrored);
        QGraphicsRectItem* item = addRect({100, 100, 50, 40});
        press({120, 120});
        release({120, 120});
        // Handle positions follow the frame, so they are read after the click that has selected
        // the item.
        const QPoint start = handleCentre(tag);
        press(start);
        QCOMPARE(m_view->m_tool.m_hoverState, int(HoverHandle));
        // An intermediate step, so that a handle which adds up its movements wrongly gives a
        // different end result than one that follows the pointer.
        move(start + delta / 2);
        move(start + delta);
        release(start + delta);
        QCOMPARE(m_view->m_tool.m_selectionRect.rect(), frame);
        const QPointF moved = tag == 4 ? QPointF(delta) : QPointF();
        QCOMPARE(m_view->m_tool.m_selectionRect.pos(), moved);
        // The contents fill the frame's outline (its rectangle and half its pen).
        const QRectF expected = frame.normalized().translated(moved - QPointF(0.5, 0.5));
        // The item's bounds have no negative width, hence the normalized frame: the mirrored row
        // expects (149.5, 99.5, 50 x 40). The check is made with the item still in the frame and
        // repeated after emptying, because taking it out must not shift or rescale it.
        QVERIFY2(near(item->sceneBoundingRect(), expected), qPrintable(text(item->sceneBoundingRect())));
        m_view->m_tool.emptySelection();
        QVERIFY2(near(item->sceneBoundingRect(), expected), qPrintable(text(item->sceneBoundingRect())));
        // A negative m11 means flipped left to right. The bounds alone cannot show this, as a
        // mirrored rectangle covers the same area.
        QCOMPARE(item->sceneTransform().m11() < 0, mirrored);
    }

    // The rotation handle turns the frame about its centre to the pointer's angle.
    void rotationHandle_data()
    {
        QTest::addColumn<QPoint>("to");
        // m12 is the sine of the turn: 1 at 90 degrees and -1 at 270. Since y grows downwards,
        // positive angles run clockwise.
        QTest::addColumn<qreal>("m12");
        QTest::newRow("right of the centre: a quarter turn clockwise") << QPoint(200, 120) << qreal(1);
        QTest::newRow("left of the centre: three quarters") << QPoint(50, 120) << qreal(-1);
    }
    void rotationHandle()
    {
        QFETCH(QPoint, to);
        QFETCH(qreal, m12);
        QGraphicsRectItem* item = addRect({100, 100, 50, 40});
        press({120, 120});
        release({120, 120});
        // Index 9 is the rotation handle, after the nine of the frame.
        const QPoint start = handleCentre(9);
        press(start);
        QCOMPARE(m_view->m_tool.m_hoverState, int(HoverHandle));
        move(to);
        release(to);
        m_view->m_tool.emptySelection();
        // A quarter turn about (125, 120) swaps 50 x 40 to 40 x 50, so x runs from 105 to 145 and
        // y from 95 to 145. Both rows end with these bounds, and m12 is what tells them apart.
        QVERIFY2(near(item->sceneBoundingRect(), {105, 95, 40, 50}), qPrintable(text(item->sceneBoundingRect())));
        QVERIFY(std::fabs(item->sceneTransform().m12() - m12) < 1e-6);
    }

    // Gestures on an item that is selected in the scene: right-drag rotates, Control-drag
    // scales, the wheel zooms, each about the item's centre. Control keeps the selection
    // through the press on an empty spot.
    void gestures()
    {
        QGraphicsRectItem* item = addRect({100, 100, 40, 40}); // centre (120, 120)
        // Selects through the scene and bypasses the tool's frame; selection by click or band is
        // covered by gesturesOnTheToolsSelection().
        item->setSelected(true);
        QTest::mousePress(window(), Qt::RightButton, Qt::ControlModifier, {170, 120});
        QCOMPARE(m_view->GetSelectedItem(), item);
        // Seen from the centre the pointer goes from (50, 0) to (0, 50), that is from the right to
        // below: a quarter turn clockwise.
        QTest::mouseMove(window(), {120, 170});
        QTest::mouseRelease(window(), Qt::RightButton, Qt::ControlModifier, {120, 170});
        QVERIFY(std::fabs(item->sceneTransform().m12() - 1) < 1e-5); // +90 degrees
        QVERIFY(near(item->sceneBoundingRect(), {100, 100, 40, 40}));
        // The release of that press gathered the selected item into the frame.
        m_view->m_tool.emptySelection();

        // Undoes the previous gesture so that the next one starts from (100, 100, 40 x 40) again.
        // Both calls are needed, as the item may have received a position as well as a transform.
        item->setTransform(QTransform());
        item->setPos(0, 0);
        item->setSelected(true);
        QTest::mousePress(window(), Qt::LeftButton, Qt::ControlModifier, {160, 140});
        // QTest::mouseMove takes no modifiers, so the move with Control held is sent through
        // mouseEvent. The offset from the centre goes from (40, 20) to (80, 40).
        QTest::mouseEvent(QTest::MouseMove, window(), Qt::NoButton, Qt::ControlModifier, {200, 160});
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::ControlModifier, {200, 160});
        // Twice as far from the centre on both axes.
        QVERIFY2(near(item->sceneBoundingRect(), {80, 80, 80, 80}), qPrintable(text(item->sceneBoundingRect())));
        m_view->m_tool.emptySelection();

        item->setTransform(QTransform());
        item->setPos(0, 0);
        item->setSelected(true);
        wheel(120);
        wheel(120);
        QVERIFY(std::fabs(item->sceneTransform().m11() - 1.01 * 1.01) < 1e-9);
        wheel(-120);
        // A notch up multiplies by 1.01 and a notch down by 0.99, so one of each does not lead
        // back to the start but to 0.9999 of it.
        QVERIFY(std::fabs(item->sceneTransform().m11() - 1.01 * 1.01 * 0.99) < 1e-9);
        QCOMPARE(item->sceneBoundingRect().center(), QPointF(120, 120));
    }

    // Drags through the item's centre have no angle or ratio: those steps change nothing,
    // and nothing becomes NaN or singular.
    void degenerateGestures()
    {
        QGraphicsRectItem* item = addRect({100, 100, 40, 40});
        item->setSelected(true);
        QTest::mousePress(window(), Qt::RightButton, Qt::ControlModifier, {170, 120});
        QTest::mouseMove(window(), {121, 121});
        QTest::mouseMove(window(), {122, 122}); // parallel to the last step: the cosine rounds past 1
        QTest::mouseMove(window(), {120, 120}); // onto the centre: no direction
        // A regular step after the one without a direction: the gesture must be able to go on from
        // there.
        QTest::mouseMove(window(), {150, 120});
        QTest::mouseRelease(window(), Qt::RightButton, Qt::ControlModifier, {150, 120});
        m_view->m_tool.emptySelection();
        item->setSelected(true);
        QTest::mousePress(window(), Qt::LeftButton, Qt::ControlModifier, {160, 140});
        // The horizontal offset drops from 40 to 0; taken literally, a factor of 0 would flatten
        // the item for good.
        QTest::mouseEvent(QTest::MouseMove, window(), Qt::NoButton, Qt::ControlModifier, {120, 150}); // ratio 0
        // Now the previous horizontal offset is 0 and the new one 30, so the ratio would be a
        // division by zero.
        QTest::mouseEvent(QTest::MouseMove, window(), Qt::NoButton, Qt::ControlModifier, {150, 160}); // from the centre line
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::ControlModifier, {150, 160});
        const QTransform t = item->sceneTransform();
        // These six entries are the whole of an affine transform. Being finite is not enough,
        // since a scale of 0 is finite too; hence the check for an inverse below.
        for (qreal v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
            QVERIFY(std::isfinite(v));
        QVERIFY(t.isInvertible());
        QVERIFY(!item->sceneBoundingRect().isEmpty());
    }

    // What the user selects by clicking or with the band goes into the tool's frame, not the
    // scene's selection: each gesture, started with a press on the selection, turns, scales
    // or zooms frame and contents together about the frame's centre, and Control-drag
    // scales instead of moving. The items keep what the gesture did once released.
    void gesturesOnTheToolsSelection_data()
    {
        // For the wheel rows the column from holds the wheel's angle rather than a position, and
        // to is unused.
        QTest::addColumn<bool>("band");
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRectF>("expected");
        // Click: one 40 x 40 item, centre (120, 120). Band: two of them side by side, the
        // frame's centre (150, 120).
        // Ten notches: 1 % each, cumulatively.
        const double f = std::pow(1.01, 10), up = 40 * f, down = 40 * std::pow(0.99, 10);
        // The offset from the centre goes from (15, 0) to (0, 15). The start lies inside the item,
        // so the press hits the selection.
        QTest::newRow("click, right-drag a quarter turn") << false << "rotate" << QPoint(135, 120) << QPoint(120, 135)
                                                          << QRectF(100, 100, 40, 40);
        // From (15, 10) to (30, 20) is a factor of 2 on both axes, so 40 x 40 becomes 80 x 80
        // about (120, 120).
        QTest::newRow("click, Control-drag twice as far") << false << "scale" << QPoint(135, 130) << QPoint(150, 140)
                                                          << QRectF(80, 80, 80, 80);
        // Ten notches make 40 * 1.01^10, about 44.19, spread evenly about the centre: x begins
        // near 97.91.
        QTest::newRow("click, wheel up") << false << "wheel" << QPoint(0, 120) << QPoint()
                                         << QRectF(120 - up / 2, 120 - up / 2, up, up);
        QTest::newRow("click, wheel down") << false << "wheel" << QPoint(0, -120) << QPoint()
                                           << QRectF(120 - down / 2, 120 - down / 2, down, down);
        // A sideways turn has a vertical angle of 0 and must zoom as the same amount upwards does.
        QTest::newRow("click, horizontal wheel") << false << "wheel" << QPoint(120, 0) << QPoint()
                                                 << QRectF(120 - up / 2, 120 - up / 2, up, up);
        // The frame of both items is (100, 100, 100 x 40); turned about (150, 120) it stands
        // upright as 40 x 100.
        QTest::newRow("band, right-drag a quarter turn") << true << "rotate" << QPoint(185, 120) << QPoint(150, 155)
                                                         << QRectF(130, 70, 40, 100);
        // From (30, 10) to (60, 20) doubles the frame to 200 x 80. The gap between the items is
        // scaled along with them.
        QTest::newRow("band, Control-drag twice as far") << true << "scale" << QPoint(180, 130) << QPoint(210, 140)
                                                         << QRectF(50, 80, 200, 80);
        QTest::newRow("band, wheel up") << true << "wheel" << QPoint(0, 120) << QPoint()
                                        << QRectF(150 - 50 * f, 120 - 20 * f, 100 * f, 40 * f);
    }
    void gesturesOnTheToolsSelection()
    {
        QFETCH(bool, band);
        QFETCH(QString, gesture);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRectF, expected);
        QList<QGraphicsRectItem*> items{addRect({100, 100, 40, 40})};
        if (band) {
            items << addRect({160, 100, 40, 40});
            press({90, 90});
            move({150, 120});
            move({210, 150});
            release({210, 150});
        } else {
            press({120, 120});
            release({120, 120});
        }
        QCOMPARE(m_view->m_tool.SelectionList().size(), items.size());
        // Makes sure that the gestures below are tried on the tool's frame and cannot succeed
        // through the scene's own selection.
        QVERIFY(m_view->scene()->selectedItems().isEmpty());

        if (gesture == "rotate") {
            QTest::mousePress(window(), Qt::RightButton, Qt::NoModifier, from);
            QTest::mouseMove(window(), to);
            QTest::mouseRelease(window(), Qt::RightButton, Qt::NoModifier, to);
        } else if (gesture == "scale") {
            QTest::mousePress(window(), Qt::LeftButton, Qt::ControlModifier, from);
            // Two moves instead of one: the factors of the steps must multiply to 2, whatever the
            // rounding of the halfway point.
            QTest::mouseEvent(QTest::MouseMove, window(), Qt::NoButton, Qt::ControlModifier, (from + to) / 2);
            QTest::mouseEvent(QTest::MouseMove, window(), Qt::NoButton, Qt::ControlModifier, to);
            QTest::mouseRelease(window(), Qt::LeftButton, Qt::ControlModifier, to);
        } else {
            for (int i = 0; i < 10; ++i)
                wheel(from);
        }
        QCOMPARE(m_view->m_tool.SelectionList().size(), items.size());
        m_view->m_tool.emptySelection();
        // A null rectangle is neutral when united, so the result is the bounds of the items alone.
        QRectF shown;
        for (QGraphicsRectItem* item : items)
            shown |= item->sceneBoundingRect();
        // Within a pixel: the frame's contents fill its outline, half its pen included.
        QVERIFY2(near(shown, expected, 1), qPrintable(text(shown) + " instead of " + text(expected)));
        // The single square covers the same area before and after a quarter turn, so its bounds
        // would pass even if nothing had turned.
        if (gesture == "rotate")
            QVERIFY(std::fabs(items.first()->sceneTransform().m12() - 1) < 1e-5); // +90 degrees
    }

    // Wheel and right-drag with neither kind of selection must not fall back on whatever item is
    // in the scene.
    void gesturesWithoutSelection()
    {
        QGraphicsRectItem* item = addRect({100, 100, 40, 40});
        wheel(120);
        QTest::mousePress(window(), Qt::RightButton, Qt::NoModifier, {170, 120});
        QTest::mouseMove(window(), {120, 170});
        QTest::mouseRelease(window(), Qt::RightButton, Qt::NoModifier, {120, 170});
        QVERIFY(item->sceneTransform().isIdentity());
    }

    void textAndDeleteAndNew()
    {
        m_view->AddText(QStringLiteral("Hello"), QFont(QStringLiteral("DejaVu Sans"), 13));
        QList<QGraphicsTextItem*> texts;
        for (QGraphicsItem* i : m_view->scene()->items())
            if (auto* t = qgraphicsitem_cast<QGraphicsTextItem*>(i))
                texts << t;
        QCOMPARE(texts.size(), 1);
        // Text goes to the origin in the middle of the canvas, unlike pictures, which go to (0,
        // 0).
        QCOMPARE(texts.first()->pos(), QPointF(200, 150));
        QCOMPARE(texts.first()->toPlainText(), QStringLiteral("Hello"));
        QVERIFY(texts.first()->flags() & QGraphicsItem::ItemIsSelectable);

        QGraphicsRectItem* keep = addRect({20, 20, 30, 30});
        Q_UNUSED(keep);
        press({210, 160});
        release({210, 160});
        QCOMPARE(m_view->m_tool.SelectionList().size(), 1);
        // Deletes what the tool holds; the rectangle, which was not clicked, has to remain as the
        // one item counted next.
        m_view->DeleteSelected();
        QCOMPARE(userItems(), 1);
        QVERIFY(m_view->m_tool.SelectionList().isEmpty());

        // Selects the rectangle and leaves a stroke point pending, so that clear() meets both an
        // occupied frame and unfinished drawing.
        press({30, 30});
        release({30, 30});
        m_view->m_strokePoints.push_back(StrokePoint());
        m_view->clear();
        QCOMPARE(userItems(), 0);
        QVERIFY(m_view->m_strokePoints.empty());
        // The tool is back in the scene and works.
        addRect({100, 100, 50, 40});
        press({120, 120});
        release({120, 120});
        QCOMPARE(m_view->m_tool.SelectionList().size(), 1);
    }

    // Pictures that can be shown are inserted at the origin; the rest insert nothing and say why.
    void inserts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("inserted");
        QImage drawing(120, 80, QImage::Format_RGB32);
        drawing.fill(Qt::white);
        {
            QPainter p(&drawing);
            p.fillRect(20, 20, 60, 40, Qt::black);
        }
        const QByteArray png = pngOf(drawing);
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='40'>"
                               "<rect x='5' y='5' width='40' height='30' fill='black'/></svg>";
        QTest::newRow("svg") << "a.svg" << svg << true;
        QTest::newRow("SVG suffix in capitals") << "b.SVG" << svg << true;
        QTest::newRow("png, traced") << "c.png" << png << true;
        // The first half still begins with a proper signature and header, so the failure comes
        // while the pixels are read.
        QTest::newRow("truncated png") << "d.png" << png.left(png.size() / 2) << false;
        QTest::newRow("binary named png") << "e.png" << QByteArray(500, '\x07') << false;
        // The length is given because the data begins with a zero byte, at which a plain C string
        // would end.
        QTest::newRow("binary named svg") << "f.svg" << QByteArray("\x00\x01\x02svg", 6) << false;
        // 40 bytes end inside the root tag, before its width and height.
        QTest::newRow("truncated svg") << "g.svg" << svg.left(40) << false;
        // Well-formed, but there is nothing to show.
        QTest::newRow("zero-size svg") << "h.svg" << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='0' height='0'/>") << false;
        // Entity a has 16 characters, and each of b to j is ten times the one before. Expanding j
        // fully would give 16 * 10^9 characters from a file of less than a kilobyte or so, so it
        // must be refused without being expanded.
        QByteArray bomb = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaaaaaaaa'>";
        for (int i = 1; i < 10; ++i)
            bomb += QString("<!ENTITY %1 '&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;&%2;'>").arg(QChar('a' + i)).arg(QChar('a' + i - 1)).toLatin1();
        bomb += "]><svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><text>&j;</text></svg>";
        QTest::newRow("entity bomb") << "i.svg" << bomb << false;
        QTest::newRow("20000 x 20000 png") << "j.png" << hugePngHeader() << false;
    }
    void inserts()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, inserted);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(writeFile(path, bytes));
        // An item that is there beforehand shows that a refused picture leaves the canvas as it
        // was.
        addRect({300, 200, 10, 10});
        QSignalSpy notices(m_view.get(), &GraphicsView::notice);
        m_view->AddImage(path);
        QCOMPARE(userItems(), inserted ? 2 : 1);
        // Either an item or a notice: a refusal without a message fails here, and so does a
        // message for a picture that was inserted.
        QCOMPARE(notices.isEmpty(), inserted);
        if (inserted) {
            QGraphicsSvgItem* item = nullptr;
            for (QGraphicsItem* i : m_view->scene()->items())
                if (auto* s = qgraphicsitem_cast<QGraphicsSvgItem*>(i))
                    item = s;
            // Traced pictures are shown as an SVG item too, so the same search serves both kinds.
            // The check returns from the test before a null item could be used.
            QVERIFY(item);
            QCOMPARE(item->pos(), QPointF(0, 0));
            QVERIFY(item->flags() & QGraphicsItem::ItemIsSelectable);
        } else {
            // The notice has to name the file, so that the user knows which one was refused.
            QVERIFY(notices.at(0).at(0).toString().contains(name));
        }
    }

    // A picture larger than the 400 x 300 canvas comes in scaled down to fit, its aspect
    // kept; one that fits keeps its size.
    void bigPicturesFit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSizeF>("shown");
        QTest::newRow("fits") << QSize(120, 90) << QSizeF(120, 90);
        QTest::newRow("as large as the canvas") << QSize(400, 300) << QSizeF(400, 300);
        QTest::newRow("twice as large") << QSize(800, 600) << QSizeF(400, 300);
        // The tighter side decides: 400 / 1000 = 0.4, and 150 * 0.4 = 60.
        QTest::newRow("too wide") << QSize(1000, 150) << QSizeF(400, 60);
        // Here it is the height: 300 / 600 = 0.5 gives 50 x 300.
        QTest::newRow("too tall") << QSize(100, 600) << QSizeF(50, 300);
        // The expected height is about 99.75. The literal 401.0 keeps the division in floating
        // point; the tolerance of 0.01 tells this from an unscaled 100.
        QTest::newRow("a little too wide") << QSize(401, 100) << QSizeF(400, 100 * 400 / 401.0);
    }
    void bigPicturesFit()
    {
        QFETCH(QSize, size);
        QFETCH(QSizeF, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.svg");
        QVERIFY(writeFile(path, QString("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2'>"
                                        "<rect x='0' y='0' width='%1' height='%2' fill='black'/></svg>")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .toUtf8()));
        m_view->AddImage(path);
        QGraphicsItem* item = nullptr;
        for (QGraphicsItem* i : m_view->scene()->items())
            if (qgraphicsitem_cast<QGraphicsSvgItem*>(i))
                item = i;
        QVERIFY(item);
        const QRectF r = item->sceneBoundingRect();
        QVERIFY2(near(r, QRectF(QPointF(0, 0), shown)), qPrintable(text(r)));
    }

    // A failed trace never shows the picture traced before it.
    void failedTraceInsertsNothingOld()
    {
        QTemporaryDir dir;
        QImage drawing(60, 60, QImage::Format_RGB32);
        drawing.fill(Qt::white);
        QVERIFY(writeFile(dir.filePath("ok.png"), pngOf(drawing)));
        // The good picture goes first, so that its traced result exists when the next file fails.
        // Blank white still counts as a success.
        m_view->AddImage(dir.filePath("ok.png"));
        QCOMPARE(userItems(), 1);
        // Begins like a JPEG and then breaks off, so the suffix and the first bytes look right
        // while decoding cannot succeed.
        QVERIFY(writeFile(dir.filePath("bad.jpg"), QByteArray("\xff\xd8\xff\xe0 broken", 11)));
        m_view->AddImage(dir.filePath("bad.jpg"));
        QCOMPARE(userItems(), 1);
        // This file was not written at all, and its suffix is not that of a picture.
        m_view->AddImage(dir.filePath("notes.txt"));
        QCOMPARE(userItems(), 1);
    }

    // Point files replace the canvas only when they give a point.
    void pointFilesKeepTheCanvasWhenUnreadable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("replaced");
        // Three lines but two stroke points, as the test expects below: the line with 5 in its
        // third field starts the stroke without being a point of it.
        QTest::newRow("points") << QByteArray("1,1,5\n1,1,0\n2,2,0\n") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe,\x02", 6) << false;
        // A line needs exactly three fields; neither of these is cut down or filled up to fit.
        QTest::newRow("two and four fields") << QByteArray("1,2\n1,2,3,4\n") << false;
        QTest::newRow("not finite") << QByteArray("1,1,5\nnan,1,0\n") << false;
    }
    void pointFilesKeepTheCanvasWhenUnreadable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("p.txt"), bytes));
        addRect({10, 10, 10, 10});
        QSignalSpy notices(m_view.get(), &GraphicsView::notice);
        m_view->OpenDrawingFile(dir.filePath("p.txt"));
        // After a successful load the rectangle is gone, and the points wait as a pending stroke,
        // which is not an item yet.
        QCOMPARE(userItems(), replaced ? 0 : 1);
        QCOMPARE(int(m_view->m_strokePoints.size()), replaced ? 2 : 0);
        QCOMPARE(notices.size(), replaced ? 0 : 1);
        // A missing file adds one notice to those counted so far, for the other kind of file as
        // well.
        m_view->OpenNCFile(dir.filePath("missing.nc"));
        QCOMPARE(notices.size(), replaced ? 1 : 2);
    }

    // The overlay shows the pending strokes and the sent part of a run, never the scene.
    void overlays()
    {
        m_view->SetDrawingStatus(true);
        press({100, 100});
        move({200, 100});
        release({200, 100});
        GCodeStruct a, b, c;
        // Run coordinates are those of the scene here, so a to b is a line at y = 200 and b to c
        // goes down at x = 150.
        a.x = 50; a.y = 200; a.z = 0;
        b.x = 150; b.y = 200; b.z = 0;
        c.x = 150; c.y = 250; c.z = 0;
        m_view->m_runList = {a, b, c};
        // With index 1 the line from a to b counts as sent and the one from b to c does not.
        m_view->m_sendIndex = 1;
        // Grabs the painted widget, since the overlay would be missing from a picture rendered
        // from the scene.
        const QImage shown = m_view->grab().toImage();
        QCOMPARE(QColor(shown.pixel(150, 100)), QColor(Qt::black));
        QCOMPARE(QColor(shown.pixel(100, 200)), QColor(Qt::red));
        QCOMPARE(QColor(shown.pixel(150, 230)), QColor(Qt::white)); // not sent yet
        // The index goes back first, so that it does not point past the end of the emptied list.
        m_view->m_sendIndex = 0;
        m_view->m_runList.clear();
    }

private:
    // Null until the view has been shown, which init takes care of.
    QWindow* window() { return m_view->windowHandle(); }
    void press(QPoint p) { QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, p); }
    // Takes no button: between press and release the move counts as a drag, afterwards as a plain
    // move.
    void move(QPoint p) { QTest::mouseMove(window(), p); }
    void release(QPoint p) { QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, p); }
    void wheel(int delta) { wheel(QPoint(0, delta)); }
    // Angles are in eighths of a degree, 120 being one notch of a usual wheel. The pointer is put
    // at (10, 10), away from the items, so a zoom about the pointer instead of the item's centre
    // would show up in the results.
    void wheel(QPoint angle)
    {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        // Sent straight to the viewport, where a scroll area receives its wheel events, and
        // handled before the call returns.
        QApplication::sendEvent(m_view->viewport(), &e);
    }
    QGraphicsRectItem* addRect(const QRectF& r)
    {
        // Without a pen the bounds are exactly r; an outline would widen them and upset the
        // comparisons. The item's position stays (0, 0), so r is in scene coordinates.
        auto* item = m_view->scene()->addRect(r, QPen(Qt::NoPen), QBrush(Qt::black));
        // Follows the rule the view applies to strokes: selectable in edit mode, not while
        // drawing.
        item->setFlag(QGraphicsItem::ItemIsSelectable, !m_view->m_drawingMode);
        return item;
    }
    QList<QGraphicsPathItem*> paths()
    {
        QList<QGraphicsPathItem*> out;
        for (QGraphicsItem* i : m_view->scene()->items())
            if (auto* p = qgraphicsitem_cast<QGraphicsPathItem*>(i))
                out << p;
        return out;
    }
    // Leaves out the tool's own items, which live in the same scene, and children, so that an item
    // made of several parts counts once.
    int userItems()
    {
        int n = 0;
        for (QGraphicsItem* i : m_view->scene()->items())
            n += !m_view->m_tool.IsToolItem(i) && !i->parentItem();
        return n;
    }
    QPoint handleCentre(int tag)
    {
        // Valid after a selection has placed the handles. The offset of 5 leads from a handle's
        // corner to its middle, and mapToScene accounts for a frame that has been moved or turned.
        const SelectionRectItem& frame = m_view->m_tool.m_selectionRect;
        return frame.mapToScene(frame.m_handles[tag].pos() + QPointF(5, 5)).toPoint();
    }

    std::unique_ptr<GraphicsView> m_view;
};

// Creates the QApplication that the widgets need and that the application folder is asked from.
// The moc output is included because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(CanvasTest)
#include "tst_drawing_canvas.moc"
