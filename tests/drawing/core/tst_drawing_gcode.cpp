/*
 * Checks the G-code written for SVG path data, mostly by running small paths through
 * GcodeGenerator and reading the file back. The helper run returns the lines as text for direct
 * comparison; parseBack turns them into numbers where positions and heights matter. Other tests
 * call the generator or the command classes directly for flattening, number format and return
 * values. Throughout, Z5 is the raised height and Z0 the drawing height. All files live in one
 * temporary directory, and run overwrites the same file on each call.
 */
#include "gcode.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Failures come back as marker lines, so a comparison shows what went wrong. A missing file gives
// one marker while an existing empty file gives an empty list, which lets tests tell the two
// apart.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    const QByteArray all = file.readAll();
    if (all.isEmpty())
        return {};
    // Every line, the last one included, ends in a line feed.
    if (!all.endsWith('\n'))
        return {QStringLiteral("<unterminated>")};
    // The final line feed is cut off first; otherwise split would add an empty last entry, and two
    // lines would come back as three.
    return QString::fromLatin1(all.chopped(1)).split('\n');
}

// One parsed G00 or G01 line, with word holding that command and the coordinates as printed, thus
// already rounded to the digits in the file.
struct Move {
    QString word;
    double x;
    double y;
    double z;
};

// Parses the G-code lines back as the drawing run reads them; comments are skipped.
QVector<Move> parseBack(const QStringList& lines, bool* ok)
{
    static const QRegularExpression move(QStringLiteral(R"(^(G0[01]) X(\S+) Y(\S+) Z(\S+)$)"));
    static const QRegularExpression comment(QStringLiteral(R"(^\(cubic .*  \)$)"));
    QVector<Move> moves;
    *ok = true;
    for (const QString& line : lines) {
        if (comment.match(line).hasMatch())
            continue;
        const QRegularExpressionMatch m = move.match(line);
        // The flags start out false, so a line that does not match at all is reported like one
        // with a bad number. An empty line counts as unreadable too. A bad number still adds a
        // Move with 0 in that place, so callers must check ok before they trust the list.
        bool fx = false, fy = false, fz = false;
        if (m.hasMatch())
            moves.push_back({m.captured(1), m.captured(2).toDouble(&fx), m.captured(3).toDouble(&fy),
                             m.captured(4).toDouble(&fz)});
        if (!fx || !fy || !fz) {
            qWarning() << "unreadable line" << line;
            *ok = false;
        }
    }
    return moves;
}

} // namespace

class TestGcode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void numberFormat_data();
    void numberFormat();
    void cubicText();
    void squareWithHole();
    void fileShape_data();
    void fileShape();
    void flattening_data();
    void flattening();
    void flattenedPointsLieOnCurve();
    void transformScales();
    void otherTypeWritesEmptyFile();
    void nullPathData();
    void unwritableFileStillTrue();
    void tracedPathRoundTrip();
    void absurdCoordinates_data();
    void absurdCoordinates();

private:
    QString run(const char* pathData, const QTransform& t = QTransform());
    QTemporaryDir m_dir;
};

void TestGcode::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Sets the type explicitly because another type can yield an empty file. The result has no final
// line feed, so expected texts end with their last command. The encoded name is a temporary that
// lives until the goGcode call returns.
QString TestGcode::run(const char* pathData, const QTransform& t)
{
    const QString path = m_dir.filePath(QStringLiteral("out.gcode"));
    GcodeGenerator gen;
    gen.setGcodeType(GcodeGenerator::GcodePenPlot);
    if (!gen.goGcode(pathData, QFile::encodeName(path).constData(), t))
        return QStringLiteral("<false>");
    return readLines(path).join('\n');
}

void TestGcode::numberFormat_data()
{
    // Numbers carry six significant digits without trailing zeros: 12.34567 is rounded to 12.3457,
    // and 1234567 no longer fits and turns to exponent form, losing its last digit.
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << 5.0f << "5";
    QTest::newRow("six digits") << 12.34567f << "12.3457";
    QTest::newRow("exponent") << 1234567.0f << "1.23457e+06";
    QTest::newRow("small") << 0.0001f << "0.0001";
    QTest::newRow("negative") << -2.5f << "-2.5";
}

// Puts the value into X for a line and into Y for a move, so both fields are covered.
void TestGcode::numberFormat()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(Gcode::GcodeLineTo(value, 1, 0).toGcode()), "G01 X" + text + " Y1 Z0");
    QCOMPARE(QString::fromStdString(Gcode::GcodeMoveTo(1, value, 5).toGcode()), "G00 X1 Y" + text + " Z5");
    QCOMPARE(QString::fromStdString(Gcode::GcodeLineTo(value, 1, 0).toString()), "line " + text + ",1,0");
}

// The blanks matter: three between points and two after the last. The comment pattern in parseBack
// relies on that ending.
void TestGcode::cubicText()
{
    const CubicBezier c(QPointF(10, 20), QPointF(12.5, 22), QPointF(14, 24.5), QPointF(16, 26));
    QCOMPARE(QString::fromStdString(c.toString()), QStringLiteral("cubic 10 20   12.5 22   14 24.5   16 26  "));
    QCOMPARE(QString::fromStdString(Gcode::GcodeComment(c.toString()).toGcode()),
             QStringLiteral("(cubic 10 20   12.5 22   14 24.5   16 26  )"));
}

// Compares byte for byte with a stored file, line endings included, and leaves the generator at
// its initial type. After z the current point is back at (2, 3), so m1 1 starts the hole at (3,
// 4). The build has to define DRAVIK_SOURCE_DIR as a string literal for the path to join up.
void TestGcode::squareWithHole()
{
    QFile golden(QStringLiteral(DRAVIK_SOURCE_DIR "/tests/drawing/core/data/square_hole.gcode"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QString path = m_dir.filePath(QStringLiteral("square.gcode"));
    GcodeGenerator gen;
    QVERIFY(gen.goGcode("M2 3 l0 5 5 0 0 -5 -5 0z m1 1 l3 0 0 3 -3 0 0 -3z", QFile::encodeName(path).constData(),
                        QTransform()));
    QFile out(path);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), golden.readAll());
}

void TestGcode::fileShape_data()
{
    QTest::addColumn<QByteArray>("pathData");
    QTest::addColumn<QString>("lines");

    // Expects a file that exists but has no bytes; had none been written, the text would be the
    // missing-file marker.
    QTest::newRow("empty") << QByteArray("") << "";
    // A move becomes two lines at the same place: travel there raised, then lower.
    QTest::newRow("one move") << QByteArray("M1 2") << "G00 X1 Y2 Z5\nG00 X1 Y2 Z0";
    QTest::newRow("two moves") << QByteArray("M1 2 M3 4")
                               << "G00 X1 Y2 Z5\nG00 X1 Y2 Z0\nG00 X3 Y4 Z5\nG00 X3 Y4 Z0";
    QTest::newRow("coincident cubic") << QByteArray("M1 1 C1 1 1 1 1 1")
                                      << "G00 X1 Y1 Z5\nG00 X1 Y1 Z0\n(cubic 1 1   1 1   1 1   1 1  )\nG01 X1 Y1 Z0";
    QTest::newRow("curve starts at the move") << QByteArray("M4 5 c1 0 2 0 3 0")
                                              << "G00 X4 Y5 Z5\nG00 X4 Y5 Z0\n(cubic 4 5   5 5   6 5   7 5  )\nG01 X7 Y5 Z0";
    // The pen stays at (1, 0): z adds no line back to the start, so only a path that draws its
    // last side itself ends up closed.
    QTest::newRow("close path writes nothing") << QByteArray("M0 0 L1 0 z")
                                               << "G00 X0 Y0 Z5\nG00 X0 Y0 Z0\nG01 X1 Y0 Z0";
    // H, V, Q, S, T and A leave no lines, but their arguments must still be consumed for the final
    // L to be read.
    QTest::newRow("dropped commands") << QByteArray("M0 0 H5 V5 Q1 1 2 2 S1 1 2 2 T3 3 A1 1 0 0 0 4 4 L1 1")
                                      << "G00 X0 Y0 Z5\nG00 X0 Y0 Z0\nG01 X1 Y1 Z0";
    // Once something has been drawn, a further move first repeats the last point at Z5 as a G01.
    // In the row with two bare moves nothing was drawn, and that extra line is absent.
    QTest::newRow("lift only before a move") << QByteArray("M0 0 L1 0 L1 1 M5 5 L6 6")
                                             << "G00 X0 Y0 Z5\nG00 X0 Y0 Z0\nG01 X1 Y0 Z0\nG01 X1 Y1 Z0\n"
                                                "G01 X1 Y1 Z5\nG00 X5 Y5 Z5\nG00 X5 Y5 Z0\nG01 X6 Y6 Z0";
    QTest::newRow("unreadable tail") << QByteArray("M1 1 L2 2 L3 #") << "G00 X1 Y1 Z5\nG00 X1 Y1 Z0\nG01 X2 Y2 Z0";
}

void TestGcode::fileShape()
{
    QFETCH(QByteArray, pathData);
    QFETCH(QString, lines);
    QCOMPARE(run(pathData.constData()), lines);
}

// dd is 6 x the largest second difference of the control polygon; with the tolerance
// 0.01 the step is sqrt(0.08 / dd). The step sum is single precision.
void TestGcode::flattening_data()
{
    QTest::addColumn<float>("k");
    QTest::addColumn<int>("points");

    // P0 = C1 = (0, 0), C2 = P3 = (k, 0): both second differences are k, dd = 6k.
    QTest::newRow("dd below e") << 0.01f << 1;
    // The step is sqrt(0.08 / 8) = 0.1, which makes ten points.
    QTest::newRow("dd = 8") << 8.0f / 6.0f << 10;
    // The step is sqrt(0.08 / 200) = 0.02. Exact arithmetic would give 50 points; the expected 51
    // rests on the rounding of the float sum, so changing its precision can change this count.
    QTest::newRow("dd = 200") << 200.0f / 6.0f << 51;
}

void TestGcode::flattening()
{
    QFETCH(float, k);
    QFETCH(int, points);

    GcodeGenerator gen;
    const Gcode::GcodeCommandList list = gen.render_curveto(0, 0, 0, 0, k, 0, k, 0, 0.01f);
    QCOMPARE(int(list.size()), points);
    // The last point has to be the curve's end itself. The start point is not in the list, as the
    // pen is already there.
    QCOMPARE(list.back()->x, k);
    QCOMPARE(list.back()->y, 0.0f);

    // The same curve through the file: the comment, then one G01 line per point.
    const QByteArray data = QByteArray("M0 0 C0 0 ") + QByteArray::number(k, 'g', 9) + " 0 "
        + QByteArray::number(k, 'g', 9) + " 0";
    const QStringList lines = run(data.constData()).split('\n');
    // The three extra lines are the raised move, the lowered move and the cubic comment.
    QCOMPARE(lines.size(), 3 + points);
    QVERIFY(lines[2].startsWith("(cubic 0 0   0 0   "));
    QCOMPARE(lines.filter(QRegularExpression("^G01 ")).size(), points);
}

// The polyline stays within the tolerance of the curve: a chord over a parameter step
// delta deviates by at most dd x delta^2 / 8 = tolerance.
void TestGcode::flattenedPointsLieOnCurve()
{
    GcodeGenerator gen;
    const double p[8] = {0, 0, 30, 100, 70, -100, 100, 0};
    const Gcode::GcodeCommandList list = gen.render_curveto(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 0.01f);
    // Guards against a list too short to mean anything. The second differences are about 300 long,
    // so dd is near 1800 and the step near 0.0067, or some 150 points.
    QVERIFY(list.size() > 20);

    // The list leaves out the start, so it is added here; without it the first chord would be
    // missing and samples near t = 0 would seem far off.
    QVector<QPointF> poly{QPointF(p[0], p[1])};
    for (const auto& c : list) {
        QCOMPARE(c->z, 0.0f);
        poly << QPointF(c->x, c->y);
    }
    auto distanceToPolyline = [&](QPointF q) {
        double best = 1e30;
        for (int i = 0; i + 1 < poly.size(); ++i) {
            const QPointF a = poly[i];
            const QPointF ab = poly[i + 1] - a;
            const double len2 = QPointF::dotProduct(ab, ab);
            // Projects q onto the segment and clamps to its ends, so the distance is to the
            // segment and not to the endless line. A segment of zero length is treated as a point,
            // which avoids dividing by zero.
            const double t = len2 > 0 ? qBound(0.0, QPointF::dotProduct(q - a, ab) / len2, 1.0) : 0.0;
            const QPointF d = q - (a + t * ab);
            best = std::min(best, std::hypot(d.x(), d.y()));
        }
        return best;
    };
    double worst = 0;
    // Samples the exact curve at 4001 parameters, about 27 for each chord, dense enough to come
    // close to the largest gap.
    for (int i = 0; i <= 4000; ++i) {
        const double t = i / 4000.0;
        const double s = 1 - t;
        const QPointF q(s * s * s * p[0] + 3 * s * s * t * p[2] + 3 * s * t * t * p[4] + t * t * t * p[6],
                        s * s * s * p[1] + 3 * s * s * t * p[3] + 3 * s * t * t * p[5] + t * t * t * p[7]);
        worst = std::max(worst, distanceToPolyline(q));
    }
    // Leaves a tenth above the tolerance of 0.01, since the points are stored as floats.
    QVERIFY2(worst <= 0.011, qPrintable(QString::number(worst)));
}

// The control points lie evenly spaced on a line, so the second differences are 0 and the curve
// gives one point at either scale. A bent curve might be split into different numbers of points,
// and the pairwise comparison would fail.
void TestGcode::transformScales()
{
    const QString plain = run("M1 2 C3 4 5 6 7 8 L9 10 M11 12 L1 1");
    const QString doubled = run("M1 2 C3 4 5 6 7 8 L9 10 M11 12 L1 1", QTransform::fromScale(2, 2));
    bool ok = false;
    const QVector<Move> a = parseBack(plain.split('\n'), &ok);
    QVERIFY(ok);
    const QVector<Move> b = parseBack(doubled.split('\n'), &ok);
    QVERIFY(ok);
    QCOMPARE(b.size(), a.size());
    for (int i = 0; i < a.size(); ++i) {
        QCOMPARE(b[i].word, a[i].word);
        QCOMPARE(b[i].x, 2 * a[i].x);
        QCOMPARE(b[i].y, 2 * a[i].y);
        // The transform touches X and Y only; the pen heights stay as they are.
        QCOMPARE(b[i].z, a[i].z);
    }
    QVERIFY(doubled.contains("(cubic 2 4   6 8   10 12   14 16  )"));
}

// Old contents are written first, so size 0 at the end proves that the file was emptied and not
// merely left alone. The inner block closes it before the generator opens it.
void TestGcode::otherTypeWritesEmptyFile()
{
    const QString path = m_dir.filePath(QStringLiteral("other.gcode"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old contents\n");
    }
    GcodeGenerator gen;
    QCOMPARE(int(gen.getType()), 0);
    gen.setGcodeType(static_cast<GcodeGenerator::GcodeType>(1));
    QCOMPARE(int(gen.getType()), 1);
    QVERIFY(gen.goGcode("M1 2 L3 4", QFile::encodeName(path).constData(), QTransform()));
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), qint64(0));
}

// Null differs from an empty string: it returns false and creates no file, while empty data still
// produces an empty one.
void TestGcode::nullPathData()
{
    const QString path = m_dir.filePath(QStringLiteral("null.gcode"));
    GcodeGenerator gen;
    QVERIFY(!gen.goGcode(nullptr, QFile::encodeName(path).constData(), QTransform()));
    QVERIFY(!QFile::exists(path));
}

// A true result therefore does not say that a file exists; a caller who needs one has to look for
// it.
void TestGcode::unwritableFileStillTrue()
{
    const QString path = m_dir.filePath(QStringLiteral("no/such/folder/out.gcode"));
    GcodeGenerator gen;
    QVERIFY(gen.goGcode("M1 2 L3 4", QFile::encodeName(path).constData(), QTransform()));
    QVERIFY(!QFile::exists(path));
}

// Path data as the tracer writes it (relative curves, holes, line breaks): every line
// reads back, each subpath starts raised and lowered, and ends where it started.
void TestGcode::tracedPathRoundTrip()
{
    const char* traced = "M20 10 c6 0 10 4 10 10 0 6 -4 10 -10 10 -6 0 -10 -4 -10 -10 0 -6 4 -10\n"
                         "10 -10z m0 5 c-3 0 -5 2 -5 5 0 3 2 5 5 5 3 0 5 -2 5 -5 0 -3 -2 -5 -5 -5z\n"
                         "M40 40 l0 5 5 0 0 -5 -5 0z";
    const QStringList lines = run(traced).split('\n');
    bool ok = false;
    const QVector<Move> moves = parseBack(lines, &ok);
    QVERIFY(ok);
    // Four curves each for the outer outline and the hole; the square is made of lines and adds no
    // comment.
    QCOMPARE(lines.filter(QRegularExpression("^\\(cubic ")).size(), 8);

    int subpaths = 0;
    for (int i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        QVERIFY(m.z == 0 || m.z == 5);
        // A raised G00 marks the start of a subpath. Its neighbours are checked from here: the
        // next entry lowers the pen at the same spot, and any entry before it is the raised G01.
        if (m.word == "G00" && m.z == 5) {
            ++subpaths;
            QVERIFY(i + 1 < moves.size());
            QCOMPARE(moves[i + 1].word, QStringLiteral("G00"));
            QCOMPARE(moves[i + 1].z, 0.0);
            QCOMPARE(moves[i + 1].x, m.x);
            QCOMPARE(moves[i + 1].y, m.y);
            if (i > 0) {
                // The raised repeat before travelling closes the previous subpath.
                QCOMPARE(moves[i - 1].word, QStringLiteral("G01"));
                QCOMPARE(moves[i - 1].z, 5.0);
            }
        }
    }
    QCOMPARE(subpaths, 3);
    QCOMPARE(moves.constFirst().x, 20.0);
    QCOMPARE(moves.constFirst().y, 10.0);
    // The hole starts 5 below the outer curve's start.
    const auto hole = std::find_if(moves.begin() + 2, moves.end(), [](const Move& m) { return m.word == "G00"; });
    // The search skipped the first two entries, the G00 pair of the outer curve, so it stops at
    // the raised move to the hole.
    QVERIFY(hole != moves.end());
    QCOMPARE(hole->x, 20.0);
    QCOMPARE(hole->y, 15.0);
    // The square draws its last side itself and ends where it began. No move follows, so the file
    // ends with the pen down.
    QCOMPARE(moves.constLast().word, QStringLiteral("G01"));
    QCOMPARE(moves.constLast().z, 0.0);
    QCOMPARE(moves.constLast().x, 40.0);
    QCOMPARE(moves.constLast().y, 40.0);
}

// Coordinates no picture has: the file is still written and each curve stays bounded.
void TestGcode::absurdCoordinates_data()
{
    QTest::addColumn<QByteArray>("pathData");
    QTest::addColumn<int>("maxLines");

    // The limits count lines: 4 means the two moves, the comment and a single G01, so the curve
    // shrinks to one line, while 4100 leaves room for up to 4097 points.
    QTest::newRow("huge finite curve") << QByteArray("M0 0 C1e30 0 -1e30 1e30 5 5") << 4100;
    QTest::newRow("overflowing curve") << QByteArray("M0 0 C3e38 3e38 -3e38 -3e38 3e38 3e38") << 4;
    // Each number fits into a float, but start plus offset is 6e38, beyond the largest float of
    // about 3.4e38.
    QTest::newRow("infinite after toAbs") << QByteArray("M3e38 3e38 c3e38 3e38 3e38 3e38 3e38 3e38") << 4;
    QTest::newRow("max float") << QByteArray("M0 0 C3.4e38 -3.4e38 3.4e38 -3.4e38 0 0") << 4100;
}

// Checks how many lines there are and that the last one still draws. Coordinates are not parsed,
// since such input need not give finite numbers.
void TestGcode::absurdCoordinates()
{
    QFETCH(QByteArray, pathData);
    QFETCH(int, maxLines);
    const QStringList lines = run(pathData.constData()).split('\n');
    QVERIFY2(lines.size() <= maxLines, qPrintable(QString::number(lines.size())));
    QVERIFY(lines.size() >= 4);
    QVERIFY(lines.last().startsWith("G01 "));
}

// Nothing is painted here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestGcode)
#include "tst_drawing_gcode.moc"
