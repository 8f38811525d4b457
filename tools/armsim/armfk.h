#pragma once

#include "qarm.h"

#include <QList>

#include <array>

// Forward kinematics of a modified Denavit-Hartenberg link table in the controller's joint
// convention, the one Dof6::Inverse outputs:
// - table joint angle i = joint i + the row's theta, except joint 6, which the controller
//   counts against the table's z6 axis (table angle = theta - joint 6);
// - so joint 2 reads 0 upright when its row's theta is -90, joint 5 reads 0 with the tool
//   square to the forearm when its row's theta is 90;
// - the reported orientation is the last frame turned half a turn about its x axis, so
//   that rotations 0, 0, 0 point the tool (the last frame's z) straight down.
// Rows are chained in order, Rx(alpha) Tx(a) Rz(angle) Tz(d); a table of other than six
// rows chains what it has.
using ArmJoints = std::array<double, 6>; // degrees
using ArmPose = std::array<double, 6>;   // x, y, z (table unit), A, B, C (degrees)

// A, B, C are the rotations about x, y and z of R = Rz(C) Ry(B) Rx(A).
ArmPose ArmForward(const QList<LinkParam>& links, const ArmJoints& joints);
