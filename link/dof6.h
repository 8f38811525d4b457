#pragma once

#include <vector>

class QArm;

namespace Dof6 {

// Closed-form inverse kinematics of the six-axis arm with a spherical wrist: the first three
// joints place the wrist centre, the last three orient the tool. Several branches are
// computed for the debug log; one of them (elbow up, shoulder from the goal's elevation) is
// returned.
//
// Output convention (the controller's joint mode): degrees, joint 2 reported +90 and joint
// 5 reported -90. A joint outside its range, or without a solution, is kInvalid before
// those offsets, so an invalid joint 2 reads 1090 and an invalid joint 5 reads 910.
//
// A short-lived value: no shared state besides the logger, so any thread may use its own.
class Dof6
{
public:
    static constexpr double kInvalid = 1000;

    Dof6();
    ~Dof6();

    // Takes the link lengths from arm's six-row link table; ignores a null arm or a table
    // of another size (the solver then finds nothing).
    void InverseInit(const QArm* arm);

    // Goal position in the table's length unit and rotations about x (A), y (B) and z (C)
    // in degrees, R = Rz(C) Ry(B) Rx(A). Returns six joint values in degrees. Always writes
    // one result line to the error log; the branch traces only when debugging.
    std::vector<double> Inverse(double x, double y, double z, double A, double B, double C);

private:
    friend struct Dof6Access;

    // The solve without the always-written result line; fills m_result.
    void solve(double x, double y, double z, double A, double B, double C);
    // A range test's trace: "OUT OF JOINT ANGLE LIMIT n" for a valid negative value.
    void traceLimit(bool debug, double value, int n);
    void traceText(bool debug, const char* text);

    float m_d1 = 0, m_a2 = 0, m_a3 = 0, m_a4 = 0, m_d4 = 0, m_d6 = 0;
    float m_a3Sq = 0, m_a4Sq = 0, m_d4Sq = 0;
    double m_L3 = 0;
    double m_phi = 0;

    double m_zc = 0, m_r = 0, m_alpha = 0, m_beta = 0;
    // Joint values before the output offsets: joint 1, THETA2i, THETA33, THETA4..6.
    double m_result[6] = {0, 0, 0, 0, 0, 0};
    char m_buffer[500] = {};
};

} // namespace Dof6
