#include "qarm6.h"

// Base behaviour until the pen step lands.
bool QArm6::Draw(float x, float y, float z, int step)
{
    return QArm::Draw(x, y, z, step);
}

void QArm6::LoadDrawingConfig() {}
