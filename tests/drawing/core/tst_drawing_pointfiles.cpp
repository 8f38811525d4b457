// Drawing-file and NC-file readers: the points each file gives.
#include "pointfiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <clocale>

using namespace PointFiles;

namespace {

// "x,y,+" for a point beginning a stroke, "x,y" for one that continues it.
QStringList describe(const std::vector<StrokePoint>& points)
{
    QStringList out;
    for (const StrokePoint& p : points)
        out << QString::number(p.x) + "," + QString::number(p.y) + (p.newStroke ? ",+" : "");
    return out;
}

// The bytes are flushed when f is destroyed on return, so the file is complete before a reader
// opens it. It lives in the caller's dir, which has to outlast the reading. A failed open gives a
// null string instead of a path.
QString writeTemp(QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath("points.txt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(bytes);
    return path;
}

} // namespace

class PointFilesTest : public QObject
{
    Q_OBJECT
private slots:
    // The C library's number functions take their decimal point from LC_NUMERIC; pinning it keeps
    // the results independent of the machine's settings.
    void initTestCase() { std::setlocale(LC_NUMERIC, "C"); }

    void drawingFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("points");
        QTest::newRow("one stroke") << QByteArray("0,0,5\n0,0,0\n10,0,0\n20,5,5\n") << QStringList{"0,0,+", "10,0"};
        // The third field tells pen-up (5) from pen-down (0). After the lift at 9,9 the pen-down
        // at 1,1 is in another place and gives no point; 2,2 then follows without a "+", as if the
        // stroke from 4,4 went on.
        QTest::newRow("pen down elsewhere is dropped, the rest joins on")
            << QByteArray("0,0,5\n0,0,0\n4,4,0\n9,9,5\n1,1,0\n2,2,0\n") << QStringList{"0,0,+", "4,4", "2,2"};
        // The ignored lines must not disturb the remembered pen-up at 1,1, or the later pen-down
        // there would not begin a stroke.
        QTest::newRow("two and four fields ignored") << QByteArray("1,1,5\n1,1\n1,1,0,0\n1,1,0\n2,2,0\n")
                                                     << QStringList{"1,1,+", "2,2"};
        QTest::newRow("no number reads as 0") << QByteArray("0,0,5\nq, 0 ,x\n 3 ,1,0\n") << QStringList{"0,0,+", "3,1"};
        QTest::newRow("not finite skipped") << QByteArray("0,0,5\n0,0,0\nnan,1,0\n1,inf,0\n1,1,1e39\n2,2,0\n")
                                            << QStringList{"0,0,+", "2,2"};
        // The explicit length keeps the embedded NUL in the array.
        QTest::newRow("binary and empty") << QByteArray("\x01\xff,\0,\n\n,,\n", 10) << QStringList{};
        // No pen-up comes before this line, yet it begins a stroke, while ",," in the row above,
        // read as a pen-down at 0,0, gives nothing.
        QTest::newRow("start needs a pen-up at the point") << QByteArray("9999,9999,0\n") << QStringList{"9999,9999,+"};
    }
    void drawingFiles()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const FileResult r = readDrawingFile(writeTemp(dir, file));
        QVERIFY(r.opened);
        QTEST(describe(r.points), "points");
        QVERIFY(r.errors.isEmpty());
    }

    void ncFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<QStringList>("errors");
        // An axis missing from a line keeps its last value: y stays 1 for "x5", x stays 5 for
        // "y5".
        QTest::newRow("travel is not drawn") << QByteArray("g0 x1 y1\ng1 x5\ng1 y5\n") << QStringList{"5,1,+", "5,5"}
                                             << QStringList{};
        QTest::newRow("line numbers and capitals") << QByteArray("N10 G0 X1 Y1\nn20 G1 X2\n") << QStringList{"2,1,+"}
                                                   << QStringList{};
        QTest::newRow("leading zero is unresolved") << QByteArray("g01 x1\n") << QStringList{}
                                                    << QStringList{"unresolved GCode g01 x1"};
        QTest::newRow("blank line is unresolved") << QByteArray("\n") << QStringList{} << QStringList{"unresolved GCode "};
        // The point x 1, y 0 becomes 0*1 + 100 = 100 in x and 1*1 = 1 in y. With no g0 before it,
        // it is not marked as beginning a stroke.
        QTest::newRow("matrix") << QByteArray("matrix x 0 1 0 100\ng1 x1\n") << QStringList{"100,1"} << QStringList{};
        QTest::newRow("matrix in capitals") << QByteArray("MATRIX X 0 1 0 100\ng1 x1\n") << QStringList{"1,0"}
                                            << QStringList{"matrix define error"};
        QTest::newRow("matrix short") << QByteArray("matrix z 1 2 3\n") << QStringList{} << QStringList{"matrix define error"};
        // A skipped line changes neither position nor matrix and does not use up the stroke start:
        // the last line still gets y 1 and the "+".
        QTest::newRow("not finite lines skipped")
            << QByteArray("g0 x1 y1\ng1 xnan\ng1 x1e39\nmatrix x inf 0 0 0\ng1 x2\n") << QStringList{"2,1,+"} << QStringList{};
        QTest::newRow("NUL ends a line") << QByteArray("g1 x3\0 y9\n", 10) << QStringList{"3,0"} << QStringList{};
    }
    void ncFiles()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const FileResult r = readNcFile(writeTemp(dir, file));
        QVERIFY(r.opened);
        QTEST(describe(r.points), "points");
        QTEST(r.errors, "errors");
    }

    void missingFile()
    {
        QVERIFY(!readDrawingFile("/nonexistent/points.txt").opened);
        QVERIFY(!readNcFile("/nonexistent/points.nc").opened);
    }

    // A large file is read line by line, in one pass.
    void millionLines()
    {
        QTemporaryDir dir;
        QByteArray bytes;
        bytes.reserve(12 * 1000000);
        bytes += "0,0,5\n0,0,0\n";
        for (int i = 0; i < 1000000; ++i)
            bytes += QByteArray::number(i % 500) + ",1,0\n";
        const FileResult r = readDrawingFile(writeTemp(dir, bytes));
        // The first line lifts the pen and gives no point; the second begins the stroke, and the
        // million others continue it.
        QCOMPARE(int(r.points.size()), 1000001);
    }
};

QTEST_APPLESS_MAIN(PointFilesTest)
#include "tst_drawing_pointfiles.moc"
