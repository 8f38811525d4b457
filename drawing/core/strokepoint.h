#pragma once

#include <QDateTime>

// One recorded canvas point, relative to the view centre in pixels.
struct StrokePoint
{
    QDateTime time;         // when it was recorded; kept, nothing reads it
    double x = 0;
    double y = 0;
    bool newStroke = false; // no line joins it to the point before
};
