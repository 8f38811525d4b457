/*
 * Computes where the tool is from six joint angles. ArmForward() turns each table row into a
 * transform with linkFrame(), multiplies them up from the base with Frame's operator, and reads
 * position and angles from the product.
 */
#include "armfk.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double d) { return d * kPi / 180.0; }
double deg(double r) { return r * 180.0 / kPi; }

// Rigid transform: rotation r (row-major) and translation t.
struct Frame
{
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double t[3] = {0, 0, 0};

    // Applies o in the axes of this frame, so the order of the factors matters: the new link
    // stands on the right.
    Frame operator*(const Frame& o) const
    {
        Frame f;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                f.r[i][j] = r[i][0] * o.r[0][j] + r[i][1] * o.r[1][j] + r[i][2] * o.r[2][j];
            f.t[i] = r[i][0] * o.t[0] + r[i][1] * o.t[1] + r[i][2] * o.t[2] + t[i];
        }
        return f;
    }
};

// Rx(alpha) Tx(a) Rz(theta) Tz(d), angles in radians.
Frame linkFrame(double alpha, double a, double theta, double d)
{
    const double ca = std::cos(alpha), sa = std::sin(alpha);
    const double ct = std::cos(theta), st = std::sin(theta);
    Frame f;
    f.r[0][0] = ct;      f.r[0][1] = -st;     f.r[0][2] = 0;
    f.r[1][0] = st * ca; f.r[1][1] = ct * ca; f.r[1][2] = -sa;
    f.r[2][0] = st * sa; f.r[2][1] = ct * sa; f.r[2][2] = ca;
    f.t[0] = a;
    f.t[1] = -sa * d;
    f.t[2] = ca * d;
    return f;
}

} // namespace

ArmPose ArmForward(const QList<LinkParam>& links, const ArmJoints& joints)
{
    Frame f;
    // Stops after six rows, as there are only six joint values. An empty table leaves the
    // identity.
    for (int i = 0; i < links.size() && i < 6; ++i) {
        const LinkParam& l = links.at(i);
        const double joint = i == 5 ? -joints[i] : joints[i];
        f = f * linkFrame(rad(l.alpha), l.a, rad(joint + l.theta), l.d);
    }
    // Half a turn about the last frame's x: y and z change sign.
    for (int i = 0; i < 3; ++i) {
        f.r[i][1] = -f.r[i][1];
        f.r[i][2] = -f.r[i][2];
    }
    // hypot() is never negative, so B stays between -90 and 90 degrees.
    const double B = std::atan2(-f.r[2][0], std::hypot(f.r[0][0], f.r[1][0]));
    const double C = std::atan2(f.r[1][0], f.r[0][0]);
    const double A = std::atan2(f.r[2][1], f.r[2][2]);
    return {f.t[0], f.t[1], f.t[2], deg(A), deg(B), deg(C)};
}
