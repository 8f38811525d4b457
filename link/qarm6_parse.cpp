#include "qarm6.h"

#include "replywords.h"

#include <QStringList>
#include <QtDebug>

#include <climits>
#include <cmath>

namespace {

constexpr int kStatusFields = 17;

// toFloat with "no number" widened to the non-finite spellings, so that nan and inf never
// reach the model.
float number(const QString& text)
{
    const float v = text.toFloat();
    return std::isfinite(v) ? v : 0.0f;
}

// Cut towards zero; values beyond int saturate instead of overflowing.
int integer(float v)
{
    if (v >= float(INT_MAX))
        return INT_MAX;
    if (v <= float(INT_MIN))
        return INT_MIN;
    return int(v);
}

// The value of a "label:value" field; false when the field has no label.
bool labelled(const QString& field, QString* value)
{
    const int colon = field.indexOf(':');
    if (colon < 0)
        return false;
    *value = field.mid(colon + 1);
    return true;
}

// The X and Z zero-position replies: "X:value[:...]".
bool replyValue(const QString& line, float* value)
{
    const QStringList parts = line.split(':');
    if (parts.size() < 2)
        return false;
    *value = number(parts.at(1).trimmed());
    return true;
}

} // namespace

int QArm6::Parse(QString line)
{
    // An "ok" behind garbage on its line (noise, or what a NUL or the length cap left) is
    // the reply too, as the teach and script runs read it; an error line is none.
    if (line.endsWith(QLatin1String("ok")) && !containsErrorWord(line)) {
        SwitchState(QString());
        return ParseNone;
    }
    if (line.startsWith('X')) {
        replyValue(line, &m_reportedX);
        return ParseNone;
    }
    if (line.startsWith('Z')) {
        replyValue(line, &m_reportedZ);
        return ParseNone;
    }
    if (!(line.startsWith('<') && line.endsWith('>')))
        return ParseNone;

    const QStringList fields = line.mid(1, line.size() - 2).split(',', Qt::KeepEmptyParts);
    qDebug() << fields;
    if (fields.size() != kStatusFields)
        return ParseMismatch;

    // State and mode first: their receivers run before the values are stored.
    SwitchState(fields.at(0));
    QString value;
    if (labelled(fields.at(16), &value))
        SetRunMode(integer(number(value)));

    if (labelled(fields.at(1), &value))
        m_axisAngle[0] = number(value);
    for (int i = 1; i < 7; ++i)
        m_axisAngle[i] = number(fields.at(1 + i));
    if (labelled(fields.at(8), &value))
        m_axisCartesian[0] = number(value);
    for (int i = 1; i < 6; ++i)
        m_axisCartesian[i] = number(fields.at(8 + i));
    if (labelled(fields.at(14), &value))
        m_extraInfo[0] = integer(number(value));
    if (labelled(fields.at(15), &value))
        m_extraInfo[1] = integer(number(value));
    return ParseStatus;
}

void QArm6::SwitchState(QString word)
{
    switch (m_state) {
    case ArmDrawing:
        // A pen step is released by whatever the controller answers next.
        SetState(ArmIdle);
        break;
    case ArmMoving:
        if (word == QLatin1String("Idle"))
            SetState(ArmIdle);
        break;
    case ArmAwaitingOk:
        if (word.isEmpty())
            SetState(ArmMoving);
        break;
    default:
        break;
    }
}
