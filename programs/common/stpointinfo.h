#pragma once

#include <QString>
#include <QStringList>

// One teach point, a row of the teach table and a line of a point file. Copied by value.
struct ST_PointInfo
{
    // Joint angles in joint mode; x, y, z, a, b, c in cartesian mode.
    float joints[6] = {0, 0, 0, 0, 0, 0};
    float speed = 0;
    // Wait before the row's steps, milliseconds.
    float pause = 0;
    // The trigger's name as shown, or the translated "None".
    QString trigger;
    // The chosen key of a list trigger, or the text of another trigger's value.
    QString triggerValue;
    // RunMode of the position; -1 when not set.
    int mode = -1;
    // The translated "None", "Slider" or "Conveyor".
    QString accessory;
    // Movement type (conveyor only), move value, accessory speed.
    QStringList accessoryValues;
    QString note;
};
