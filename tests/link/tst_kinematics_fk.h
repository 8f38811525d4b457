#pragma once

// A forward kinematics of the arm written apart from the solver and from armfk: it builds
// the arm in its vertical plane (shoulder, elbow, wrist centre) and puts the spherical
// wrist on top as z-y-z turns, reading only the lengths the solver reads.

#include "qarm.h"

#include <QList>

#include <array>
#include <cmath>

namespace kintest {

using Six = std::array<double, 6>;

constexpr double kPi = 3.14159265358979323846;
inline double rad(double d) { return d * kPi / 180.0; }
inline double deg(double r) { return r * 180.0 / kPi; }

struct Mat3
{
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Mat3 operator*(const Mat3& o) const
    {
        Mat3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        return r;
    }
};

inline Mat3 rotZ(double a)
{
    Mat3 r;
    r.m[0][0] = std::cos(a); r.m[0][1] = -std::sin(a);
    r.m[1][0] = std::sin(a); r.m[1][1] = std::cos(a);
    return r;
}

inline Mat3 rotY(double a)
{
    Mat3 r;
    r.m[0][0] = std::cos(a);  r.m[0][2] = std::sin(a);
    r.m[2][0] = -std::sin(a); r.m[2][2] = std::cos(a);
    return r;
}

inline Mat3 rotX(double a)
{
    Mat3 r;
    r.m[1][1] = std::cos(a); r.m[1][2] = -std::sin(a);
    r.m[2][1] = std::sin(a); r.m[2][2] = std::cos(a);
    return r;
}

// R = Rz(C) Ry(B) Rx(A), degrees.
inline Mat3 rotationOf(double A, double B, double C)
{
    return rotZ(rad(C)) * rotY(rad(B)) * rotX(rad(A));
}

// The Pelkorn table of runtime/res/Pelkorn/Base.xml.
inline QList<LinkParam> pelkornLinks()
{
    return {{0, 0, 100, 0}, {-90, 20, 0, -90}, {0, 150, 0, 0}, {-90, 20, 160, 0}, {90, 0, 0, 90}, {-90, 0, 100, 0}};
}

struct Pose
{
    double p[3];
    Mat3 R;
    double wrist[3]; // wrist centre
};

// Joint values in the controller's convention (joint 2 +90, joint 5 -90 offsets included).
inline Pose forward(const QList<LinkParam>& links, const Six& j)
{
    const double d1 = links[0].d, a2 = links[1].a, a3 = links[2].a, a4 = links[3].a, d4 = links[3].d,
                 d6 = links[5].d;
    const double t1 = rad(j[0]);
    const double c1 = std::cos(t1), s1 = std::sin(t1);
    // Shoulder angle below horizontal is j2 - 90; the forearm frame turns by j3 further.
    const double t2 = rad(j[1] - 90);
    const double t23 = t2 + rad(j[2]);
    const double radial[3] = {c1, s1, 0};
    const double up[3] = {0, 0, 1};
    const double x3[3] = {c1 * std::cos(t23), s1 * std::cos(t23), -std::sin(t23)};
    const double y3[3] = {-s1, c1, 0};
    const double z3[3] = {c1 * std::sin(t23), s1 * std::sin(t23), std::cos(t23)};

    Pose pose;
    for (int i = 0; i < 3; ++i) {
        const double shoulder = a2 * radial[i] + d1 * up[i];
        const double elbow = shoulder + a3 * (std::cos(t2) * radial[i] - std::sin(t2) * up[i]);
        pose.wrist[i] = elbow + a4 * x3[i] - d4 * z3[i];
    }
    Mat3 frame3;
    for (int i = 0; i < 3; ++i) {
        frame3.m[i][0] = x3[i];
        frame3.m[i][1] = y3[i];
        frame3.m[i][2] = z3[i];
    }
    pose.R = frame3 * rotZ(-rad(j[3])) * rotY(rad(j[4] + 90)) * rotZ(rad(j[5]));
    for (int i = 0; i < 3; ++i)
        pose.p[i] = pose.wrist[i] - d6 * pose.R.m[i][2];
    return pose;
}

inline Six abcOf(const Mat3& R)
{
    const double B = std::atan2(-R.m[2][0], std::hypot(R.m[0][0], R.m[1][0]));
    return {0, 0, 0, deg(std::atan2(R.m[2][1], R.m[2][2])), deg(B), deg(std::atan2(R.m[1][0], R.m[0][0]))};
}

// Largest difference of two angles in degrees, taken round the circle.
inline double angleGap(double a, double b)
{
    return std::fabs(std::remainder(a - b, 360.0));
}

inline double rotationGap(const Mat3& a, const Mat3& b)
{
    double worst = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            worst = std::max(worst, std::fabs(a.m[i][j] - b.m[i][j]));
    return worst;
}

inline bool anyInvalid(const std::vector<double>& joints)
{
    for (double v : joints)
        if (std::fabs(v) >= 900)
            return true;
    return false;
}

} // namespace kintest
