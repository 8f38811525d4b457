#pragma once

#include "qarm.h"

#include <QList>

#include <array>

// The simulator's kinematics, in the controller's joint convention (the one the program's
// solver outputs): joint values 1..6 in degrees, pose x, y, z in the link table's length
// unit and rotations A, B, C in degrees.
class SimKinematics
{
public:
    using Values = std::array<double, 6>;
    static constexpr double kInvalidMarker = 1000;

    explicit SimKinematics(const QList<LinkParam>& links);

    Values forward(const Values& joints) const;
    // False when the solver finds no valid value for some joint.
    bool inverse(const Values& pose, Values* joints) const;

private:
    QList<LinkParam> m_links;
};
