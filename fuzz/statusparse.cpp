// libFuzzer target for the controller reply parser. Each input line is trimmed as the
// console trims it and parsed by one arm model that lives across inputs, so state and mode
// carry over as they do on a real line. A report that is not taken must change nothing.
#include "qarm6.h"

#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Snapshot
{
    int state, mode;
    float angle[7], cartesian[6];
    int extra[2];
    float x, z;

    explicit Snapshot(const QArm6& a)
        : state(a.m_state), mode(a.m_runMode), extra{a.m_extraInfo[0], a.m_extraInfo[1]}, x(a.m_reportedX),
          z(a.m_reportedZ)
    {
        std::memcpy(angle, a.m_axisAngle, sizeof angle);
        std::memcpy(cartesian, a.m_axisCartesian, sizeof cartesian);
    }
    bool operator==(const Snapshot& o) const
    {
        return state == o.state && mode == o.mode && std::memcmp(angle, o.angle, sizeof angle) == 0
               && std::memcmp(cartesian, o.cartesian, sizeof cartesian) == 0 && extra[0] == o.extra[0]
               && extra[1] == o.extra[1] && std::memcmp(&x, &o.x, sizeof x) == 0 && std::memcmp(&z, &o.z, sizeof z) == 0;
    }
};

bool finite(const QArm6& a)
{
    for (float v : a.m_axisAngle)
        if (!std::isfinite(v))
            return false;
    for (float v : a.m_axisCartesian)
        if (!std::isfinite(v))
            return false;
    return std::isfinite(a.m_reportedX) && std::isfinite(a.m_reportedZ);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Parse traces every report's fields to the debug output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QArm6 arm;
    // The first byte picks the state the line meets, so every branch of the state machine
    // is reachable without a sequence of inputs.
    if (size > 0) {
        arm.SetState(data[0] % 4);
        ++data;
        --size;
    }
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)).trimmed();
    const Snapshot before(arm);
    const int result = arm.Parse(line);
    if (result != ParseNone && result != ParseMismatch && result != ParseStatus)
        abort();
    if (result == ParseMismatch && !(Snapshot(arm) == before))
        abort();
    if (arm.m_state < ArmIdle || arm.m_state > ArmDrawing || (arm.m_runMode != JointMode && arm.m_runMode != CartesianMode))
        abort();
    if (!finite(arm))
        abort();
    return 0;
}
