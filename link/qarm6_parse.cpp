#include "qarm6.h"

// Base behaviour until the reply parser lands.
int QArm6::Parse(QString line)
{
    return QArm::Parse(line);
}

void QArm6::SwitchState(QString) {}
