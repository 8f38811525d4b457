#pragma once

#include <QString>

#include <climits>
#include <cmath>

// How the panels read numbers out of texts and write them back.
namespace panelnumbers {

// A text as a number; no number, or a non-finite one, is 0.
inline float toNumber(const QString& text)
{
    bool ok = false;
    const float v = text.toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

// A text as the nearest integer, saturated at the int range; no number is 0.
inline int toRoundedInt(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(std::lround(v));
}

// The general format of edit fields: at most six significant digits.
inline QString general(double v)
{
    return QString::number(v, 'g', 6);
}

} // namespace panelnumbers
