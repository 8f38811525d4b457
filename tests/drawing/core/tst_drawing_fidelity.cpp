/*
 * Scores traced SVGs by turning every result into a mask of ink pixels and taking the intersection
 * over union of two masks. A painted picture goes two ways: QSvgImage traces and saves it, while
 * filterOutput makes the bitmap that serves as the yardstick and as input for the potrace tool.
 * Both SVGs come back through rasterise at the picture's own size, so an index means the same
 * pixel in each mask. Rows in tracing_data pair a picture and a mode with the lowest scores
 * accepted. A separate test checks that tiny specks leave no path data at all.
 */
#include "imagefilters.h"
#include "potracebitmap.h"
#include "qsvgimage.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRandomGenerator>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

// Traces test pictures, draws the SVG again with QtSvg and compares the ink with the
// filter output and with what the potrace command-line tool makes of the same bitmap.
namespace {

const char* const kPotrace = "/usr/bin/potrace";

using Mask = std::vector<bool>;

// A QImage built from a size holds uninitialised pixels, so the fill has to come before any
// painting.
QImage white(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

QImage boldText()
{
    QImage img = white(640, 220);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(72);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 640, 220), Qt::AlignCenter, QStringLiteral("Dravik 42 &Qg"));
    return img;
}

QImage shapesWithHoles()
{
    QImage img = white(600, 400);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // QPainterPath fills by the odd-even rule unless told otherwise, so the second, smaller
    // ellipse becomes a hole and no white has to be painted over it.
    QPainterPath ring;
    ring.addEllipse(QPointF(130, 130), 100, 90);
    ring.addEllipse(QPointF(130, 130), 55, 45);
    p.fillPath(ring, Qt::black);
    // A frame with a disc inside its hole, and a ring inside the disc.
    p.fillRect(300, 40, 260, 220, Qt::black);
    // From here the order of painting makes the nesting: white cuts the frame's hole, the black
    // disc goes into it, and the white ellipse opens the disc.
    p.fillRect(330, 70, 200, 160, Qt::white);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(430, 150), 70, 60);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(430, 150), 30, 25);
    QPolygonF star;
    // Ten corners alternate between radius 95 and 40. The angle starts at -90 degrees, so corner 0
    // is the top tip at (150, 234), its height 95 flattened by 0.8 to 76.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 40 : 95;
        const double a = M_PI / 5 * i - M_PI / 2;
        star << QPointF(150 + r * std::cos(a), 310 + r * std::sin(a) * 0.8);
    }
    p.setBrush(QColor(40, 40, 40));
    p.drawPolygon(star);
    p.setBrush(QColor(60, 60, 60));
    p.drawRoundedRect(QRectF(300, 290, 260, 80), 30, 30);
    return img;
}

QImage lineArt(int w, int h, double penWidth)
{
    QImage img = white(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const double sx = w / 600.0;
    const double sy = h / 400.0;
    // The scale also applies to the pen, so penWidth counts in units of the 600 x 400 design. At
    // that size both factors are 1 and it equals pixels.
    p.scale(sx, sy);
    p.drawEllipse(QPointF(120, 120), 90, 70);
    p.drawRect(250, 40, 140, 110);
    QPainterPath wave;
    wave.moveTo(20, 300);
    // Each segment starts where the last one ended, on y = 300. For i = 1 the controls sit at x 40
    // and 70 and the end at 90; the eighth segment ends at 580.
    for (int i = 1; i <= 8; ++i)
        wave.cubicTo(20 + 70 * i - 50, 230, 20 + 70 * i - 20, 370, 20 + 70 * i, 300);
    p.drawPath(wave);
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(430 + 25 * i, 40), QPointF(450 + 20 * i, 200));
    // QPainter takes arc angles in sixteenths of a degree: start at 30 degrees, sweep 250.
    p.drawArc(QRectF(400, 220, 160, 140), 30 * 16, 250 * 16);
    return img;
}

// Soft dark blobs on a light, shaded ground with a little grain, in colour.
QImage gradientPhoto()
{
    // Centre, spread along each axis, and how much brightness is taken off at the centre. One
    // spread away from it about 37 % of the depth is left, so 235 fades to roughly 86.
    struct Blob {
        double x, y, sx, sy, depth;
    };
    const Blob blobs[] = {{150, 150, 90, 70, 235}, {360, 120, 60, 80, 220}, {300, 280, 110, 45, 240},
                          {430, 300, 40, 40, 200}};
    QImage img(500, 360, QImage::Format_RGB32);
    // The fixed seed gives the same grain on every run, which keeps the scores comparable with
    // fixed limits.
    QRandomGenerator rng(7);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            double v = 250 - 30.0 * y / img.height();
            for (const Blob& b : blobs) {
                const double dx = (x - b.x) / b.sx;
                const double dy = (y - b.y) / b.sy;
                v -= b.depth * std::exp(-(dx * dx + dy * dy));
            }
            v += rng.bounded(7) - 3;
            // Overlapping blobs can push the sum below zero: at (430, 300) the ground of 225 loses
            // 200 to one blob and about 49 to its neighbour. Without the clamp the negative value
            // would spill into other channels in qRgb.
            const int g = qBound(0, int(v), 255);
            line[x] = qRgb(std::min(255, g + 12), g, std::max(0, g - 12));
        }
    }
    return img;
}

QImage shapesAndSpecks()
{
    QImage img = shapesWithHoles();
    QRandomGenerator rng(11);
    for (int i = 0; i < 300; ++i) {
        // Keeps x between 2 and width - 3, so the second pixel at x + 1, set for odd i, still lies
        // inside the image.
        const int x = 2 + rng.bounded(img.width() - 4);
        const int y = 2 + rng.bounded(img.height() - 4);
        img.setPixel(x, y, qRgb(0, 0, 0));
        if (i % 2)
            img.setPixel(x + 1, y, qRgb(0, 0, 0));
    }
    return img;
}

// Gives the caller ownership of the filtered image. The scores are measured against it, so filter
// and arguments have to go with what QSvgImage applies for the same mode; any mode other than edge
// detection takes the Brightness branch.
std::unique_ptr<QImage> filterOutput(const QImage& picture, int mode)
{
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    if (mode == QSvgImage::TraceEdgeDetection)
        return std::unique_ptr<QImage>(EdgeDection(0.1, 0.65).filters(&grey));
    return std::unique_ptr<QImage>(Brightness(0.1, 0.45).filters(&grey));
}

// Needs an image with one byte per pixel. Only 0xFF is paper, so even 0xFE counts as ink. Rows are
// fetched by scan line because QImage may pad them, while the mask is packed row by row.
Mask inkOf(const QImage& filtered)
{
    Mask m(std::size_t(filtered.width()) * std::size_t(filtered.height()));
    for (int y = 0; y < filtered.height(); ++y)
        for (int x = 0; x < filtered.width(); ++x)
            m[std::size_t(y) * filtered.width() + x] = filtered.constScanLine(y)[x] != 0xFF;
    return m;
}

// Stretches the SVG over the whole target size and calls a pixel ink when its grey value is below
// 128. With an unreadable file the mask is still returned, so callers test ok before they use it.
Mask rasterise(const QString& svgPath, QSize size, bool* ok)
{
    QSvgRenderer renderer(svgPath);
    *ok = renderer.isValid();
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // The SVG only paints its shapes; whatever it leaves uncovered must already be white to count
    // as paper.
    img.fill(Qt::white);
    {
        QPainter p(&img);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    Mask m(std::size_t(size.width()) * std::size_t(size.height()));
    for (int y = 0; y < size.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < size.width(); ++x)
            m[std::size_t(y) * size.width() + x] = qGray(line[x]) < 128;
    }
    return m;
}

// Both masks must have the same length, as b is indexed by the size of a. Three shared pixels out
// of four inked in either mask give 0.75; two masks without ink count as a perfect match instead
// of dividing by zero.
double iou(const Mask& a, const Mask& b)
{
    std::size_t both = 0;
    std::size_t either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? double(both) / double(either) : 1.0;
}

// The filter output as a raw PBM: 1 is ink, rows padded to whole bytes.
bool writePbm(const QString& path, const QImage& filtered)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QByteArray("P4\n") + QByteArray::number(filtered.width()) + ' ' + QByteArray::number(filtered.height())
            + '\n');
    // A width of 500 needs 63 bytes, whose last 4 bits are padding and stay 0.
    const int rowBytes = (filtered.width() + 7) / 8;
    QByteArray row(rowBytes, 0);
    for (int y = 0; y < filtered.height(); ++y) {
        // Bits are only ever set by OR below, so ink from the row above would remain without this
        // reset.
        row.fill(0);
        for (int x = 0; x < filtered.width(); ++x)
            if (filtered.constScanLine(y)[x] != 0xFF)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        f.write(row);
    }
    return true;
}

} // namespace

class TestFidelity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tracing_data();
    void tracing();
    void specksVanish();

private:
    QTemporaryDir m_dir;
};

void TestFidelity::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestFidelity::tracing_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("minVsFilter");
    QTest::addColumn<double>("minVsPotrace");

    QTest::newRow("bold text") << boldText() << 2 << 0.95 << 0.97;
    QTest::newRow("shapes with holes") << shapesWithHoles() << 2 << 0.95 << 0.97;
    QTest::newRow("photo-like gradient") << gradientPhoto() << 2 << 0.95 << 0.97;
    // The specks add at most 450 ink pixels (150 singles and 150 pairs), little beside the frame's
    // 25200, so the limits of the plain shapes still hold.
    QTest::newRow("shapes and specks") << shapesAndSpecks() << 2 << 0.95 << 0.97;
    // Strokes: whole-pixel rounding of every coordinate costs more on thin shapes.
    QTest::newRow("line art, 8 px strokes") << lineArt(600, 400, 8) << 2 << 0.90 << 0.90;
    // Area lost to a small shift grows with thinness: moved by a quarter pixel, an 8 px stroke
    // keeps 7.75 / 8.25 = 0.94, a 2 px stroke only 1.75 / 2.25 = 0.78.
    QTest::newRow("line art, 4 px strokes") << lineArt(600, 400, 4) << 2 << 0.85 << 0.85;
    QTest::newRow("line art, 2 px strokes") << lineArt(600, 400, 2) << 2 << 0.78 << 0.80;
    // One-pixel edge lines: the tracer's smoothing moves them by fractions of a pixel.
    QTest::newRow("edges of shapes, mode 0") << shapesWithHoles() << 0 << 0.85 << 0.87;
    QTest::newRow("edges of text, mode 0") << boldText() << 0 << 0.85 << 0.87;
}

// Works in two stages. The trace is first held against the filter output, which needs no outside
// tool; a row that fails there ends before the skip for a missing potrace is reached.
void TestFidelity::tracing()
{
    QFETCH(QImage, picture);
    QFETCH(int, mode);
    QFETCH(double, minVsFilter);
    QFETCH(double, minVsPotrace);

    const std::unique_ptr<QImage> filtered = filterOutput(picture, mode);
    QVERIFY(filtered);
    const Mask ink = inkOf(*filtered);

    const QString ours = m_dir.filePath(QStringLiteral("ours.svg"));
    QSvgImage svg;
    QVERIFY(svg.load(&picture));
    QVERIFY(svg.save(ours, picture.size(), mode));
    bool ok = false;
    const Mask traced = rasterise(ours, picture.size(), &ok);
    QVERIFY(ok);
    const double vsFilter = iou(ink, traced);
    QVERIFY2(vsFilter >= minVsFilter, qPrintable(QString::number(vsFilter, 'f', 4)));

    if (!QFile::exists(QString::fromLatin1(kPotrace)))
        QSKIP("the potrace command-line tool is not installed");
    const QString pbm = m_dir.filePath(QStringLiteral("in.pbm"));
    const QString theirs = m_dir.filePath(QStringLiteral("theirs.svg"));
    // The tool gets the filtered bitmap and not the picture, so differences between the two SVGs
    // come from tracing and not from filtering.
    QVERIFY(writePbm(pbm, *filtered));
    QProcess potrace;
    potrace.start(QString::fromLatin1(kPotrace), {QStringLiteral("-s"), QStringLiteral("-o"), theirs, pbm});
    // Also false when the process could not be started, so the exit code below is read only after
    // a real run.
    QVERIFY(potrace.waitForFinished(30000));
    QCOMPARE(potrace.exitCode(), 0);
    const Mask reference = rasterise(theirs, picture.size(), &ok);
    QVERIFY(ok);
    const double vsPotrace = iou(traced, reference);
    const double potraceVsFilter = iou(ink, reference);

    // The temporary directory vanishes with the test object, so results are copied out on request.
    // This stands before the last check so that rows failing against potrace are dumped too.
    // QFile::copy does not replace existing files; use a fresh directory for a new dump.
    if (qEnvironmentVariableIsSet("DRAVIK_FIDELITY_DUMP")) {
        const QString dump = qEnvironmentVariable("DRAVIK_FIDELITY_DUMP") + '/' + QTest::currentDataTag();
        picture.save(dump + " picture.png");
        filtered->save(dump + " filter.png");
        QFile::copy(ours, dump + " ours.svg");
        QFile::copy(theirs, dump + " potrace.svg");
    }
    // The third figure is logged but not checked. It shows how far the tool itself strays from the
    // same bitmap, which helps to judge the first.
    qInfo("%-26s IoU vs filter output %.4f, vs potrace CLI %.4f (potrace CLI vs filter output %.4f)",
          QTest::currentDataTag(), vsFilter, vsPotrace, potraceVsFilter);
    QVERIFY2(vsPotrace >= minVsPotrace, qPrintable(QString::number(vsPotrace, 'f', 4)));
}

void TestFidelity::specksVanish()
{
    QImage specks = white(300, 200);
    QRandomGenerator rng(3);
    for (int i = 0; i < 200; ++i) {
        // Keep specks apart so that none of them join into three pixels.
        const int x = 3 + 6 * (i % 48);
        const int y = 3 + 6 * (i / 48) + rng.bounded(2);
        specks.setPixel(x, y, qRgb(0, 0, 0));
        // The remainder picks the shape: 0 a vertical pair, 1 a diagonal pair, 2 a single pixel.
        // On the 6 px grid, with up to one row of jitter, at least 4 blank columns or 3 blank rows
        // separate neighbours.
        if (i % 3 == 0)
            specks.setPixel(x, y + 1, qRgb(20, 20, 20));
        else if (i % 3 == 1)
            specks.setPixel(x + 1, y + 1, qRgb(20, 20, 20));
    }
    const QString path = m_dir.filePath(QStringLiteral("specks.svg"));
    QSvgImage svg;
    QVERIFY(svg.load(&specks));
    QVERIFY(svg.save(path, specks.size(), 2));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Matches the saved text exactly: the path element stands on its own line with no data, so
    // even one surviving speck fails the test.
    QVERIFY(f.readAll().contains("\n<path d=\"\"/>\n"));
}

// Painting text with QFont needs a GUI application object, which this macro creates.
QTEST_MAIN(TestFidelity)
#include "tst_drawing_fidelity.moc"
