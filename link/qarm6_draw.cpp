#include "qarm6.h"

#include "dof6.h"
#include "logger.h"
#include "penformat.h"
#include "qserial.h"
#include "xmlhelper.h"

#include <cmath>

using namespace tinyxml2;

namespace {

float floatAttribute(const XMLElement* e, const char* name)
{
    return QString::fromUtf8(e->Attribute(name)).toFloat();
}

// The text of child name, or false when there is no such child.
bool childText(const XMLElement* e, const char* name, QString* text)
{
    const XMLElement* child = e->FirstChildElement(name);
    if (!child)
        return false;
    *text = QString::fromUtf8(child->GetText());
    return true;
}

} // namespace

void QArm6::LoadDrawingConfig()
{
    XML_Helper xml(GetConfig_Cartesian());
    if (!xml.m_loaded)
        return;
    const XMLElement* drawing = xml.Element("drawing");
    if (!drawing)
        return;

    // Every entry comes from the element: an attribute left out is 0, not the identity's.
    m_drawMatrix.setIdentity();
    static const char* const kColumns[3][3] = {{"a11", "a12", "a13"}, {"a21", "a22", "a23"}, {"a31", "a32", "a33"}};
    static const char* const kTranslation[3] = {"a14", "a24", "a34"};
    for (int axis = 0; axis < 3; ++axis) {
        for (int row = 0; row < 3; ++row)
            m_drawMatrix.M.axis[axis](row) = floatAttribute(drawing, kColumns[axis][row]);
        m_drawMatrix.X(axis) = floatAttribute(drawing, kTranslation[axis]);
    }

    childText(drawing, "up-code", &m_upCode);
    childText(drawing, "down-code", &m_downCode);
    QString height;
    if (childText(drawing, "pen-up", &height))
        m_penUpHeight = height.trimmed().toFloat();
    childText(drawing, "before-up", &m_beforeUp);
    childText(drawing, "after-down", &m_afterDown);
}

bool QArm6::Draw(float x, float y, float z, int step)
{
    if (m_state != ArmIdle)
        return false;
    if (z > 0)
        z = m_penUpHeight;
    const C3Vector p = m_drawMatrix * C3Vector(x, y, z);
    const QString& pattern = step == StepPenUp || step == StepTravel ? m_upCode : m_downCode;

    std::vector<double> floats;
    std::vector<int> ints;
    if (m_runMode == JointMode) {
        Dof6::Dof6 solver;
        solver.InverseInit(this);
        floats = solver.Inverse(p(0), p(1), p(2), 0, 0, 0);
    } else {
        floats = {p(0), p(1), p(2)};
        ints = {0, 0, 0};
    }

    QString line;
    QString why;
    m_drawRefusal.clear();
    bool finite = !floats.empty();
    for (double v : floats)
        finite = finite && std::isfinite(v);
    if (!finite) {
        // "%f" of nan or inf would reach the controller as a word it cannot read.
        m_drawRefusal = QStringLiteral("target is not a finite number");
        g_Logger.Log("pen step refused: %s", m_drawRefusal.toUtf8().constData());
    } else if (!FillPenTemplate(pattern, floats, ints, &line, &why)) {
        m_drawRefusal = QStringLiteral("pen template refused (%1)").arg(why);
        g_Logger.Log("pen template refused (%s): %s", why.toUtf8().constData(), pattern.toUtf8().constData());
    } else if (line.isEmpty()) {
        m_drawRefusal = QStringLiteral("empty pen template");
    } else {
        g_QSerial.sendCommand(line);
    }

    // Sent or not, the step now waits for the controller's next reply; a caller that must
    // not wait for a reply to nothing reads m_drawRefusal.
    SetState(ArmDrawing);
    return true;
}
