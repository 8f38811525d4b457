// The pen-drawing step over a real line: a pseudo-terminal whose far side the suite reads,
// and the drawing element of "Cartesian.xml".
#include "dof6.h"
#include "qarm6.h"
#include "qserial.h"
#include "testsupport.h"
#include "tst_kinematics_fk.h"

#include <QDir>
#include <QtTest>

#include <limits>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// The leading U or D shows in the output which template was used. In Cartesian mode the first
// three conversions take the position as floats and the next three take the angles as integers.
const char kUp[] = "U X%.2f Y%.2f Z%.2f A%d B%d C%d";
const char kDown[] = "D X%.2f Y%.2f Z%.2f";

// Sets by hand what the configuration files would supply, so the tests that use it need no files.
// The drawing matrix keeps its default, which leaves points unchanged; the links matter for the
// solver in joint mode.
QArm6* makeArm(QArm6& arm, int mode = CartesianMode)
{
    arm.m_upCode = kUp;
    arm.m_downCode = kDown;
    arm.m_penUpHeight = 7.5f;
    arm.m_links = kintest::pelkornLinks();
    arm.SetRunMode(mode);
    return &arm;
}

// Writes the file but doesn't load it; the test calls LoadDrawingConfig itself. A failing QVERIFY
// here leaves this helper alone, and the calling test runs on.
void setDrawing(QArm6& arm, const char* xml)
{
    arm.m_config = "PenTest";
    QVERIFY(writeFile(resFile("PenTest/Cartesian.xml"), xml));
}

} // namespace

// The tests share one pseudo-terminal and the global g_QSerial: the arm writes through the port
// and the suite reads the other end through m_master. init() has to restore the port and empty the
// line before each test.
class PenStepTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Without a data folder log lines go to no file, and some tests below look for log
        // entries.
        QDir().mkpath(appDir() + "/data");
        char name[256];
        // m_slave stays open until cleanup although the suite never uses it for reading or
        // writing. It keeps the terminal from hanging up on the master when a test closes
        // g_QSerial.
        QVERIFY(openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0);
        m_slavePath = QString::fromLocal8Bit(name);
        QVERIFY(g_QSerial.Open(m_slavePath, 115200));
    }
    void cleanupTestCase()
    {
        g_QSerial.Close();
        ::close(m_slave);
        ::close(m_master);
    }
    void init()
    {
        // failedWriteStillWaits leaves the port closed, so it is opened again here and the order
        // of the tests doesn't matter.
        if (!g_QSerial.IsConnected())
            QVERIFY(g_QSerial.Open(m_slavePath, 115200));
        // A line left unread by an earlier test would otherwise be taken for this test's output,
        // or make nothingSent() fail.
        drain();
    }

    void cartesianStep_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("z");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("line");
        // Step and height are decided separately. Steps 1 and 3 take the up template and the other
        // values here take the down template; a z above 0 becomes the pen-up height of 7.5, while
        // 0 and below pass through. So step 1 with z 0 gives "U ... Z0.00", and step 2 with z
        // 0.001 gives "D ... Z7.50".
        QTest::newRow("travel lifts to the pen-up height") << 10.f << 20.f << 5.f << 3 << "U X10.00 Y20.00 Z7.50 A0 B0 C0";
        QTest::newRow("pen up") << 10.f << 20.f << 0.f << 1 << "U X10.00 Y20.00 Z0.00 A0 B0 C0";
        QTest::newRow("pen down") << 150.f << -80.f << 0.f << 2 << "D X150.00 Y-80.00 Z0.00";
        QTest::newRow("line") << 270.f << 80.f << 0.f << 4 << "D X270.00 Y80.00 Z0.00";
        QTest::newRow("any other step value") << 1.f << 2.f << 0.f << 99 << "D X1.00 Y2.00 Z0.00";
        QTest::newRow("step 0") << 1.f << 2.f << 0.f << 0 << "D X1.00 Y2.00 Z0.00";
        QTest::newRow("below the paper unchanged") << 1.f << 2.f << -3.f << 2 << "D X1.00 Y2.00 Z-3.00";
        QTest::newRow("barely above the paper") << 1.f << 2.f << 0.001f << 2 << "D X1.00 Y2.00 Z7.50";
    }
    void cartesianStep()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, z);
        QFETCH(int, step);
        QFETCH(QString, line);
        QArm6 arm;
        makeArm(arm);
        QSignalSpy states(&arm, &QArm::stateChanged);
        QVERIFY(arm.Draw(x, y, z, step));
        QCOMPARE(readLine(), line);
        QCOMPARE(arm.m_state, int(ArmDrawing));
        QCOMPARE(states.size(), 1);
        // the next step waits for a reply
        QVERIFY(!arm.Draw(x, y, z, step));
        QVERIFY(nothingSent());
        // The reply takes ArmDrawing back to ArmIdle, which is what lets the same step go out a
        // second time.
        arm.Parse("ok");
        QVERIFY(arm.Draw(x, y, z, step));
        QCOMPARE(readLine(), line);
    }

    void transformApplied()
    {
        QArm6 arm;
        makeArm(arm);
        // drawing x runs along arm y, drawing y along arm -x; moved by (100, 5, 2)
        arm.m_drawMatrix.M.axis[0] = C3Vector(0, 1, 0);
        arm.m_drawMatrix.M.axis[1] = C3Vector(-1, 0, 0);
        arm.m_drawMatrix.X = C3Vector(100, 5, 0);
        // The translation above has z 0, so the 2 in the expected lines comes from this call.
        arm.SetPenHeight(2);
        // Traced: x = 100 - 20 = 80 and y = 5 + 10 = 15, with z at the pen height of 2.
        QVERIFY(arm.Draw(10, 20, 0, 2));
        QCOMPARE(readLine(), QString("D X80.00 Y15.00 Z2.00"));
        // Stands in for the controller's "ok"; without it the second Draw would be refused.
        arm.SetState(ArmIdle);
        QVERIFY(arm.Draw(0, 0, 0, 2));
        QCOMPARE(readLine(), QString("D X100.00 Y5.00 Z2.00"));
    }

    void refusedUnlessIdle_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("moving") << int(ArmMoving);
        QTest::newRow("awaiting ok") << int(ArmAwaitingOk);
        QTest::newRow("drawing") << int(ArmDrawing);
        QTest::newRow("unknown") << 9;
    }
    void refusedUnlessIdle()
    {
        QFETCH(int, state);
        QArm6 arm;
        makeArm(arm);
        // Draw accepts ArmIdle alone, so even the unknown value 9 is refused, and a refusal must
        // leave the state as it found it.
        arm.SetState(state);
        QVERIFY(!arm.Draw(10, 20, 0, 2));
        QCOMPARE(arm.m_state, state);
        QVERIFY(nothingSent());
    }

    void jointStepSendsSolverAngles_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("z");
        QTest::newRow("on the paper") << 200.f << 30.f << 0.f;
        QTest::newRow("pen up") << 120.f << -80.f << 5.f;
        QTest::newRow("out of reach") << 900.f << 0.f << 0.f;
    }
    void jointStepSendsSolverAngles()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, z);
        QArm6 arm;
        makeArm(arm, JointMode);
        // Both templates are the same, so the line doesn't depend on the step. Joint mode fills
        // all six conversions with floats, unlike Cartesian mode.
        arm.m_upCode = arm.m_downCode = "J %.3f %.3f %.3f %.3f %.3f %.3f";
        QVERIFY(arm.Draw(x, y, z, 2));
        Dof6::Dof6 solver;
        solver.InverseInit(&arm);
        // Repeats the height rule of Draw: the row with z 5 is solved for 7.5. The tool angles are
        // 0 for a pen step.
        const std::vector<double> j = solver.Inverse(x, y, z > 0 ? 7.5f : z, 0, 0, 0);
        // Comparing the printed text means the two solutions have to agree to the three decimals
        // sent.
        QCOMPARE(readLine(), QString::asprintf("J %.3f %.3f %.3f %.3f %.3f %.3f", j[0], j[1], j[2], j[3], j[4], j[5]));
        QCOMPARE(arm.m_state, int(ArmDrawing));
    }

    // Refused templates and empty ones send nothing; the step still waits for a reply, so
    // the run halts instead of skipping strokes.
    void nothingSentButStepWaits_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("logged");
        // The arguments behind a template are numbers, while %s and %p expect a pointer and %n
        // writes through one. Such a template must be refused before it is formatted.
        QTest::newRow("string conversion") << int(CartesianMode) << "G01 X%s" << true;
        QTest::newRow("count conversion") << int(CartesianMode) << "G01 X%f%n" << true;
        QTest::newRow("pointer") << int(JointMode) << "G01 %p" << true;
        // The fourth argument in Cartesian mode is an integer, so %f there would misread it. The
        // next row is the reverse case: joint mode passes floats throughout, so %d doesn't fit.
        QTest::newRow("fourth float in cartesian mode") << int(CartesianMode) << "X%f Y%f Z%f A%f" << true;
        QTest::newRow("integer in joint mode") << int(JointMode) << "X%f Y%f Z%f A%d" << true;
        // An empty template is no error: nothing is sent and nothing is logged.
        QTest::newRow("empty template") << int(CartesianMode) << "" << false;
    }
    void nothingSentButStepWaits()
    {
        QFETCH(int, mode);
        QFETCH(QString, pattern);
        QFETCH(bool, logged);
        QArm6 arm;
        makeArm(arm, mode);
        arm.m_downCode = pattern;
        LogTail log;
        // True means that the step was taken on, not that a line went out. A caller that needs to
        // know why nothing was sent has to look further, as nonFiniteTargetNotSent does with
        // m_drawRefusal.
        QVERIFY(arm.Draw(150, 0, 0, 2));
        QCOMPARE(arm.m_state, int(ArmDrawing));
        QVERIFY(nothingSent());
        QCOMPARE(log.contains("pen template refused"), logged);
        if (logged)
            QVERIFY(log.contains(pattern));
    }

    void nonFiniteTargetNotSent_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<float>("x");
        QTest::newRow("nan, cartesian") << int(CartesianMode) << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("inf, cartesian") << int(CartesianMode) << std::numeric_limits<float>::infinity();
        QTest::newRow("nan, joint") << int(JointMode) << std::numeric_limits<float>::quiet_NaN();
    }
    void nonFiniteTargetNotSent()
    {
        QFETCH(int, mode);
        QFETCH(float, x);
        QArm6 arm;
        makeArm(arm, mode);
        QVERIFY(arm.Draw(x, 0, 0, 2));
        QVERIFY(nothingSent());
        // The refusal text is how a caller can tell this step from one that was sent, since Draw
        // returns true for both.
        QVERIFY(!arm.m_drawRefusal.isEmpty());
        // A finite step afterwards goes out and clears the refusal.
        arm.SetState(ArmIdle);
        QVERIFY(arm.Draw(150, 0, 0, 2));
        QVERIFY(arm.m_drawRefusal.isEmpty());
    }

    void failedWriteStillWaits()
    {
        // With the port closed the write can't succeed, yet the step still counts as begun and
        // waits for a reply.
        g_QSerial.Close();
        QArm6 arm;
        makeArm(arm);
        QVERIFY(arm.Draw(150, 0, 0, 2));
        QCOMPARE(arm.m_state, int(ArmDrawing));
    }

    void baseArmDrawsNothing()
    {
        QArm arm;
        QVERIFY(!arm.Draw(150, 0, 0, 2));
        QCOMPARE(arm.m_state, int(ArmIdle));
        QVERIFY(nothingSent());
    }

    void shippedTemplatesInBothModes()
    {
        QArm6 arm;
        arm.m_config = "Pelkorn";
        // The shipped files are copied to where Initial() reads them, so a change to their
        // templates or pen-up height shows up in this test.
        for (const char* name : {"Base.xml", "Cartesian.xml"})
            QVERIFY(writeFile(resFile(QString("Pelkorn/") + name),
                              readFile(QString(DRAVIK_SOURCE_DIR) + "/runtime/res/Pelkorn/" + name)));
        QVERIFY(arm.Initial());
        arm.SetRunMode(CartesianMode);
        QVERIFY(arm.Draw(150, -20.5f, 0, StepLine));
        QCOMPARE(readLine(), QString("G90 G01 X150.00 Y-20.50 Z0.00 F2000"));
        arm.SetState(ArmIdle);
        // The z of 5 turns into 10, the pen-up height of the shipped file, and the up template
        // carries no feed rate.
        QVERIFY(arm.Draw(150, -20.5f, 5, StepTravel));
        QCOMPARE(readLine(), QString("G90 G00 X150.00 Y-20.50 Z10.00"));

        arm.SetState(ArmIdle);
        arm.SetRunMode(JointMode);
        QVERIFY(arm.Draw(150, -20.5f, 5, StepTravel));
        Dof6::Dof6 solver;
        solver.InverseInit(&arm);
        const std::vector<double> j = solver.Inverse(150, -20.5f, 10, 0, 0, 0);
        // The shipped up template has three conversions, so in joint mode the line carries the
        // first three joint values. They are solved for z 10, the pen-up height, and not for the 5
        // passed in.
        QCOMPARE(readLine(), QString::asprintf("G90 G00 X%.2f Y%.2f Z%.2f", j[0], j[1], j[2]));
    }

    void loadDrawingConfig()
    {
        QArm6 arm;
        // The values differ from one another, so a swapped entry would show. The drawing element
        // is found behind another child, and the blanks around 12.5 don't matter.
        setDrawing(arm, R"(<panel><group/><drawing a11="0.5" a12="1" a13="2" a14="3" a21="4" a22="5" a23="6"
            a24="7" a31="8" a32="9" a33="10" a34="11"><up-code>UP %f</up-code><down-code>DOWN %f</down-code>
            <pen-up> 12.5 </pen-up><before-up>B</before-up><after-down>A</after-down></drawing></panel>)");
        arm.LoadDrawingConfig();
        const C4X4Matrix& m = arm.m_drawMatrix;
        // The first index of a name picks the axis and the second the component: a11, a12 and a13
        // say where drawing x points in arm coordinates. The fourth entry, such as a14, goes to
        // the translation.
        QCOMPARE(m.M.axis[0](0), 0.5f);
        QCOMPARE(m.M.axis[0](1), 1.f);
        QCOMPARE(m.M.axis[0](2), 2.f);
        QCOMPARE(m.X(0), 3.f);
        QCOMPARE(m.M.axis[1](0), 4.f);
        QCOMPARE(m.M.axis[1](2), 6.f);
        QCOMPARE(m.X(1), 7.f);
        QCOMPARE(m.M.axis[2](1), 9.f);
        QCOMPARE(m.X(2), 11.f);
        QCOMPARE(arm.m_upCode, QString("UP %f"));
        QCOMPARE(arm.m_downCode, QString("DOWN %f"));
        QCOMPARE(arm.m_penUpHeight, 12.5f);
        QCOMPARE(arm.m_beforeUp, QString("B"));
        QCOMPARE(arm.m_afterDown, QString("A"));
    }

    void onlyTranslationGivesZeroRotation()
    {
        QArm6 arm;
        // A missing attribute reads as 0 and not as the identity's entry, so all three axes vanish
        // and each point lands on (100, 0, 0). A file that means to shift the drawing must also
        // give a11, a22 and a33 as 1.
        setDrawing(arm, R"(<panel><drawing a14="100"/></panel>)");
        arm.LoadDrawingConfig();
        for (const C3Vector& p : {C3Vector(0, 0, 0), C3Vector(150, -80, 5), C3Vector(-3, 7, -1)}) {
            const C3Vector q = arm.m_drawMatrix * p;
            QCOMPARE(q(0), 100.f);
            QCOMPARE(q(1), 0.f);
            QCOMPARE(q(2), 0.f);
        }
    }

    void missingPartsKeepWhatWasThere_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("identity");
        QTest::addColumn<bool>("logged");
        // A file that is missing or can't be parsed is logged; a readable one without a drawing
        // element is passed over in silence.
        QTest::newRow("no file") << QByteArray() << true << true;
        QTest::newRow("not XML") << QByteArray("<panel><drawing a11=") << true << true;
        QTest::newRow("no drawing element") << QByteArray("<panel><group/></panel>") << true << false;
        // A drawing element counts as a direct child of the root alone. Had this one been read, x
        // would be scaled by 3 and the other axes would be zero.
        QTest::newRow("nested drawing is not the one") << QByteArray("<panel><x><drawing a11=\"3\"/></x></panel>")
                                                       << true << false;
        QTest::newRow("element without children") << QByteArray("<panel><drawing a11=\"1\" a22=\"1\" a33=\"1\"/></panel>")
                                                  << true << false;
        // "one" reads as 0, so x is flattened while y and z keep their 1: (2, 3, 4) becomes (0, 3,
        // 4).
        QTest::newRow("non-numeric entries read 0")
            << QByteArray("<panel><drawing a11=\"one\" a22=\"1\" a33=\"1\" a14=\"\"/></panel>") << false << false;
    }
    void missingPartsKeepWhatWasThere()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, identity);
        QFETCH(bool, logged);
        QArm6 arm;
        arm.m_config = "PenTest";
        // The previous row's file has to go, or the "no file" row would load it.
        QDir(resFile("PenTest")).removeRecursively();
        if (!xml.isEmpty())
            QVERIFY(writeFile(resFile("PenTest/Cartesian.xml"), xml));
        // Values that no row's file contains, so they show whether loading touched a setting that
        // the file leaves out.
        arm.m_upCode = "keep up";
        arm.m_downCode = "keep down";
        arm.m_penUpHeight = 3;
        LogTail log;
        arm.LoadDrawingConfig();
        QCOMPARE(arm.m_upCode, QString("keep up"));
        QCOMPARE(arm.m_downCode, QString("keep down"));
        QCOMPARE(arm.m_penUpHeight, 3.f);
        const C3Vector p = arm.m_drawMatrix * C3Vector(2, 3, 4);
        QCOMPARE(p(0), identity ? 2.f : 0.f);
        QCOMPARE(p(1), 3.f);
        QCOMPARE(p(2), 4.f);
        QCOMPARE(!log.texts().isEmpty(), logged);
    }

private:
    // One line from the far side of the line, without its "\n"; empty after 2 s.
    QString readLine()
    {
        QByteArray line;
        char c;
        // Reads one byte at a time, so a following line stays in the terminal for the next call.
        // The 2 s limit applies to each byte, not to the whole line.
        while (waitReadable(2000) && ::read(m_master, &c, 1) == 1) {
            if (c == '\n')
                return QString::fromUtf8(line);
            line += c;
        }
        // On a timeout the part that did arrive comes back inside a marker, so a failed comparison
        // shows it and can't match an expected line by chance.
        return QString("<no line: %1>").arg(QString::fromUtf8(line));
    }
    // Waits 100 ms for a late write before it concludes that the line is quiet. It reads nothing,
    // so bytes that did arrive stay there until the next drain().
    bool nothingSent() { return !waitReadable(100); }
    bool waitReadable(int ms)
    {
        pollfd p{m_master, POLLIN, 0};
        // A timeout (0), an error (-1) and a hang-up without data all give false, which ends the
        // loops in readLine() and drain().
        return ::poll(&p, 1, ms) == 1 && (p.revents & POLLIN);
    }
    void drain()
    {
        char buf[256];
        // A timeout of 0 takes what has already arrived and doesn't wait for more.
        while (waitReadable(0) && ::read(m_master, buf, sizeof buf) > 0) {
        }
    }

    // -1 marks a descriptor not yet opened; if openpty fails, the close calls in cleanupTestCase()
    // fail without touching another file.
    int m_master = -1;
    int m_slave = -1;
    // Kept so that init() can open the same terminal again.
    QString m_slavePath;
};

QTEST_GUILESS_MAIN(PenStepTest)
#include "tst_penstep.moc"
