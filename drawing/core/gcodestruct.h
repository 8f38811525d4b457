#pragma once

#include <QString>

// One drawing step of a run: a line of the temporary G-code file, its values in picture
// pixels and its target in drawing coordinates (the coordinates QArm::Draw takes).
struct GCodeStruct
{
    // Both texts start empty, not null.
    QString line = QStringLiteral("");  // the file line as read, line end included; kept, nothing reads it
    QString gWord = QStringLiteral(""); // the line's last token beginning with "G"; kept
    float x = 0;   // picture pixels, origin top left, y down
    float y = 0;
    float z = 0;   // pen height: 0 down, above 0 up
    float rx = 0;  // drawing coordinates on the paper
    float ry = 0;
    float rz = 0;
    float f = 0;   // the "F" value; kept
    int type = 0;  // DrawStepType: StepTravel when z > 0, else StepPenDown
};
