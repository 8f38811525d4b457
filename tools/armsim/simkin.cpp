#include "simkin.h"

#include "armfk.h"
#include "dof6.h"

#include <cmath>

SimKinematics::SimKinematics(const QList<LinkParam>& links) : m_links(links) {}

SimKinematics::Values SimKinematics::forward(const Values& joints) const
{
    return ArmForward(m_links, joints);
}

bool SimKinematics::inverse(const Values& pose, Values* joints) const
{
    // The program's own solver, so that a pose reached in cartesian mode gives the very
    // joints the program would compute for it.
    QArm arm;
    arm.m_links = m_links;
    Dof6::Dof6 solver;
    solver.InverseInit(&arm);
    const std::vector<double> q = solver.Inverse(pose[0], pose[1], pose[2], pose[3], pose[4], pose[5]);
    if (q.size() != 6)
        return false;
    // The solver's marker, after its output offsets of +90 on joint 2 and -90 on joint 5.
    const double marker[6] = {kInvalidMarker, kInvalidMarker + 90, kInvalidMarker, kInvalidMarker,
                              kInvalidMarker - 90, kInvalidMarker};
    for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(q[i]) || std::fabs(q[i] - marker[i]) < 1e-6)
            return false;
        (*joints)[i] = q[i];
    }
    return true;
}
