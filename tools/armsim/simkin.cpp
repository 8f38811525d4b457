#include "simkin.h"

#include <cmath>

// Forward kinematics of a modified Denavit-Hartenberg table and a damped least-squares
// inverse on top of it, so that reported poses and solved joints always agree.
namespace {

using Mat = std::array<double, 12>; // 3x4, row-major

constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180.0; }
double deg(double r) { return r * 180.0 / kPi; }

Mat identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}; }

Mat mul(const Mat& a, const Mat& b)
{
    Mat r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            double s = j == 3 ? a[i * 4 + 3] : 0.0;
            for (int k = 0; k < 3; ++k)
                s += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = s;
        }
    }
    return r;
}

// Modified DH: Rx(alpha) Tx(a) Rz(theta) Tz(d).
Mat link(double alpha, double a, double theta, double d)
{
    const double ca = std::cos(alpha), sa = std::sin(alpha), ct = std::cos(theta), st = std::sin(theta);
    return {ct, -st, 0, a, st * ca, ct * ca, -sa, -sa * d, st * sa, ct * sa, ca, ca * d};
}

// Controller joint values to the table's joint angles: joint 2 carries +90 and joint 5
// -90, joints 3 and 4 count the other way round.
std::array<double, 6> tableAngles(const SimKinematics::Values& q)
{
    return {rad(q[0]), rad(q[1] - 90), rad(-q[2]), rad(-q[3]), rad(q[4] + 90), rad(q[5])};
}

SimKinematics::Values poseOf(const Mat& m)
{
    // R = Rz(C) Ry(B) Rx(A)
    const double b = std::atan2(-m[8], std::hypot(m[0], m[4]));
    const double a = std::atan2(m[9], m[10]);
    const double c = std::atan2(m[4], m[0]);
    return {m[3], m[7], m[11], deg(a), deg(b), deg(c)};
}

Mat frameOf(const SimKinematics::Values& p)
{
    const double ca = std::cos(rad(p[3])), sa = std::sin(rad(p[3]));
    const double cb = std::cos(rad(p[4])), sb = std::sin(rad(p[4]));
    const double cc = std::cos(rad(p[5])), sc = std::sin(rad(p[5]));
    return {cc * cb, cc * sb * sa - sc * ca, cc * sb * ca + sc * sa, p[0],
            sc * cb, sc * sb * sa + cc * ca, sc * sb * ca - cc * sa, p[1],
            -sb,     cb * sa,                cb * ca,                p[2]};
}

} // namespace

SimKinematics::SimKinematics(const QList<LinkParam>& links) : m_links(links) {}

namespace {

Mat forwardFrame(const QList<LinkParam>& links, const SimKinematics::Values& q)
{
    const std::array<double, 6> t = tableAngles(q);
    Mat m = identity();
    for (int i = 0; i < links.size() && i < 6; ++i) {
        const LinkParam& l = links.at(i);
        m = mul(m, link(rad(l.alpha), l.a, rad(l.theta) + t[i], l.d));
    }
    return m;
}

// Position error and rotation error (axis times angle, small-angle form) of frame m to goal g.
std::array<double, 6> error(const Mat& m, const Mat& g)
{
    std::array<double, 6> e{};
    e[0] = g[3] - m[3];
    e[1] = g[7] - m[7];
    e[2] = g[11] - m[11];
    for (int c = 0; c < 3; ++c) {
        // 0.5 * sum of cross(m column, g column), weighted to mm scale
        const double mx = m[c], my = m[4 + c], mz = m[8 + c];
        const double gx = g[c], gy = g[4 + c], gz = g[8 + c];
        e[3] += 0.5 * (my * gz - mz * gy) * 100;
        e[4] += 0.5 * (mz * gx - mx * gz) * 100;
        e[5] += 0.5 * (mx * gy - my * gx) * 100;
    }
    return e;
}

double norm(const std::array<double, 6>& e)
{
    double s = 0;
    for (double v : e)
        s += v * v;
    return std::sqrt(s);
}

// Solves the 6x6 system a x = b by Gaussian elimination with partial pivoting.
bool solve6(std::array<std::array<double, 6>, 6> a, std::array<double, 6> b, std::array<double, 6>* x)
{
    for (int c = 0; c < 6; ++c) {
        int p = c;
        for (int r = c + 1; r < 6; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c]))
                p = r;
        if (std::fabs(a[p][c]) < 1e-12)
            return false;
        std::swap(a[p], a[c]);
        std::swap(b[p], b[c]);
        for (int r = c + 1; r < 6; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < 6; ++k)
                a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    for (int c = 5; c >= 0; --c) {
        double s = b[c];
        for (int k = c + 1; k < 6; ++k)
            s -= a[c][k] * (*x)[k];
        (*x)[c] = s / a[c][c];
    }
    return true;
}

} // namespace

SimKinematics::Values SimKinematics::forward(const Values& joints) const
{
    return poseOf(forwardFrame(m_links, joints));
}

bool SimKinematics::inverse(const Values& pose, Values* joints) const
{
    const Mat goal = frameOf(pose);
    Values q = *joints;
    double lambda = 1.0;
    for (int iter = 0; iter < 200; ++iter) {
        const Mat m = forwardFrame(m_links, q);
        const std::array<double, 6> e = error(m, goal);
        if (norm(e) < 1e-6)
            break;
        std::array<std::array<double, 6>, 6> jac{};
        for (int j = 0; j < 6; ++j) {
            Values dq = q;
            dq[j] += 1e-4;
            const std::array<double, 6> e2 = error(forwardFrame(m_links, dq), goal);
            for (int i = 0; i < 6; ++i)
                jac[i][j] = (e[i] - e2[i]) / 1e-4;
        }
        // (J^T J + lambda I) dx = J^T e
        std::array<std::array<double, 6>, 6> a{};
        std::array<double, 6> b{};
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c) {
                double s = 0;
                for (int k = 0; k < 6; ++k)
                    s += jac[k][r] * jac[k][c];
                a[r][c] = s + (r == c ? lambda : 0.0);
            }
            double s = 0;
            for (int k = 0; k < 6; ++k)
                s += jac[k][r] * e[k];
            b[r] = s;
        }
        std::array<double, 6> dx{};
        if (!solve6(a, b, &dx))
            return false;
        Values next = q;
        for (int j = 0; j < 6; ++j)
            next[j] += dx[j];
        if (norm(error(forwardFrame(m_links, next), goal)) < norm(e)) {
            q = next;
            lambda = std::max(lambda * 0.5, 1e-6);
        } else {
            lambda *= 4;
        }
    }
    const std::array<double, 6> e = error(forwardFrame(m_links, q), goal);
    if (norm(e) > 1e-3)
        return false;
    for (double& v : q) {
        v = std::remainder(v, 360.0);
        if (!std::isfinite(v))
            return false;
    }
    *joints = q;
    return true;
}
