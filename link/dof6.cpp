/*
 * Computes the six joint angles that bring the arm's tool to a given position and orientation.
 * InverseInit must first supply the link lengths; Inverse then runs solve, logs the raw result and
 * adds the output offsets. solve goes from the goal back to the wrist centre, finds joint 1, the
 * elbow and the shoulder from it, and gets the last three joints from the rotation that remains.
 * The members hold intermediate values of the current solve and one shared text buffer, so an
 * object serves one call at a time.
 */
#include "dof6.h"

#include "config.h"
#include "logger.h"
#include "qarm.h"

#include <cmath>
#include <cstdio>

namespace Dof6 {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double rad(double d) { return d * kPi / 180.0; }
constexpr double deg(double r) { return r * 180.0 / kPi; }

// Limits of the internal elbow angle in radians. The reported angle has the opposite sign, so it
// runs from -230 to 80 degrees.
constexpr double kElbowMin = rad(-80);
constexpr double kElbowMax = rad(230);
constexpr double kWrist4 = rad(150);
constexpr double kWrist5 = rad(160);
// Below this the wrist counts as straight (or, near pi, as folded back).
constexpr double kStraight = 0.0001;

// value reported as out when lo <= v <= hi, else the marker; NaN fails the test too.
double ranged(double v, double lo, double hi, double out)
{
    // The test value and the output are separate because limits are checked in radians, while
    // results are in degrees and sometimes negated.
    return v >= lo && v <= hi ? out : Dof6::kInvalid;
}

double dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

const char kNoTheta3[] = "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR THETA3\n";
const char kNoTheta33[] = "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR  THETA33\n";
const char kNoTheta2[] = "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR THETA2\n";
const char kNoTheta22[] = "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR  THETA22\n";
const char kNoTheta2i[] = "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR THETA2i\n";
const char kNoTheta22i[] = "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR  THETA22i\n";
const char kNoTheta3i[] = "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR THETA3i\n";
const char kNoTheta33i[] = "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR  THETA33i\n";
const char kNoTheta2j[] = "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR THETA2j\n";
const char kNoTheta22j[] = "GOAL OUT OF WORKSPACE, THERE ISNO VAILD VALUS FOR  THETA22j\n";
const char kNoTheta2k[] = "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR THETA2k\n";
const char kNoTheta22k[] = "GOAL OUT OF WORKSPACE, THERE IS NO VAILD VALUS FOR  THETA22k\n";

} // namespace

Dof6::Dof6() = default;

Dof6::~Dof6() = default;

void Dof6::InverseInit(const QArm* arm)
{
    // A rejected table leaves the lengths as they are, so those of an earlier successful call stay
    // in force.
    if (!arm || arm->m_links.size() != 6)
        return;
    const QList<LinkParam>& links = arm->m_links;
    m_d1 = links.at(0).d;
    m_a2 = links.at(1).a;
    m_a3 = links.at(2).a;
    m_a4 = links.at(3).a;
    m_d4 = links.at(3).d;
    m_d6 = links.at(5).d;
    m_a3Sq = m_a3 * m_a3;
    m_a4Sq = m_a4 * m_a4;
    m_d4Sq = m_d4 * m_d4;
    // float overloads on purpose: the table is float data
    m_L3 = std::sqrt(m_a4Sq + m_d4Sq);
    // a4 and d4 meet at a right angle, so elbow and wrist centre are joined by a straight line of
    // length m_L3, turned by m_phi. With a4 = 3 and d4 = 4 the length is 5 and the angle about
    // 53.13 degrees.
    m_phi = std::atan2(m_d4, m_a4);
}

void Dof6::traceLimit(bool debug, double value, int n)
{
    // The number n tells which range test is speaking, 1 to 18; it is not a joint number.
    if (!debug || !(value < 0))
        return;
    std::snprintf(m_buffer, sizeof m_buffer, "OUT OF JOINT ANGLE LIMIT %d\n", n);
    g_Logger.DebugLog("%s", m_buffer);
}

void Dof6::traceText(bool debug, const char* text)
{
    if (debug)
        g_Logger.DebugLog("%s", text);
}

void Dof6::solve(double x, double y, double z, double A, double B, double C)
{
    // With debugging off, only the returned branch is computed and nothing is formatted.
    const bool debug = g_Config.m_debug;

    const double cA = std::cos(rad(A)), sA = std::sin(rad(A));
    const double cB = std::cos(rad(B)), sB = std::sin(rad(B));
    const double cC = std::cos(rad(C)), sC = std::sin(rad(C));
    // Columns of R = Rz(C) Ry(B) Rx(A).
    const double R0[3] = {cC * cB, sC * cB, -sB};
    const double R1[3] = {cC * sB * sA - sC * cA, sC * sB * sA + cC * cA, cB * sA};
    const double R2[3] = {cC * sB * cA + sC * sA, sC * sB * cA - cC * sA, cB * cA};

    // The table's sign of d6 decides on which side of the goal the wrist centre lies.
    const double wx = x + m_d6 * R2[0];
    // The wrist centre lies m_d6 along the tool's z axis, the third column of R. With A = B = C =
    // 0 that axis is (0, 0, 1), so z = 200 and d6 = -50 give wz = 150; with A = 180 it points down
    // and wz is 250.
    const double wy = y + m_d6 * R2[1];
    const double wz = z + m_d6 * R2[2];

    const double theta1 = std::atan2(wy, wx);
    // cos and sin of theta1 straight from the wrist centre; atan2(0, 0) is 0.
    const double rho = std::sqrt(wx * wx + wy * wy);
    // The test on rho avoids a division by zero when the wrist centre is on the base axis; NaN
    // would otherwise spread into every later joint.
    const double c1 = rho > 0 ? wx / rho : 1, s1 = rho > 0 ? wy / rho : 0;
    m_zc = wz - m_d1;
    // Moves the origin from the base axis to the shoulder, which sits m_a2 out in the direction of
    // joint 1.
    const double rx = wx - m_a2 * c1, ry = wy - m_a2 * s1;
    m_r = std::sqrt(rx * rx + ry * ry);
    // m_r is a length and not negative, so this elevation stays between -90 and 90 degrees.
    m_alpha = std::atan2(m_zc, m_r);
    // The same elevation seen with the reach reversed: 30 degrees becomes 150, and -30 becomes
    // -150. Only the traced branches use it.
    m_beta = m_zc >= 0 ? kPi - m_alpha : -kPi - m_alpha;

    const double lengthSq = m_zc * m_zc + m_r * m_r - m_a3Sq - m_d4Sq - m_a4Sq;
    const double twoA3L3 = 2 * m_a3 * m_L3;
    // Law of cosines: K is the cosine of the bend q between upper arm and forearm line. With m_a3
    // = 200 and m_L3 = 150, a wrist centre 250 from the shoulder gives K = 0, a bend of 90
    // degrees. At 350 the arm is stretched (K = 1), at 50 it is folded (K = -1).
    const double K = lengthSq / twoA3L3;
    // NaN (link values still 0) counts as out of reach.
    const bool reachable = std::fabs(K) <= 1;

    // Angle at the shoulder between the upper arm and the line to the wrist centre, for an elbow
    // bend s. With lengths 200 and 150 and a bend of 90 degrees it is about 36.87 degrees.
    auto gamma = [this](double s) { return std::atan2(m_L3 * std::sin(s), m_L3 * std::cos(s) + m_a3); };

    // Elbow, sets 1 and 2. cos q is K and sin q is sqK.
    double q = 0;
    double sqK = 0;
    double theta3 = kInvalid, theta33 = kInvalid;
    if (reachable) {
        // The root is not negative, so q lies between 0 and 180 degrees; the opposite elbow is
        // obtained by using -q.
        sqK = std::sqrt(1 - K * K);
        q = std::atan2(sqK, K);
        if (debug) {
            theta3 = ranged(q + m_phi, kElbowMin, kElbowMax, -deg(q + m_phi));
            traceLimit(debug, theta3, 1);
        }
        // The elbow that is returned. With m_phi at 90 degrees and q at 60 the internal angle is
        // 30, reported as -30.
        theta33 = ranged(m_phi - q, kElbowMin, kElbowMax, -deg(m_phi - q));
        traceLimit(debug, theta33, 2);
    } else {
        traceText(debug, kNoTheta3);
        traceText(debug, kNoTheta33);
    }

    // Shoulder, set 1 (traced only).
    double theta2 = kInvalid, theta22 = kInvalid;
    if (debug) {
        if (reachable) {
            const double g = gamma(q);
            theta2 = ranged(g - m_alpha, -kPi, 0, deg(g - m_alpha));
            traceLimit(debug, theta2, 5);
            theta22 = ranged(g - m_beta, -kPi, 0, deg(g - m_beta));
            traceLimit(debug, theta22, 6);
        } else {
            traceText(debug, kNoTheta2);
            traceText(debug, kNoTheta22);
        }
    }

    // Shoulder, set 2: the returned one.
    double t2i = 0;
    double theta2i = kInvalid, theta22i = kInvalid;
    if (reachable) {
        if (debug) {
            // These angles are printed in radians, unlike the solution lists further down.
            std::snprintf(m_buffer, sizeof m_buffer, "xtip=%f \nytip=%f \nzytip=%f \ntheta1=%f \nzeta1=%f", wx,
                          wy, wz, theta1, -q);
            g_Logger.DebugLog("%s", m_buffer);
        }
        // gamma(-q), with sin(-q) and cos(-q) known from K
        const double g = std::atan2(-m_L3 * sqK, m_L3 * K + m_a3);
        // Kept unranged for the wrist below. In the example with K = 0 and the wrist centre level
        // with the shoulder, m_alpha is 0 and t2i about -36.87 degrees.
        t2i = g - m_alpha;
        theta2i = ranged(t2i, -kPi, 0, deg(t2i));
        traceLimit(debug, theta2i, 7);
        if (debug) {
            theta22i = ranged(g - m_beta, -kPi, 0, deg(g - m_beta));
            traceLimit(debug, theta22i, 8);
        }
    } else {
        traceText(debug, kNoTheta2i);
        traceText(debug, kNoTheta22i);
    }

    // Sets 3 and 4, joint 1 turned half a turn (traced only).
    if (debug) {
        // Not wrapped back, so a joint 1 of 30 degrees is listed as 210 here.
        const double theta11 = theta1 + kPi;
        const double r11 = std::hypot(wx - m_a2 * std::cos(theta11), wy - m_a2 * std::sin(theta11));
        // The shoulder is now on the far side of the base axis, so the distance differs and needs
        // its own reach test. With the wrist centre 300 from the axis and m_a2 = 50 it is 350
        // instead of 250.
        const double K11 = (m_zc * m_zc + r11 * r11 - m_a3Sq - m_d4Sq - m_a4Sq) / twoA3L3;
        double theta3i = kInvalid, theta33i = kInvalid;
        double theta2j = kInvalid, theta22j = kInvalid, theta2k = kInvalid, theta22k = kInvalid;
        if (std::fabs(K11) <= 1) {
            const double q11 = std::atan2(std::sqrt(1 - K11 * K11), K11);
            theta3i = ranged(q11 + m_phi, kElbowMin, kElbowMax, -deg(q11 + m_phi));
            traceLimit(debug, theta3i, 3);
            theta33i = ranged(m_phi - q11, kElbowMin, kElbowMax, -deg(m_phi - q11));
            traceLimit(debug, theta33i, 4);
            const double gj = gamma(q11);
            theta2j = ranged(gj - m_alpha, -kPi, 0, deg(gj - m_alpha));
            traceLimit(debug, theta2j, 9);
            theta22j = ranged(gj - m_beta, -kPi, 0, deg(gj - m_beta));
            traceLimit(debug, theta22j, 10);
            const double gk = gamma(-q11);
            theta2k = ranged(gk - m_alpha, -kPi, 0, deg(gk - m_alpha));
            traceLimit(debug, theta2k, 11);
            theta22k = ranged(gk - m_beta, -kPi, 0, deg(gk - m_beta));
            traceLimit(debug, theta22k, 12);
        } else {
            traceText(debug, kNoTheta3i);
            traceText(debug, kNoTheta33i);
            traceText(debug, kNoTheta2j);
            traceText(debug, kNoTheta22j);
            traceText(debug, kNoTheta2k);
            traceText(debug, kNoTheta22k);
        }

        const double j1 = deg(theta1), j11 = deg(theta11);
        traceText(debug, "THETA 1,2,3 SOLUTIONS \n");
        // The two rows of a set share joints 1 and 3 and differ in the shoulder. A branch that
        // failed shows as 1000. Each text must be logged before the next one overwrites m_buffer.
        std::snprintf(m_buffer, sizeof m_buffer,
                      "->SET 1\nTHETA1 = %f, THETA2 = %f, THETA3 = %f \n\nTHETA1 = %f, THETA22 = %f, THETA3 = %f \n\n",
                      j1, theta2, theta3, j1, theta22, theta3);
        g_Logger.DebugLog("%s", m_buffer);
        std::snprintf(
            m_buffer, sizeof m_buffer,
            "->SET 2\nTHETA1 = %f, THETA2i = %f, THETA33 = %f \n\nTHETA1 = %f, THETA22i = %f, THETA33 = %f \n\n", j1,
            theta2i, theta33, j1, theta22i, theta33);
        g_Logger.DebugLog("%s", m_buffer);
        std::snprintf(
            m_buffer, sizeof m_buffer,
            "->SET 3\nTHETA11 = %f, THETA2j = %f, THETA3i = %f \n\nTHETA11 = %f, THETA22j = %f, THETA3i = %f \n\n",
            j11, theta2j, theta3i, j11, theta22j, theta3i);
        g_Logger.DebugLog("%s", m_buffer);
        std::snprintf(
            m_buffer, sizeof m_buffer,
            "->SET 4\nTHETA11 = %f, THETA2k = %f, THETA33i = %f \n\nTHETA11 = %f, THETA22k = %f, THETA33i = %f \n\n",
            j11, theta2k, theta33i, j11, theta22k, theta33i);
        g_Logger.DebugLog("%s", m_buffer);
    }

    // Wrist, from set 2.
    double theta4 = kInvalid, theta5 = kInvalid, theta6 = kInvalid;
    if (reachable) {
        // Uses the raw angles, not theta2i and theta33: those may hold the 1000 marker, which
        // would ruin the wrist angles.
        const double t23 = (q - m_phi) + t2i;
        const double c23 = std::cos(t23), s23 = std::sin(t23);
        // Axes of the frame after the first three joints. Dot products with the columns of R give
        // the entries of the rotation left for the wrist.
        const double x3[3] = {c1 * c23, s1 * c23, -s23};
        const double y3[3] = {-s1, c1, 0};
        const double z3[3] = {c1 * s23, s1 * s23, c23};
        const double z3R0 = dot(z3, R0), z3R1 = dot(z3, R1), z3R2 = dot(z3, R2);
        // n5 and z3R2 are the sine and cosine of joint 5. As the root is not negative, t5 lies
        // between 0 and 180 degrees; z3R2 = 0 means 90, which Inverse returns as 0.
        const double n5 = std::sqrt(z3R0 * z3R0 + z3R1 * z3R1);
        const double t5 = std::atan2(n5, z3R2);
        if (t5 < kStraight) {
            // With a straight wrist joints 4 and 6 turn about the same axis and only their sum
            // matters, so joint 4 is put at 0 and joint 6 takes the whole turn. The general
            // formulas would divide by a sine near zero.
            theta4 = 0;
            theta5 = 0;
            theta6 = deg(std::atan2(-dot(x3, R1), dot(x3, R0)));
        } else if (std::fabs(t5 - kPi) < kStraight) {
            // Folded back: joint 5 would need 180 degrees, outside its range.
            theta4 = 0;
            theta5 = kInvalid;
            theta6 = deg(std::atan2(dot(x3, R1), -dot(x3, R0)));
        } else {
            // sin(atan2(n, d)) without another call
            const double s5 = n5 / std::sqrt(n5 * n5 + z3R2 * z3R2);
            // s5 is above zero here, because both cases where it vanishes were handled before.
            const double t4 = std::atan2(dot(y3, R2) / s5, dot(x3, R2) / s5);
            const double t6 = std::atan2(z3R1 / s5, -z3R0 / s5);
            theta4 = ranged(t4, -kWrist4, kWrist4, -deg(t4));
            traceLimit(debug, theta4, 13);
            // Since t5 is not negative, only the upper limit can reject it: 160 degrees passes,
            // 170 becomes the marker.
            theta5 = ranged(t5, -kWrist5, kWrist5, deg(t5));
            traceLimit(debug, theta5, 14);
            theta6 = ranged(t6, -kPi, kPi, deg(t6));
            traceLimit(debug, theta6, 15);
            if (debug) {
                // The other wrist solution is for the log only and leaves m_result untouched.
                const double theta44 = ranged(kPi - t4, -kWrist4, kWrist4, deg(kPi - t4));
                traceLimit(debug, theta44, 16);
                const double theta55 = ranged(t5, -kWrist5, kWrist5, -deg(t5));
                traceLimit(debug, theta55, 17);
                const double theta66 = ranged(t6 + kPi, -kPi, kPi, deg(t6 + kPi));
                traceLimit(debug, theta66, 18);
                std::snprintf(m_buffer, sizeof m_buffer,
                              "->THETA 4,5,6 SOLUTIONS\nTHETA4 = %f, THETA5 = %f, THETA6 = %f \n\nTHETA44 = %f, "
                              "THETA55 = %f, THETA66 = %f \n\n",
                              theta4, theta5, theta6, theta44, theta55, theta66);
                g_Logger.DebugLog("%s", m_buffer);
            }
        }
    }

    // + 0.0 turns a negated zero into 0, so that lines read "0.00", not "-0.00".
    m_result[0] = deg(theta1) + 0.0;
    // Joint 1 has no range test, so an unreachable goal still gives it a real angle while joints 2
    // to 6 carry the marker. Callers cannot judge success from joint 1.
    m_result[1] = theta2i + 0.0;
    m_result[2] = theta33 + 0.0;
    m_result[3] = theta4 + 0.0;
    m_result[4] = theta5 + 0.0;
    m_result[5] = theta6 + 0.0;
}

std::vector<double> Dof6::Inverse(double x, double y, double z, double A, double B, double C)
{
    // Must come before the formatting, because solve uses the same m_buffer for its traces.
    solve(x, y, z, A, B, C);
    std::snprintf(m_buffer, sizeof m_buffer, "%0.4f,%0.4f,%0.4f,%0.4f,%0.4f,%0.4f", m_result[0], m_result[1],
                  m_result[2], m_result[3], m_result[4], m_result[5]);
    // The logged values lack the offsets: a joint 2 logged as -36.8699 is returned as about
    // 53.1301.
    g_Logger.Log("%s", m_buffer);
    return {m_result[0], m_result[1] + 90, m_result[2], m_result[3], m_result[4] - 90, m_result[5]};
}

} // namespace Dof6
