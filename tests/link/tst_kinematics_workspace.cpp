// The solver across the workspace: a round trip through two forward kinematics of the same
// table (one written in this suite, the simulator's armfk), and the shipped Pelkorn
// machine files, where every point of the drawing paper, pen down and pen up, maps through
// the drawing transform to a goal the solver reaches in joint mode.
// Runs without a data folder, so the solver's result lines stay out of any log file.
#include "armfk.h"
#include "dof6.h"
#include "qarm6.h"
#include "testsupport.h"
#include "tst_kinematics_fk.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>

using namespace kintest;
using namespace testsupport;

namespace {

QArm6* pelkorn()
{
    static QArm6 arm;
    arm.m_links = pelkornLinks();
    return &arm;
}

std::vector<double> solve(const Pose& pose)
{
    Dof6::Dof6 solver;
    solver.InverseInit(pelkorn());
    const Six abc = abcOf(pose.R);
    return solver.Inverse(pose.p[0], pose.p[1], pose.p[2], abc[3], abc[4], abc[5]);
}

double positionGap(const Pose& a, const Pose& b)
{
    return std::max({std::fabs(a.p[0] - b.p[0]), std::fabs(a.p[1] - b.p[1]), std::fabs(a.p[2] - b.p[2])});
}

// Silences the logger's debug echo while thousands of result lines go by.
struct QuietEcho
{
    QuietEcho() { previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}); }
    ~QuietEcho() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

} // namespace

class WorkspaceTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QDir(appDir() + "/data").removeRecursively();
        for (const char* name : {"Base.xml", "Cartesian.xml"}) {
            const QString source = QString(DRAVIK_SOURCE_DIR) + "/runtime/res/Pelkorn/" + name;
            QVERIFY2(writeFile(resFile(QString("Pelkorn/") + name), readFile(source)), name);
        }
    }

    // Joints drawn from the branch the solver returns (elbow up, wrist centre in front of
    // the shoulder, joint 5 short of both wrist singularities): the pose of each one must
    // solve back to the same joints, and both forward kinematics must agree on the pose.
    void roundTripAcrossWorkspace()
    {
        QuietEcho quiet;
        QRandomGenerator rng(20261219);
        auto in = [&rng](double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); };
        double worstJoint = 0, worstPosition = 0, worstRotation = 0, worstArmfk = 0;
        for (int n = 0; n < 3000; ++n) {
            const Six j = {in(-170, 170), in(0, 60), in(-60, 60), in(-140, 140), in(-85, 65), in(-175, 175)};
            const Pose pose = forward(pelkornLinks(), j);

            const std::vector<double> back = solve(pose);
            QVERIFY2(!anyInvalid(back), qPrintable(QString("joints %1 %2 %3 %4 %5 %6")
                                                       .arg(j[0]).arg(j[1]).arg(j[2]).arg(j[3]).arg(j[4]).arg(j[5])));
            for (int i = 0; i < 6; ++i)
                worstJoint = std::max(worstJoint, angleGap(back[i], j[i]));
            const Pose again = forward(pelkornLinks(), {back[0], back[1], back[2], back[3], back[4], back[5]});
            worstPosition = std::max(worstPosition, positionGap(again, pose));
            worstRotation = std::max(worstRotation, rotationGap(again.R, pose.R));

            const ArmPose sim = ArmForward(pelkornLinks(), j);
            const Mat3 simR = rotationOf(sim[3], sim[4], sim[5]);
            worstArmfk = std::max({worstArmfk, std::fabs(sim[0] - pose.p[0]), std::fabs(sim[1] - pose.p[1]),
                                   std::fabs(sim[2] - pose.p[2]), 100 * rotationGap(simR, pose.R)});
        }
        // The solver keeps L3 and phi in float precision, hence micrometres, not nanometres.
        QVERIFY2(worstJoint < 1e-3, qPrintable(QString::number(worstJoint)));
        QVERIFY2(worstPosition < 1e-3, qPrintable(QString::number(worstPosition)));
        QVERIFY2(worstRotation < 1e-5, qPrintable(QString::number(worstRotation)));
        QVERIFY2(worstArmfk < 1e-9, qPrintable(QString::number(worstArmfk)));
    }

    void shippedTableIsTheTestedOne()
    {
        QArm6 arm;
        arm.m_config = "Pelkorn";
        QVERIFY(arm.Initial());
        const QList<LinkParam> expected = pelkornLinks();
        QCOMPARE(arm.m_links.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(arm.m_links[i].alpha, expected[i].alpha);
            QCOMPARE(arm.m_links[i].a, expected[i].a);
            QCOMPARE(arm.m_links[i].d, expected[i].d);
            QCOMPARE(arm.m_links[i].theta, expected[i].theta);
        }
        QVERIFY(arm.m_penUpHeight > 0);
        QVERIFY(!arm.m_upCode.isEmpty());
        QVERIFY(!arm.m_downCode.isEmpty());
    }

    void everyPaperPointSolves()
    {
        QArm6 arm;
        arm.m_config = "Pelkorn";
        QVERIFY(arm.Initial());
        QuietEcho quiet;
        Dof6::Dof6 solver;
        solver.InverseInit(&arm);
        int points = 0;
        QStringList failures;
        double worst = 0;
        // Paper: x 120..270, y -80..80, in 2 mm steps including both edges.
        for (const float z : {0.0f, arm.m_penUpHeight}) {
            for (int ix = 0; ix <= 75; ++ix) {
                for (int iy = 0; iy <= 80; ++iy) {
                    const float x = 120 + 2 * ix, y = -80 + 2 * iy;
                    const C3Vector p = arm.m_drawMatrix * C3Vector(x, y, z);
                    const std::vector<double> j = solver.Inverse(p(0), p(1), p(2), 0, 0, 0);
                    ++points;
                    if (anyInvalid(j)) {
                        if (failures.size() < 10)
                            failures << QString("(%1, %2, %3)").arg(x).arg(y).arg(z);
                        continue;
                    }
                    const Pose pose = forward(arm.m_links, {j[0], j[1], j[2], j[3], j[4], j[5]});
                    worst = std::max({worst, std::fabs(pose.p[0] - p(0)), std::fabs(pose.p[1] - p(1)),
                                      std::fabs(pose.p[2] - p(2)), 100 * rotationGap(pose.R, Mat3())});
                }
            }
        }
        QCOMPARE(points, 2 * 76 * 81);
        QVERIFY2(failures.isEmpty(), qPrintable("invalid marker at " + failures.join(", ")));
        QVERIFY2(worst < 1e-3, qPrintable(QString::number(worst)));
    }
};

QTEST_GUILESS_MAIN(WorkspaceTest)
#include "tst_kinematics_workspace.moc"
