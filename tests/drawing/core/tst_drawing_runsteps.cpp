// The run's G-code reader, the paper mapping and the pacing rule.
#include "gcode.h"
#include "runsteps.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <locale>
#include <sstream>

using namespace RunSteps;

class RunStepsTest : public QObject
{
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("step");
        QTest::addColumn<QString>("gWord");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("z");
        QTest::addColumn<float>("f");
        QTest::addColumn<int>("type");
        // The type follows Z, not the G word: 0 gives 2, and the raised heights here give 3. In
        // generatorFileReadBack() a G00 at Z 0 is type 2 as well.
        QTest::newRow("writer's move") << QByteArray("G01 X12.5 Y3 Z0\n") << true << "G01" << 12.5f << 3.f << 0.f << 0.f << 2;
        QTest::newRow("raised travel") << QByteArray("G00 X1 Y2 Z5\r\n") << true << "G00" << 1.f << 2.f << 5.f << 0.f << 3;
        QTest::newRow("exponent and feed") << QByteArray("G01 X1e2 Y-2.5E-1 Z0 F300") << true << "G01" << 100.f << -0.25f << 0.f << 300.f << 2;
        QTest::newRow("lower case") << QByteArray("g01 x4 y5 z1") << true << "G01" << 4.f << 5.f << 1.f << 0.f << 3;
        // For a line that is no step the remaining columns do not matter, as lines() returns
        // before comparing them.
        QTest::newRow("only a comment") << QByteArray("(start of path)\n") << false << "" << 0.f << 0.f << 0.f << 0.f << 0;
        QTest::newRow("comment behind a move") << QByteArray("G01 X7 Y8 Z0 (edge)") << true << "G01" << 7.f << 8.f << 0.f << 0.f << 2;
        QTest::newRow("comment inside") << QByteArray("G01 X7 (a) Y8 (b) Z5") << true << "G01" << 7.f << 8.f << 5.f << 0.f << 3;
        // The ")" comes before the "(", so "(x)" is not removed; what is left is not blank and
        // counts as a step, with an empty G word and zero values.
        QTest::newRow("\")\" first stops stripping") << QByteArray(") (x)") << true << "" << 0.f << 0.f << 0.f << 0.f << 2;
        QTest::newRow("lone parentheses") << QByteArray("X1 ) Y2 ( Z3") << true << "" << 1.f << 2.f << 3.f << 0.f << 3;
        QTest::newRow("blanks") << QByteArray("   \t \n") << false << "" << 0.f << 0.f << 0.f << 0.f << 0;
        QTest::newRow("G word alone") << QByteArray("G90") << true << "G90" << 0.f << 0.f << 0.f << 0.f << 2;
        QTest::newRow("last G word and last letter win") << QByteArray("G90 G01 X1 X9") << true << "G01" << 9.f << 0.f << 0.f << 0.f << 2;
        QTest::newRow("two blanks, other letters") << QByteArray("G01  X2 M3 Yq Z0") << true << "G01" << 2.f << 0.f << 0.f << 0.f << 2;
        // Length 13 keeps the NUL and the text behind it in the array. Z5 must not be read, or z
        // would be 5 and the type 3.
        QTest::newRow("NUL ends the line") << QByteArray("G01 X3 Y4\0 Z5", 13) << true << "G01" << 3.f << 4.f << 0.f << 0.f << 2;
    }
    void lines()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, step);
        GCodeStruct s;
        bool finite = true;
        QCOMPARE(parseGCodeLine(raw, &s, &finite), step);
        QVERIFY(finite);
        if (!step)
            return;
        QTEST(s.gWord, "gWord");
        QTEST(s.x, "x");
        QTEST(s.y, "y");
        QTEST(s.z, "z");
        QTEST(s.f, "f");
        QTEST(s.type, "type");
        // The stored text is the raw line up to the first NUL, with comments and line end still in
        // it.
        QCOMPARE(s.line, QString::fromUtf8(raw.left(raw.indexOf('\0') < 0 ? raw.size() : raw.indexOf('\0'))));
    }

    void nonFinite_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::newRow("nan") << QByteArray("G01 Xnan Y1 Z0");
        QTest::newRow("inf") << QByteArray("G01 X1 Yinf Z0");
        QTest::newRow("beyond float") << QByteArray("G01 X1 Y1 Z1e39");
        QTest::newRow("negative beyond float") << QByteArray("G01 X-1e39 Y1 Z0");
        QTest::newRow("feed") << QByteArray("G01 X1 Y1 Z0 Fnan");
    }
    // The line still counts as a step; the bad value is reported through the third argument. 1e39
    // would fit a double, but it is beyond the largest float, about 3.4e38, and so counts as not
    // finite.
    void nonFinite()
    {
        QFETCH(QByteArray, raw);
        GCodeStruct s;
        bool finite = true;
        QVERIFY(parseGCodeLine(raw, &s, &finite));
        QVERIFY(!finite);
    }

    void paper_data()
    {
        QTest::addColumn<float>("w");
        QTest::addColumn<float>("h");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("z");
        QTest::addColumn<float>("rx");
        QTest::addColumn<float>("ry");
        // The view is fitted into 150 by 160 units with one scale, the smaller of 150/w and 160/h,
        // and y is turned over: rx = 120 + x * scale, ry = 80 - y * scale. For 300 by 320 the
        // scale is 0.5, so the far corner lands on 120 + 150 = 270 and 80 - 160 = -80.
        QTest::newRow("origin") << 300.f << 320.f << 0.f << 0.f << 0.f << 120.f << 80.f;
        QTest::newRow("far corner") << 300.f << 320.f << 300.f << 320.f << 5.f << 270.f << -80.f;
        QTest::newRow("tall view: height decides") << 300.f << 640.f << 300.f << 640.f << 0.f << 195.f << -80.f;
        QTest::newRow("wide view: width decides") << 600.f << 320.f << 300.f << 160.f << 0.f << 195.f << 40.f;
        // Points outside are clamped to the nearest edge, so rx stays within 120 to 270 and ry
        // within -80 to 80.
        QTest::newRow("left of and above") << 300.f << 320.f << -10.f << -3.f << 0.f << 120.f << 80.f;
        QTest::newRow("beyond the paper") << 300.f << 320.f << 900.f << 900.f << 0.f << 270.f << -80.f;
    }
    void paper()
    {
        QFETCH(float, w);
        QFETCH(float, h);
        GCodeStruct s;
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, z);
        s.x = x;
        s.y = y;
        s.z = z;
        mapToPaper(&s, w, h);
        QTEST(s.rx, "rx");
        QTEST(s.ry, "ry");
        QCOMPARE(s.rz, z);
    }

    // The generator's own file read back: every move, in order, mapped on the paper.
    void generatorFileReadBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("run.gcode");
        GcodeGenerator generator;
        QVERIFY(generator.writeGcode("M 0 0 L 300 0 L 300 320 M 10 10 L 20 10", path, QTransform()));
        std::vector<GCodeStruct> steps;
        const GCodeReadResult r = readGCodeFile(path, 300, 320, &steps);
        QVERIFY(r.opened);
        QCOMPARE(r.nonFiniteLine, 0);
        QVector<QVector<float>> got;
        for (const GCodeStruct& s : steps)
            got << QVector<float>{s.rx, s.ry, s.rz, float(s.type)};
        // An M gives a raised step and then a lowered one at its target. The second M first lifts
        // the pen where the line ended, at 270,-80, so the travel to 125,75 starts with a raised
        // pen. No lift follows the last line.
        const QVector<QVector<float>> want{
            {120, 80, 5, 3}, {120, 80, 0, 2}, {270, 80, 0, 2}, {270, -80, 0, 2}, {270, -80, 5, 3},
            {125, 75, 5, 3}, {125, 75, 0, 2}, {130, 75, 0, 2}};
        QCOMPARE(got, want);
        // Byte for byte what the unchecked writer puts down.
        const QString plain = dir.filePath("plain.gcode");
        QVERIFY(generator.goGcode("M 0 0 L 300 0 L 300 320 M 10 10 L 20 10", plain.toLocal8Bit().constData(), QTransform()));
        QFile a(path), b(plain);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
    }

    // The numbers are written as a classic-locale stream writes a float.
    void numbersAsAStreamWritesThem()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("n.gcode");
        GcodeGenerator generator;
        // Six significant digits are kept, and these values sit at the edges of that format:
        // 0.00001 becomes 1e-05, 1234567 becomes 1.23457e+06 and 99999.95 rounds up to 100000.
        QVERIFY(generator.writeGcode("M 0.00001 -0.5 L 123456.7 1234567 L 99999.95 3.14159274", path, QTransform()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        auto expected = [](const char* word, float x, float y, float z) {
            std::ostringstream out;
            out.imbue(std::locale::classic());
            out << word << " X" << x << " Y" << y << " Z" << z;
            return QByteArray::fromStdString(out.str());
        };
        QCOMPARE(lines.value(0), expected("G00", 0.00001f, -0.5f, 5));
        QCOMPARE(lines.value(1), expected("G00", 0.00001f, -0.5f, 0));
        QCOMPARE(lines.value(2), expected("G01", 123456.7f, 1234567, 0));
        QCOMPARE(lines.value(3), expected("G01", 99999.95f, 3.14159274f, 0));
    }

    void fileErrors()
    {
        QTemporaryDir dir;
        // Three steps to begin with, so the empty() check shows that the reader clears old content
        // even when the file cannot be opened.
        std::vector<GCodeStruct> steps(3);
        QVERIFY(!readGCodeFile(dir.filePath("missing.gcode"), 300, 320, &steps).opened);
        QVERIFY(steps.empty());

        // One value that is not a number empties the whole run.
        const QString path = dir.filePath("bad.gcode");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("G00 X1 Y1 Z5\nG01 X1 Y1 Z0\n(c)\nG01 X1 Ynan Z0\nG01 X2 Y2 Z0\n");
        f.close();
        const GCodeReadResult r = readGCodeFile(path, 300, 320, &steps);
        QVERIFY(r.opened);
        QCOMPARE(r.nonFiniteLine, 4);
        QVERIFY(steps.empty());

        // A directory where the file should go: the checked writer says so.
        GcodeGenerator generator;
        QVERIFY(!generator.writeGcode("M 0 0 L 1 1", dir.path(), QTransform()));
        QVERIFY(!generator.writeGcode("M 0 0 L 1 1", dir.filePath("no/such/folder.gcode"), QTransform()));
    }

    void pacing_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<float>("speed");
        QTest::addColumn<float>("distance");
        QTest::addColumn<bool>("due");
        // The wait is distance / speed in milliseconds, and the elapsed time must exceed it: 10 /
        // 1 = 10 is not yet due at 10.0 but is at 10.001.
        QTest::newRow("just short") << 10.0 << 1.f << 10.f << false;
        QTest::newRow("just past") << 10.001 << 1.f << 10.f << true;
        QTest::newRow("below a millisecond") << 0.25 << 1.f << 0.2f << true;
        QTest::newRow("below a millisecond, short") << 0.15 << 1.f << 0.2f << false;
        QTest::newRow("slow speed") << 199.0 << 0.05f << 10.f << false;
        QTest::newRow("zero distance at once") << 0.001 << 0.05f << 0.f << true;
        // The comparison is strict, so even a wait of 0 needs some time to have passed.
        QTest::newRow("zero distance, no time") << 0.0 << 1.f << 0.f << false;
        QTest::newRow("before the start delay ends") << -2990.0 << 1.f << 0.f << false;
    }
    void pacing()
    {
        QFETCH(double, elapsed);
        QFETCH(float, speed);
        QFETCH(float, distance);
        QTEST(stepDue(elapsed, speed, distance), "due");
    }

    void speedsAndDistance()
    {
        QVERIFY(usableDrawSpeed(0.05f));
        // Such speeds would spoil distance / speed: 0 makes the wait infinite, -1 makes it
        // negative, infinity shrinks it to 0, and a comparison with NaN is false.
        for (float bad : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
            QVERIFY2(!usableDrawSpeed(bad), qPrintable(QString::number(bad)));
        GCodeStruct a, b;
        // A default step's texts are empty, not null.
        QVERIFY(!a.line.isNull() && a.line.isEmpty());
        QVERIFY(!a.gWord.isNull() && a.gWord.isEmpty());
        a.rx = 120;
        a.ry = 80;
        b.rx = 123;
        b.ry = 84;
        b.rz = 12;
        // The height counts as well: differences of 3, 4 and 12 give sqrt(9 + 16 + 144) = 13.
        QCOMPARE(stepDistance(a, b), 13.f);
        // double(0.05f) is not quite 0.05, and QCOMPARE on doubles is tight enough to notice, so
        // the expected value has to start from the same float.
        QCOMPARE(stepInterval(0.05f, 13.f), 13.0 / double(0.05f));
    }
};

QTEST_APPLESS_MAIN(RunStepsTest)
#include "tst_drawing_runsteps.moc"
