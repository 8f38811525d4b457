/*
 * Sets up the six-axis arm and gives bounds-checked access to its last reported values; a bad
 * index reads as 0.
 */
#include "qarm6.h"

QArm6::QArm6(QObject* parent) : QArm(parent)
{
    m_drawMatrix.setIdentity();
}

bool QArm6::Initial()
{
    const bool ok = QArm::Initial();
    if (ok)
        LoadDrawingConfig();
    return ok;
}

float QArm6::GetAxisAngle(int i)
{
    return i >= 0 && i < 7 ? m_axisAngle[i] : 0;
}

float QArm6::GetAxisCartesian(int i)
{
    return i >= 0 && i < 6 ? m_axisCartesian[i] : 0;
}

int QArm6::GetExtraInfo(int i)
{
    return i >= 0 && i < 2 ? m_extraInfo[i] : 0;
}

void QArm6::SetPenHeight(float z)
{
    // Replaces the z translation that LoadDrawingConfig read from the file.
    m_drawMatrix.X(2) = z;
}

void QArm6::ClearCacheProtocal()
{
    m_cacheProtocal.clear();
}
