// Inverse kinematics: edge cases, the debug traces and the result line.
#include "config.h"
#include "dof6.h"
#include "qarm6.h"
#include "testsupport.h"
#include "tst_kinematics_fk.h"

#include <QDir>
#include <QtTest>

using namespace kintest;
using testsupport::LogTail;

namespace {

// The tests hand a goal position and three angles to the solver, then feed the six joint angles it
// returns to forward() and compare poses, or check the markers and log lines. An unsolved joint is
// marked with 1000, but joints 2 and 5 carry offsets of +90 and -90, so theirs read 1090 and 910.
// The arm is static because the solver is given its address; its link table is set anew on each
// call. Traces depend on the global debug flag, which init() and cleanup() switch off around each
// test.
QArm6* pelkorn()
{
    static QArm6 arm;
    arm.m_links = pelkornLinks();
    return &arm;
}

// Turns a pose from forward() back into joint angles. The goal is the position plus the last three
// values of abcOf(), and each call uses a new solver, so no result carries over.
std::vector<double> solve(const Pose& pose)
{
    Dof6::Dof6 solver;
    solver.InverseInit(pelkorn());
    const Six abc = abcOf(pose.R);
    return solver.Inverse(pose.p[0], pose.p[1], pose.p[2], abc[3], abc[4], abc[5]);
}

// at() throws if the solver returned fewer than six values, where plain indexing would read past
// the end.
Six six(const std::vector<double>& v)
{
    return {v.at(0), v.at(1), v.at(2), v.at(3), v.at(4), v.at(5)};
}

// The largest gap along one axis, not the distance: gaps of 3, 4 and 0 give 4, not 5.
double positionGap(const Pose& a, const Pose& b)
{
    return std::max({std::fabs(a.p[0] - b.p[0]), std::fabs(a.p[1] - b.p[1]), std::fabs(a.p[2] - b.p[2])});
}

} // namespace

class KinematicsTest : public QObject
{
    Q_OBJECT
private slots:
    // The logger opens its file once, so the data folder must exist before the first line.
    void initTestCase() { QDir().mkpath(testsupport::appDir() + "/data"); }
    void init() { g_Config.m_debug = false; }
    // A failed check leaves the test early, so the flag is reset here rather than at the end of
    // the tests that set it.
    void cleanup() { g_Config.m_debug = false; }

    void zeroRotationsPutWristAboveGoal_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("z");
        QTest::newRow("ahead") << 200.0 << 0.0 << 0.0;
        QTest::newRow("left, raised") << 150.0 << 90.0 << 40.0;
        QTest::newRow("right, low") << 180.0 << -120.0 << -20.0;
        // Needs the two-argument arctangent: atan2(190, -60) is about 107.5 degrees, while the
        // plain arctangent of y/x would give about -72.5.
        QTest::newRow("second quadrant") << -60.0 << 190.0 << 10.0;
    }
    void zeroRotationsPutWristAboveGoal()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, z);
        Dof6::Dof6 solver;
        solver.InverseInit(pelkorn());
        const std::vector<double> j = solver.Inverse(x, y, z, 0, 0, 0);
        QVERIFY(!anyInvalid(j));
        QVERIFY(angleGap(j[0], deg(std::atan2(y, x))) < 1e-9);
        const Pose pose = forward(pelkornLinks(), six(j));
        const double d6 = pelkornLinks()[5].d;
        QVERIFY(std::fabs(pose.wrist[0] - x) < 1e-3);
        QVERIFY(std::fabs(pose.wrist[1] - y) < 1e-3);
        // With all rotations zero the wrist stands over the goal: x and y are the goal's own and z
        // is higher by d of the last link.
        QVERIFY(std::fabs(pose.wrist[2] - (z + d6)) < 1e-3);
        QVERIFY(rotationGap(pose.R, Mat3()) < 1e-5);
    }

    // Joint 5 at its straight position: the wrist's turns about the forearm collapse into
    // joint 6, joint 4 reads 0.
    void straightWristTurnsJointSix()
    {
        const Six j = {25, 30, 20, 35, -90, 15};
        const Pose pose = forward(pelkornLinks(), j);
        const std::vector<double> back = solve(pose);
        QVERIFY(angleGap(back[0], 25) < 1e-3);
        QVERIFY(angleGap(back[1], 30) < 1e-3);
        QVERIFY(angleGap(back[2], 20) < 1e-3);
        // Comparing with 0.0 allows no rounding error, so joint 4 has to be exactly zero.
        QCOMPARE(back[3], 0.0);
        QCOMPARE(back[4], -90.0);
        // joint 4 counts against the solver's z-turn, so the sum is j6 - j4
        QVERIFY2(angleGap(back[5], 15 - 35) < 1e-3, qPrintable(QString::number(back[5])));
        // The angles differ from the ones put in, with joint 4 at 0 instead of 35 and joint 6 at
        // -20 instead of 15, so only the resulting position shows that they fit the goal.
        QVERIFY(positionGap(forward(pelkornLinks(), six(back)), pose) < 1e-3);
    }

    // Folded back by half a turn, joint 5 would need 180 degrees: it is reported invalid
    // (not 0), joint 4 reads 0 and joint 6 still completes the pose.
    void foldedWristMarksJointFive()
    {
        const Six j = {-10, 20, 40, 0, 90, 50};
        const Pose pose = forward(pelkornLinks(), j);
        const std::vector<double> back = solve(pose);
        QVERIFY(angleGap(back[0], -10) < 1e-3);
        QCOMPARE(back[3], 0.0);
        // 1000 - 90 = 910: the marker goes through the same offset as a real angle.
        QCOMPARE(back[4], 910.0);
        Six flipped = six(back);
        // The missing half turn is 180 - 90 = 90 in returned angles. With it put in for the
        // marker, the rotation must match, which proves joints 4 and 6 right.
        flipped[4] = 90;
        const Pose again = forward(pelkornLinks(), flipped);
        QVERIFY(rotationGap(again.R, pose.R) < 1e-5);
    }

    void unsolvableGivesMarkers_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("joint1");
        QTest::newRow("beyond reach") << 6 << 1000.0 << 0.0 << 0.0;
        // Joint 1 needs only the direction of the goal, so it is reported even when the rest
        // fails: (0, 600) gives 90 and (200, -200) gives -45.
        QTest::newRow("beyond reach, left") << 6 << 0.0 << 600.0 << 90.0;
        QTest::newRow("five-row table") << 5 << 200.0 << 0.0 << 0.0;
        QTest::newRow("seven-row table") << 7 << 200.0 << -200.0 << -45.0;
        QTest::newRow("no table") << 0 << 200.0 << 200.0 << 45.0;
    }
    void unsolvableGivesMarkers()
    {
        QFETCH(int, rows);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, joint1);
        QArm6 arm;
        arm.m_links = pelkornLinks();
        // At most one of the two loops runs: the first cuts the six-row table down, the second
        // pads it. Either way the solver must refuse a table that does not have six rows.
        while (arm.m_links.size() > rows)
            arm.m_links.removeLast();
        while (arm.m_links.size() < rows)
            arm.m_links.append(LinkParam{0, 10, 10, 0});
        Dof6::Dof6 solver;
        solver.InverseInit(&arm);
        const std::vector<double> j = solver.Inverse(x, y, 0, 0, 0, 0);
        QCOMPARE(j.size(), size_t(6));
        QVERIFY(std::fabs(j[0] - joint1) < 1e-9);
        // 1000 + 90 = 1090, the marker with the offset of joint 2.
        QCOMPARE(j[1], 1090.0);
        QCOMPARE(j[2], 1000.0);
        QCOMPARE(j[3], 1000.0);
        QCOMPARE(j[4], 910.0);
        QCOMPARE(j[5], 1000.0);
    }

    void nullArmLeavesSolverEmpty()
    {
        Dof6::Dof6 solver;
        // A null arm is accepted and leaves the solver without links, so solving gives markers
        // like the "no table" row.
        solver.InverseInit(nullptr);
        QCOMPARE(solver.Inverse(200, 0, 0, 0, 0, 0)[1], 1090.0);
    }

    void outOfWorkspaceTraces()
    {
        g_Config.m_debug = true;
        LogTail log;
        Dof6::Dof6 solver;
        solver.InverseInit(pelkorn());
        // The goal lies straight above the base at x = y = 0, where atan2(0, 0) gives 0; that is
        // why the trace shows THETA1 as 0.
        solver.Inverse(0, 0, 900, 0, 0, 0);
        const QString raw = QString::fromUtf8(log.raw());
        // The texts match the log to the letter, spelling and double spaces included. The closing
        // newline keeps THETA3 from matching the THETA33 line.
        const QStringList expected = {
            "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR THETA3\n",
            "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR  THETA33\n",
            "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR THETA2\n",
            "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR  THETA22\n",
            "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR THETA2i\n",
            "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR  THETA22i\n",
            "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR THETA3i\n",
            "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR  THETA33i\n",
            "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR THETA2j\n",
            "GOAL OUT OF WORKSPACE, THERE ISNO VAILD VALUS FOR  THETA22j\n",
            "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR THETA2k\n",
            "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR  THETA22k\n",
            "THETA 1,2,3 SOLUTIONS \n",
            "->SET 2\nTHETA1 = 0.000000, THETA2i = 1000.000000, THETA33 = 1000.000000 \n\n",
            "0.0000,1000.0000,1000.0000,1000.0000,1000.0000,1000.0000\n",
        };
        int at = 0;
        for (const QString& line : expected) {
            const int found = raw.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable("missing or out of order: " + line));
            // Searching on from the end of each match makes the order count and keeps one logged
            // line from serving two entries.
            at = found + line.size();
        }
        QVERIFY(!raw.contains("xtip="));
        QVERIFY(!raw.contains("OUT OF JOINT ANGLE LIMIT"));
    }

    // A reachable goal with debugging on: the branch traces in the order of the solve,
    // then the result line, which shows joints 2 and 5 without their offsets.
    void reachableTraceAndResultLine()
    {
        g_Config.m_debug = true;
        LogTail log;
        Dof6::Dof6 solver;
        solver.InverseInit(pelkorn());
        const std::vector<double> j = solver.Inverse(200, 30, 20, 10, -15, 5);
        QVERIFY(!anyInvalid(j));
        const QString raw = QString::fromUtf8(log.raw());
        const QStringList order = {"OUT OF JOINT ANGLE LIMIT 7\n", "THETA 1,2,3 SOLUTIONS", "->SET 1\nTHETA1 = ",
                                   "->SET 2\nTHETA1 = ", "->SET 3\nTHETA11 = ", "->SET 4\nTHETA11 = ",
                                   "OUT OF JOINT ANGLE LIMIT 17\n", "->THETA 4,5,6 SOLUTIONS\nTHETA4 = "};
        // Checked apart from the list because the first xtip= line has to come before the first
        // limit message.
        QVERIFY(raw.indexOf("xtip=") >= 0 && raw.indexOf("xtip=") < raw.indexOf("OUT OF JOINT ANGLE LIMIT 7\n"));
        int at = 0;
        for (const QString& line : order) {
            const int found = raw.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable("missing or out of order: " + line));
            at = found;
        }
        // Takes the offsets off again: 90 is subtracted from joint 2 and added to joint 5, so the
        // log shows the solver's own angles.
        const QString result = QString::asprintf("%0.4f,%0.4f,%0.4f,%0.4f,%0.4f,%0.4f\n", j[0], j[1] - 90, j[2],
                                                 j[3], j[4] + 90, j[5]);
        // The result line has to be the last thing logged, after all traces.
        QVERIFY2(raw.endsWith(result), qPrintable(raw.right(80)));
    }

    void debugOffWritesResultLineOnly()
    {
        LogTail log;
        Dof6::Dof6 solver;
        solver.InverseInit(pelkorn());
        const std::vector<double> j = solver.Inverse(180, -40, 0, 0, 0, 0);
        const QStringList lines = log.texts();
        // init() has switched debugging off, so exactly one line may appear; texts() gives it
        // without the newline the raw log has.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0], QString::asprintf("%0.4f,%0.4f,%0.4f,%0.4f,%0.4f,%0.4f", j[0], j[1] - 90, j[2], j[3],
                                             j[4] + 90, j[5]));
    }
};

QTEST_GUILESS_MAIN(KinematicsTest)
#include "tst_kinematics.moc"
