/*
 * Exercises the route from a grey picture to an SVG path in stages: filters mark ink as bytes
 * other than 0xFF, the packer turns those bytes into potrace bitmap words, and page_svg writes a
 * path tree as text. The writer tests skip tracing by building potrace trees by hand, while the
 * save tests run the whole chain through QSvgImage, where load must succeed before save can. SVG
 * files go to one temporary directory that the tests share. Helpers return marker texts such as
 * "<missing>" on failure, so a comparison fails with a readable value.
 */
#include "imagefilters.h"
#include "potracebitmap.h"
#include "qsvgimage.h"
#include "svgwriter.h"
#include "testsupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Makes a picture whose bytes all equal value, which must lie in 0 to 255. QImage::fill takes a
// raw pixel here and uses only its lowest byte at 8 bits depth, which is the blue part of qRgb.
QImage greyImage(int w, int h, int value)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(qRgb(value, value, value));
    return img;
}

// Builds a picture from literal grey values. The first row sets the width, so rows must not be
// empty and no row may be shorter than the first.
QImage greyRows(const std::vector<std::vector<int>>& rows)
{
    QImage img(int(rows[0].size()), int(rows.size()), QImage::Format_Grayscale8);
    // Rows are addressed through scanLine because QImage pads them to a multiple of four bytes: a
    // picture 3 pixels wide has 4 bytes per row.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.scanLine(y)[x] = uchar(rows[y][x]);
    return img;
}

// Counts ink as the packer sees it: 254 counts just like 0. The picture must hold one byte per
// pixel.
int inkCount(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.constScanLine(y)[x] != 0xFF;
    return n;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The text between the path element's quotes.
QByteArray pathData(const QByteArray& svg)
{
    // The 9 below is the length of the opening searched for here. Only the first path element is
    // looked at, and a missing start or end gives a marker instead of a wrong slice.
    const int start = svg.indexOf("<path d=\"");
    const int end = svg.indexOf("\"/>", start);
    if (start < 0 || end < 0)
        return "<no path>";
    return svg.mid(start + 9, end - start - 9);
}

// A hand-made potrace path tree for the writer.
struct Seg {
    // POTRACE_CORNER or POTRACE_CURVETO; it decides how many of the three points count.
    int tag;
    // The last point is the segment's end in both kinds. A corner leaves the first one unused.
    potrace_dpoint_t c[3];
};

// Owns the arrays that a potrace path only points to. The object must outlive each use of path(),
// including uses through another curve's childlist or sibling.
class Curve
{
public:
    explicit Curve(std::vector<Seg> segs) : m_segs(std::move(segs))
    {
        // Splits the segments into the two parallel arrays potrace expects: entry i of the tags
        // belongs to entry i of the points.
        for (const Seg& s : m_segs) {
            m_tags.push_back(s.tag);
            m_points.push_back({s.c[0], s.c[1], s.c[2]});
        }
        // Area and sign are the same for outlines and holes made here. Nesting is expressed by the
        // links alone.
        m_path.area = 0;
        m_path.sign = '+';
        m_path.curve.n = int(m_segs.size());
        // The addresses are taken after the loop has finished, since push_back may move a vector's
        // storage.
        m_path.curve.tag = m_tags.data();
        // A vector cannot hold bare arrays, so Points wraps one. With the array as its only
        // member, neighbouring elements lie in memory like neighbouring triples of points.
        m_path.curve.c = reinterpret_cast<potrace_dpoint_t(*)[3]>(m_points.data());
        // A new curve stands alone; a test that needs a tree sets childlist and sibling through
        // path().
        m_path.next = nullptr;
        m_path.childlist = nullptr;
        m_path.sibling = nullptr;
        m_path.priv = nullptr;
    }
    // A copy would have an m_path that still points into the vectors of the source. Deleting the
    // copy also removes the implicit move, which is why square() hands out a unique_ptr.
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;

    potrace_path_t* path() { return &m_path; }

private:
    struct Points {
        potrace_dpoint_t c[3];
    };
    std::vector<Seg> m_segs;
    std::vector<int> m_tags;
    std::vector<Points> m_points;
    potrace_path_t m_path;
};

// The outline runs straight to the vertex (x1, y1) and then straight to the end (x2, y2).
Seg corner(double x1, double y1, double x2, double y2)
{
    return Seg{POTRACE_CORNER, {{0, 0}, {x1, y1}, {x2, y2}}};
}

// The first two points are the control points and the third is the end. The start is the end of
// the segment before, or of the last segment for the first one.
Seg bezier(double x0, double y0, double x1, double y1, double x2, double y2)
{
    return Seg{POTRACE_CURVETO, {{x0, y0}, {x1, y1}, {x2, y2}}};
}

// A closed square outline with its start point at (x, y).
std::unique_ptr<Curve> square(double x, double y, double side)
{
    // Two corners give four sides. For (5, 5) and side 10 the outline goes from (5, 5) to (5, 15),
    // (15, 15), (15, 5) and back, since the start is the end of the last segment.
    return std::make_unique<Curve>(
        std::vector<Seg>{corner(x, y + side, x + side, y + side), corner(x + side, y, x, y)});
}

} // namespace

// Qt Test calls initTestCase first and then the tests in the order declared. A slot ending in
// _data fills the table for the test of the same name, which then runs once per row.
class TestTrace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void brightnessBand_data();
    void brightnessBand();
    void sobel_data();
    void sobel();
    void sobelBorderAndUniform();
    void makeBitmap();
    void filtersRejectNull();

    void packing();
    void packingSizes_data();
    void packingSizes();
    void packingOverflow();

    void writerNullFile();
    void writerCornerGolden();
    void writerRounding_data();
    void writerRounding();
    void writerLetters();
    void writerWrapping_data();
    void writerWrapping();
    void writerHolesAndNesting();
    void writerEmptyCurveAndTree();
    void writerSizesIgnoreNumericLocale();

    void saveInvalidMode_data();
    void saveInvalidMode();
    void saveEmptyInput();
    void saveNoInk_data();
    void saveNoInk();
    void saveUniformInk();
    void saveMakeBitmapMode();
    void saveWrapsRealPicture();
    void saveHugeImage();

private:
    QString svgPath(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QByteArray writeSvg(potrace_path_t* tree, double w = 10, double h = 10);
    // Removed with its contents when the test object is destroyed. File names repeat between
    // calls, so a test that cares about leftovers has to remove or fill its file itself.
    QTemporaryDir m_dir;
};

// A failure here makes Qt Test skip the tests that follow, as they have nowhere to write.
void TestTrace::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Runs page_svg on a hand-made tree and returns the whole file. The tree may be null. Each call
// truncates the same file, so the result has to be kept as bytes and not as a path.
QByteArray TestTrace::writeSvg(potrace_path_t* tree, double w, double h)
{
    const QString path = svgPath("writer.svg");
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!f)
        return "<open failed>";
    SvgPageInfo info;
    info.width = w;
    info.height = h;
    const int rc = page_svg(f, tree, &info);
    // Closing comes before reading because stdio may still hold the text in its buffer.
    std::fclose(f);
    return rc == 0 ? readFile(path) : QByteArray("<failed>");
}

// With the arguments used below the switch lies between 76 and 77. Black is ink as well, so the
// 0.1 is no lower limit that would drop dark pixels.
void TestTrace::brightnessBand_data()
{
    QTest::addColumn<int>("grey");
    QTest::addColumn<bool>("ink");
    QTest::newRow("0") << 0 << true;
    QTest::newRow("76") << 76 << true;
    QTest::newRow("77") << 77 << false;
    QTest::newRow("200") << 200 << false;
    QTest::newRow("255") << 255 << false;
}

void TestTrace::brightnessBand()
{
    QFETCH(int, grey);
    QFETCH(bool, ink);
    QImage in = greyImage(3, 2, grey);
    Brightness filter(0.1, 0.45);
    // The filter returns a new picture that the caller has to delete.
    std::unique_ptr<QImage> out(filter.filters(&in));
    QVERIFY(out);
    QCOMPARE(out->format(), QImage::Format_Grayscale8);
    QCOMPARE(out->size(), in.size());
    // The picture is uniform, so either all 3 * 2 = 6 pixels are ink or none is.
    QCOMPARE(inkCount(*out), ink ? 6 : 0);
    // inkCount accepts any byte but 0xFF, so the exact ink value is checked here, on the last
    // pixel of the last row.
    QCOMPARE(int(out->constScanLine(1)[2]), ink ? 0x00 : 0xFF);
}

// 3 x 3 pictures: only the centre pixel is inside the border.
void TestTrace::sobel_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<bool>("ink");

    // Gx = (60 - 0) * (1 + 2 + 1) = 240 and Gy = 0. That is above the high threshold 0.65 * 255 =
    // 165.75 and above the grey values left and right, 0 and 60.
    QTest::newRow("strong edge") << greyRows({{0, 30, 60}, {0, 30, 60}, {0, 30, 60}}) << true;
    // The magnitude 80 is below the neighbours' grey values 200 and 220.
    QTest::newRow("bright gentle slope") << greyRows({{200, 210, 220}, {200, 210, 220}, {200, 210, 220}}) << false;
    // Magnitude 40 between the thresholds: ink only beside a pixel brighter than 165.
    QTest::newRow("weak edge, bright corner") << greyRows({{170, 0, 170}, {0, 0, 20}, {170, 0, 170}}) << true;
    // Same gradient as the row before, but the corners at 160 stay under 165.75, so nothing
    // supports the weak edge.
    QTest::newRow("weak edge, no bright pixel") << greyRows({{160, 0, 160}, {0, 0, 20}, {160, 0, 160}}) << false;
    // Gx = 2 * 5 = 10 is below the low threshold 0.1 * 255 = 25.5, so the bright corners no longer
    // help.
    QTest::newRow("below the low threshold") << greyRows({{170, 0, 170}, {0, 0, 5}, {170, 0, 170}}) << false;
    // Gx = 0: the pixels above and below (200, 180) are compared, not left and right (0, 0).
    QTest::newRow("vertical gradient") << greyRows({{0, 200, 0}, {0, 0, 0}, {0, 180, 0}}) << false;
    // Gy / Gx = -1: upper left and lower right (0, 0), not left and right (200, 200).
    QTest::newRow("diagonal") << greyRows({{0, 60, 120}, {200, 0, 200}, {0, 0, 0}}) << true;
}

void TestTrace::sobel()
{
    QFETCH(QImage, picture);
    QFETCH(bool, ink);
    std::unique_ptr<QImage> out(EdgeDection::grayMapSobel(&picture, 0.1, 0.65));
    QVERIFY(out);
    QCOMPARE(int(out->constScanLine(1)[1]), ink ? 0x00 : 0xFF);
    // The count also covers the eight border pixels: they must be white whatever the centre turns
    // out to be.
    QCOMPARE(inkCount(*out), ink ? 1 : 0);
}

// Uses the filter object where sobel() calls the static function, with the same two thresholds.
void TestTrace::sobelBorderAndUniform()
{
    QImage black = greyImage(6, 5, 0);
    EdgeDection filter(0.1, 0.65);
    std::unique_ptr<QImage> out(filter.filters(&black));
    QVERIFY(out);
    // The filter marks changes in grey and not darkness: an entirely black picture has no gradient
    // and therefore no ink.
    QCOMPARE(inkCount(*out), 0);

    // A black square on white: ink along its outline, never on the picture's border.
    QImage pic = greyImage(20, 20, 255);
    // The painter is a temporary that ends with this statement, so the drawing is complete before
    // the filter reads the picture.
    QPainter(&pic).fillRect(5, 5, 10, 10, Qt::black);
    out.reset(filter.filters(&pic));
    // The square's outermost ring has 4 * 9 = 36 pixels. The test asks for a lower bound only and
    // leaves the line's exact width open.
    QVERIFY(inkCount(*out) > 20);
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(int(out->pixelColor(i, 0).red()), 255);
        QCOMPARE(int(out->pixelColor(0, i).red()), 255);
        QCOMPARE(int(out->pixelColor(i, 19).red()), 255);
        QCOMPARE(int(out->pixelColor(19, i).red()), 255);
    }
    // The square covers 5 to 14 both ways, so the neighbours of (10, 10) are all black and its
    // gradient is zero.
    QCOMPARE(int(out->pixelColor(10, 10).red()), 255);
}

// Unlike the brightness filter this one judges a pixel against its surroundings, so a uniform
// picture gives no ink.
void TestTrace::makeBitmap()
{
    MakeBitmap filter(0.45, 4.0);
    QImage grey = greyImage(40, 30, 180);
    std::unique_ptr<QImage> out(filter.filters(&grey));
    QVERIFY(out);
    QCOMPARE(out->size(), grey.size());
    QCOMPARE(inkCount(*out), 0);

    // A dark square on a light ground is ink where it stands out from its surroundings.
    QImage pic = greyImage(40, 30, 230);
    QPainter(&pic).fillRect(10, 10, 8, 8, Qt::black);
    // Colour input must be accepted and still give an 8-bit grey result.
    QImage colour = pic.convertToFormat(QImage::Format_RGB32);
    out.reset(filter.filters(&colour));
    QVERIFY(out);
    QCOMPARE(out->format(), QImage::Format_Grayscale8);
    // Both this pixel and the next lie inside the square, which covers 10 to 17 both ways.
    QCOMPARE(int(out->pixelColor(13, 13).red()), 0);
    QCOMPARE(int(out->pixelColor(16, 14).red()), 0);
    // At the square's corner the high-pass wraps modulo 256 and reads as background.
    QCOMPARE(int(out->pixelColor(10, 10).red()), 255);
    // These two pixels are well outside the square, where the ground is even.
    QCOMPARE(int(out->pixelColor(35, 25).red()), 255);
    QCOMPARE(int(out->pixelColor(3, 3).red()), 255);
}

// Calls the filters through the base class. A null pointer and a null QImage must both give a null
// result, and the plain Filter passes a valid picture on with its size and format.
void TestTrace::filtersRejectNull()
{
    QImage empty;
    Filter base(0, 0);
    MakeBitmap mk(0.45, 4);
    EdgeDection ed(0.1, 0.65);
    Brightness br(0.1, 0.45);
    for (Filter* f : std::initializer_list<Filter*>{&base, &mk, &ed, &br}) {
        QVERIFY(!f->filters(nullptr));
        // The result is wrapped so that a picture returned by mistake would still be freed when
        // the check fails.
        QVERIFY(!std::unique_ptr<QImage>(f->filters(&empty)));
    }
    QImage grey = greyImage(7, 3, 9);
    std::unique_ptr<QImage> out(base.filters(&grey));
    QVERIFY(out);
    QCOMPARE(out->size(), grey.size());
    QCOMPARE(out->format(), grey.format());
}

// One bit stands for one pixel, leftmost pixel in the highest bit, and each row starts on a new
// word. The shifts by 63 need a 64-bit potrace_word.
void TestTrace::packing()
{
    QImage img = greyImage(70, 2, 255);
    img.scanLine(0)[0] = 0;
    img.scanLine(0)[63] = 254; // anything but 0xFF is ink
    img.scanLine(0)[64] = 128;
    img.scanLine(1)[69] = 0;
    BitmapPtr bm(imageToBitmap(&img));
    QVERIFY(bm);
    QCOMPARE(bm->w, 70);
    QCOMPARE(bm->h, 2);
    // 70 pixels need two words, so row 0 is in map[0] and map[1] and row 1 in map[2] and map[3].
    // Picture rows keep their order.
    QCOMPARE(bm->dy, 2);
    // Pixel 0 is bit 63 and pixel 63 is bit 0 of the first word; pixel 64 opens the second word at
    // bit 63 again.
    QCOMPARE(bm->map[0], (potrace_word(1) << 63) | potrace_word(1));
    QCOMPARE(bm->map[1], potrace_word(1) << 63);
    QCOMPARE(bm->map[2], potrace_word(0));
    // Pixel 69 is number 69 - 64 = 5 in the second word of its row.
    QCOMPARE(bm->map[3], potrace_word(1) << (63 - 5));

    // Bits past the width stay clear even when every pixel is ink.
    QImage black = greyImage(70, 1, 0);
    bm.reset(imageToBitmap(&black));
    QCOMPARE(bm->map[0], ~potrace_word(0));
    // 70 - 64 = 6 pixels are left for the second word, so only its top six bits are set.
    QCOMPARE(bm->map[1], ~potrace_word(0) << (64 - 6));

    QVERIFY(!imageToBitmap(nullptr));
    QImage empty;
    QVERIFY(!imageToBitmap(&empty));
}

// dy is the width divided by 64 and rounded up. For 1200 pixels 18 words hold 1152, so a 19th is
// needed.
void TestTrace::packingSizes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("dy");
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("64") << 64 << 1;
    QTest::newRow("65") << 65 << 2;
    QTest::newRow("128") << 128 << 2;
    QTest::newRow("1200") << 1200 << 19;
}

void TestTrace::packingSizes()
{
    QFETCH(int, width);
    QFETCH(int, dy);
    QImage img = greyImage(width, 3, 0);
    BitmapPtr bm(imageToBitmap(&img));
    QVERIFY(bm);
    QCOMPARE(bm->dy, dy);
    // Pixels in the last word of a row: for width 1200 it is 1200 - 18 * 64 = 48, so the mask
    // below is shifted by 16 and leaves the low 16 bits clear.
    const int lastBits = width - (dy - 1) * 64;
    const potrace_word last = lastBits == 64 ? ~potrace_word(0) : ~potrace_word(0) << (64 - lastBits);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(bm->map[r * dy + dy - 1], last);
}

// Sizes that cannot be allocated must give null and ENOMEM. errno is reset before each try because
// successful calls do not clear it.
void TestTrace::packingOverflow()
{
    errno = 0;
    // A row of INT_MAX pixels takes 33554432 words; 65 rows make 2181038080 words, more than an
    // int can count.
    QVERIFY(!bitmapNew(INT_MAX, 64 + 1));
    QCOMPARE(errno, ENOMEM);
    errno = 0;
    QVERIFY(!bitmapNew(-1, 5));
    QCOMPARE(errno, ENOMEM);
    // Zero width is not an error. The map is non-null even with no words in it, so an empty bitmap
    // differs from a failed one.
    BitmapPtr empty(bitmapNew(0, 4));
    QVERIFY(empty);
    QCOMPARE(empty->dy, 0);
    QVERIFY(empty->map);
}

void TestTrace::writerNullFile()
{
    auto sq = square(1, 1, 2);
    SvgPageInfo info;
    // page_svg reports failure as 1; writeSvg relies on 0 meaning success.
    QCOMPARE(page_svg(nullptr, sq->path(), &info), 1);
}

void TestTrace::writerCornerGolden()
{
    // The corners (2, 8), (7, 8) and (7, 3), (2, 3): the start is the last corner's end.
    Curve c({corner(2, 8, 7, 8), corner(7, 3, 2, 3)});
    // The whole file is compared byte for byte, so a change to the header or to a line break shows
    // up here too, not just one in the path data.
    QCOMPARE(writeSvg(c.path(), 10, 12), readFile(QStringLiteral(DRAVIK_SOURCE_DIR "/tests/drawing/core/data/corner.svg")));
}

void TestTrace::writerRounding_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QByteArray>("data");
    // Halves go towards plus infinity, as with floor(v + 0.5): 2.5 becomes 3 and -2.5 becomes -2.
    QTest::newRow("halves") << 2.5 << -2.5 << QByteArray("M3 -2 l0 0 0 0z");
    QTest::newRow("below half") << 2.4999 << 7.5001 << QByteArray("M2 8 l0 0 0 0z");
    // -3.5 becomes -3, and -0.4 must print as "0" without a minus sign.
    QTest::newRow("negative") << -3.5 << -0.4 << QByteArray("M-3 0 l0 0 0 0z");
}

void TestTrace::writerRounding()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QByteArray, data);
    // Both points are the same, so the start equals the end and the offsets are 0. Only the
    // rounding of the M point is left to see.
    Curve c({corner(x, y, x, y)});
    QCOMPARE(pathData(writeSvg(c.path())), data);
}

void TestTrace::writerLetters()
{
    // Two curve segments share one "c"; a corner after them writes "l", a curve after
    // the corner writes "c" again. All numbers are relative to the point before.
    Curve c({bezier(1, 0, 2, 0, 3, 0), bezier(4, 1, 5, 1, 6, 1), corner(6, 5, 2, 5), bezier(1, 4, 0, 2, 0, 0)});
    // The second curve starts at (3, 0), so (4, 1) (5, 1) (6, 1) become 1 1 2 1 3 1, all three
    // measured from that start. In the corner the end is measured from the vertex instead: (6, 5)
    // to (2, 5) is -4 0.
    QCOMPARE(pathData(writeSvg(c.path())), QByteArray("M0 0 c1 0 2 0 3 0 1 1 2 1 3 1 l0 4 -4 0 c-1 -1 -2 -3 -2 -5z"));
}

// The path element's opening leaves the column at 9. The first row's last number token
// starts at column 70 and fits (70 + 4 + 1 = 75); one more digit earlier pushes it to
// column 71 and onto a new line without a leading blank.
void TestTrace::writerWrapping_data()
{
    QTest::addColumn<double>("firstX");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("column 70")
        << 10000.0 << 70 << QByteArray("M0 0 c10000 10000 10000 10000 10000 10000 l89999 -9900 -99999 -100z");
    QTest::newRow("column 71")
        << 100000.0 << 71 << QByteArray("M0 0 c100000 10000 10000 10000 10000 10000 l89999 -9900 -99999\n-100z");
}

// firstX adds its extra digit early in the row, so the two rows differ by one column. The end
// point (0, 0) is also the start, hence "M0 0".
void TestTrace::writerWrapping()
{
    QFETCH(double, firstX);
    QFETCH(int, column);
    QFETCH(QByteArray, data);
    Curve c({bezier(firstX, 10000, 10000, 10000, 10000, 10000), corner(99999, 100, 0, 0)});
    const QByteArray svg = writeSvg(c.path());
    QCOMPARE(pathData(svg), data);
    const QByteArray fromOpening = svg.mid(svg.indexOf("<path d=\""));
    // Position just after the token, counted from the "<" of the element. This proves that the
    // rows really sit on either side of the limit.
    QCOMPARE(fromOpening.indexOf("-99999") + 6, column);
}

void TestTrace::writerHolesAndNesting()
{
    // Outer A with holes H1, H2; an island I inside H2; a second outer B.
    auto a = square(0, 0, 20);
    auto h1 = square(2, 2, 4);
    auto h2 = square(10, 10, 8);
    auto i = square(12, 12, 2);
    auto b = square(30, 0, 5);
    // Holes hang on the outer's childlist and are chained by sibling. A hole's own childlist holds
    // the islands in it, and further outers follow as siblings of the first.
    a->path()->childlist = h1->path();
    h1->path()->sibling = h2->path();
    h2->path()->childlist = i->path();
    a->path()->sibling = b->path();

    // Outers and islands start with an absolute M, holes with an m relative to the point before:
    // H2 at (10, 10) after H1 at (2, 2) gives "m8 8". The first line ends at column 9 + 65 = 74,
    // and a blank with "0" would reach 76, so it breaks in the middle of H2.
    QCOMPARE(pathData(writeSvg(a->path(), 40, 40)),
             QByteArray("M0 0 l0 20 20 0 0 -20 -20 0z m2 2 l0 4 4 0 0 -4 -4 0z m8 8 l0 8 8\n"
                        "0 0 -8 -8 0z M12 12 l0 2 2 0 0 -2 -2 0z M30 0 l0 5 5 0 0 -5 -5 0z"));
}

void TestTrace::writerEmptyCurveAndTree()
{
    QByteArray svg = writeSvg(nullptr, 640, 480);
    // A null tree is no failure: the element is still written, with nothing between the quotes.
    QVERIFY(svg.contains("\n<path d=\"\"/>\n"));
    QVERIFY(svg.contains("\n width=\"640.000000\" height=\"480.000000\" viewBox=\"0 0 640.000000 480.000000\"\n"));

    // A curve without segments writes nothing and leaves the current point alone.
    auto outer = square(5, 5, 10);
    Curve none({});
    auto hole = square(7, 7, 2);
    outer->path()->childlist = none.path();
    none.path()->sibling = hole->path();
    // The hole's "m2 2" is counted from (5, 5), where the outer ended, although the empty curve
    // comes between them.
    QCOMPARE(pathData(writeSvg(outer->path())), QByteArray("M5 5 l0 10 10 0 0 -10 -10 0z m2 2 l0 2 2 0 0 -2 -2 0z"));
}

// A user locale with a decimal comma (the program takes the system's locale at start)
// must not reach the sizes: "640,000000" is no length, and in the viewBox the comma
// separates numbers.
void TestTrace::writerSizesIgnoreNumericLocale()
{
    const QString locale = testsupport::makeCommaLocale(m_dir.path());
    if (locale.isEmpty())
        QSKIP("no locale with a decimal comma could be made");
    // The C library has to find the new locale by this variable, so it is set before setlocale is
    // called.
    qputenv("LOCPATH", QFile::encodeName(m_dir.path()));
    const bool comma = std::setlocale(LC_NUMERIC, locale.toLatin1().constData()) != nullptr;
    // Locale and environment belong to the whole process, and QSKIP and QVERIFY2 leave the
    // function early. The destructor undoes both on whichever way out is taken.
    struct Restore {
        ~Restore()
        {
            std::setlocale(LC_NUMERIC, "C");
            qunsetenv("LOCPATH");
        }
    } restore;
    char probe[32];
    // A successful setlocale does not prove that the decimal sign changed, so printf itself is
    // asked.
    std::snprintf(probe, sizeof probe, "%f", 0.5);
    if (!comma || qstrcmp(probe, "0,500000") != 0)
        QSKIP("no locale with a decimal comma could be made");

    const QByteArray svg = writeSvg(nullptr, 640, 480);
    QVERIFY2(svg.contains("\n width=\"640.000000\" height=\"480.000000\" viewBox=\"0 0 640.000000 480.000000\"\n"),
             svg.constData());
}

// The other tests save with modes 0, 1 and 2. These values lie just above, just below and far
// outside that range.
void TestTrace::saveInvalidMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
    QTest::newRow("1000") << 1000;
}

void TestTrace::saveInvalidMode()
{
    QFETCH(int, mode);
    const QString path = svgPath("keep.svg");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("untouched");
    }
    QImage img = greyImage(10, 10, 0);
    QSvgImage svg;
    QVERIFY(svg.load(&img));
    // The picture is loaded and valid, so only the mode can cause the refusal. It must come before
    // the file is opened for writing, or the old contents would be lost.
    QVERIFY(!svg.save(path, QSize(10, 10), mode));
    QCOMPARE(readFile(path), QByteArray("untouched"));
}

// Goes through the ways to have no picture: nothing loaded, a null pointer, a null image, zero
// width, and a file that does not exist.
void TestTrace::saveEmptyInput()
{
    const QString path = svgPath("empty.svg");
    QSvgImage holder;
    QVERIFY(!holder.save(path, 2));
    QVERIFY(!holder.load(nullptr));
    QImage empty;
    QVERIFY(!holder.load(&empty));
    QImage zeroWide(0, 5, QImage::Format_Grayscale8);
    QVERIFY(!holder.load(&zeroWide));
    QVERIFY(!holder.save(path, &zeroWide, QSize(), 2));

    QSvgImage fromMissingFile(svgPath("no-such-picture.png"));
    QVERIFY(!fromMissingFile.save(path, 0));
    // None of the refused saves may leave a file behind, not even an empty one.
    QVERIFY(!QFile::exists(path));
}

// Pictures whose filter output has no ink left for the tracer: the file is written with
// empty path data.
void TestTrace::saveNoInk_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("mode");

    QTest::newRow("white canvas, mode 2") << greyImage(64, 48, 255) << 2;
    // 77 is the lowest grey in brightnessBand_data that is not ink.
    QTest::newRow("uniform 77, mode 2") << greyImage(30, 20, 77) << 2;
    QTest::newRow("uniform picture, mode 0") << greyImage(30, 20, 40) << 0;
    // Mode 0 finds edges, which are never marked on the border. A picture with fewer than three
    // rows or columns is nothing but border, so even strong contrast gives no ink.
    QTest::newRow("1 x 1 black, mode 0") << greyImage(1, 1, 0) << 0;
    QTest::newRow("2 x 2 checker, mode 0") << greyRows({{0, 255}, {255, 0}}) << 0;
    QTest::newRow("2 rows, mode 0") << greyRows({{0, 255, 0, 255, 0}, {255, 0, 255, 0, 255}}) << 0;
    QTest::newRow("2 columns, mode 0") << greyRows({{0, 255}, {255, 0}, {0, 255}, {255, 255}}) << 0;
    // Here the filter does give ink, but an area of one or two pixels is too small for the tracer
    // to keep.
    QTest::newRow("1 x 1 black, mode 2") << greyImage(1, 1, 0) << 2;
    QTest::newRow("2 x 1 black, mode 2") << greyImage(2, 1, 0) << 2;

    // Specks of one and two pixels are below the turd size.
    QImage specks = greyImage(60, 40, 255);
    // Single pixels, level pairs and upright pairs each repeat every four rows, which leaves blank
    // rows between them so that they cannot join into a larger area.
    for (int i = 0; i < 8; ++i) {
        specks.scanLine(3 + 4 * i)[5 + 4 * i] = 0;
        specks.scanLine(2 + 4 * i)[40] = 10;
        specks.scanLine(2 + 4 * i)[41] = 10;
        specks.scanLine(1 + 4 * i)[50] = 0;
        specks.scanLine(2 + 4 * i)[50] = 0;
    }
    QTest::newRow("specks, mode 2") << specks << 2;
}

void TestTrace::saveNoInk()
{
    QFETCH(QImage, picture);
    QFETCH(int, mode);
    const QString path = svgPath("noink.svg");
    // The rows share one file name. Without the removal a file from the row before could pass for
    // this one's output.
    QFile::remove(path);
    QSvgImage svg;
    QVERIFY(svg.load(&picture));
    QVERIFY(svg.save(path, picture.size(), mode));
    const QByteArray text = readFile(path);
    QVERIFY(text.contains("\n<path d=\"\"/>\n"));
    // With no path data the number of lines is fixed, so an extra or missing line is noticed for
    // any picture size.
    QCOMPARE(text.count('\n'), 13);
    const QByteArray size = QByteArray::number(picture.width()) + ".000000\" height=\"" + QByteArray::number(picture.height());
    QVERIFY(text.contains(size));
}

void TestTrace::saveUniformInk()
{
    const QString path = svgPath("uniform.svg");
    // 76 is the brightest grey that brightnessBand_data lists as ink.
    QImage grey76 = greyImage(40, 30, 76).convertToFormat(QImage::Format_RGB32);
    QSvgImage svg;
    QVERIFY(svg.load(&grey76));
    QVERIFY(svg.save(path, 2));
    // One outline around the whole picture area.
    QCOMPARE(pathData(readFile(path)), QByteArray("M0 15 l0 -15 20 0 20 0 0 15 0 15 -20 0 -20 0 0 -15z"));

    // Three pixels of ink are above the turd size.
    QImage three = greyImage(5, 5, 255);
    three.scanLine(2)[1] = three.scanLine(2)[2] = three.scanLine(2)[3] = 0;
    // The same object is used again; the new picture takes the place of the one loaded before.
    QVERIFY(svg.load(&three));
    QVERIFY(svg.save(path, 2));
    const QByteArray data = pathData(readFile(path));
    // One M or m means one closed outline, so the three pixels are traced as a single shape.
    QCOMPARE(data.count('M') + data.count('m'), 1);
    QVERIFY(data.startsWith("M"));
    QVERIFY(data.endsWith("z"));
}

// Only the frame of the path data is checked, so the test does not depend on the exact outline
// this filter yields.
void TestTrace::saveMakeBitmapMode()
{
    const QString path = svgPath("mode1.svg");
    QImage pic = greyImage(60, 40, 230);
    QPainter(&pic).fillRect(20, 10, 20, 20, Qt::black);
    QSvgImage svg;
    QVERIFY(svg.load(&pic));
    QVERIFY(svg.save(path, 1));
    const QByteArray data = pathData(readFile(path));
    QVERIFY(data.startsWith('M'));
    QVERIFY(data.endsWith('z'));
}

// The greedy 75-column wrap on a real trace: a token after a blank ends within column
// 75, and every line break was needed because the next token would not have fitted.
void TestTrace::saveWrapsRealPicture()
{
    QImage pic = greyImage(400, 200, 255);
    {
        QPainter p(&pic);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::black);
        for (int i = 0; i < 12; ++i)
            p.drawEllipse(QPointF(20 + 30 * i, 40 + (i % 3) * 50), 12 + i % 4, 9);
        p.setPen(QPen(Qt::black, 4));
        p.drawLine(5, 190, 395, 150);
    }
    const QString path = svgPath("wrap.svg");
    QSvgImage svg;
    QVERIFY(svg.load(&pic));
    QVERIFY(svg.save(path, 2));
    const QByteArray data = pathData(readFile(path));
    const QList<QByteArray> lines = data.split('\n');
    QVERIFY(lines.size() > 10);
    int fullLines = 0;
    int prevLength = 0;
    for (int li = 0; li < lines.size(); ++li) {
        // The first line shares its row with the 9 characters of the element's opening; later
        // lines start at column 0.
        int column = li == 0 ? 9 : 0;
        const QList<QByteArray> words = lines[li].split(' ');
        for (int wi = 0; wi < words.size(); ++wi) {
            QByteArray token = words[wi];
            // The closing z is stuck to the last number and has no part in the decision to wrap. A
            // number ending at column 75 may thus be followed by a z in column 76.
            const bool closes = token.endsWith('z');
            if (closes)
                token.chop(1);
            // An empty token would mean a doubled blank or one next to a line break.
            QVERIFY(!token.isEmpty());
            if (wi == 0 && li > 0)
                QVERIFY2(prevLength + 1 + token.size() > 75, lines[li - 1].constData());
            if (wi > 0) {
                column += 1;
                QVERIFY2(column + token.size() <= 75, lines[li].constData());
            }
            column += token.size() + (closes ? 1 : 0);
        }
        // Guards against a picture whose lines all end early, which would leave the limit itself
        // untested.
        fullLines += column >= 74;
        prevLength = column;
    }
    QVERIFY(fullLines > 0);
}

// 400 million pixels traced without ink: bounded by the image itself (about 1 GB in all).
void TestTrace::saveHugeImage()
{
    // QImage reports a failed allocation by being null, and such a machine skips the test instead
    // of failing it.
    QImage huge(20000, 20000, QImage::Format_Grayscale8);
    if (huge.isNull())
        QSKIP("not enough memory for a 20000 x 20000 picture");
    huge.fill(255);
    const QString path = svgPath("huge.svg");
    QSvgImage svg;
    QVERIFY(svg.load(&huge));
    // Drops the test's own handle before the costly step. The save must work from what load kept.
    huge = QImage();
    QVERIFY(svg.save(path, 2));
    const QByteArray text = readFile(path);
    QVERIFY(text.contains("width=\"20000.000000\""));
    QVERIFY(text.contains("\n<path d=\"\"/>\n"));
}

// Runs with a QCoreApplication only, so no display is needed. Painting shapes on a QImage works
// without one.
QTEST_GUILESS_MAIN(TestTrace)
#include "tst_drawing_trace.moc"
