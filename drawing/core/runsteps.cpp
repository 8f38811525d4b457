/*
 * Reads a G-code file into drawing steps and works out when a step is due. Each line is stripped
 * of comments, split into words and turned into one step in picture pixels, which is then scaled
 * onto the paper. The list is all or nothing: one value that float cannot hold empties it.
 * Distances use the paper coordinates, so steps must be mapped before they are timed.
 */
#include "runsteps.h"

#include <QFile>

#include <cfloat>
#include <cmath>

namespace RunSteps {

namespace {

QByteArray beforeNul(const QByteArray& raw)
{
    const int nul = raw.indexOf('\0');
    return nul < 0 ? raw : raw.left(nul);
}

// QString::toFloat's reading (no number gives 0), but telling a value that float
// cannot hold apart.
float readValue(const QString& text, bool* finite)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        return 0;
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
        *finite = false;
        return 0;
    }
    return float(v);
}

// Removes "(...)" groups while the first ")" follows the first "(".
QString stripComments(QString s)
{
    int o = s.indexOf(QLatin1Char('('));
    int c = s.indexOf(QLatin1Char(')'));
    // Each round removes at least two characters, so the loop ends. Groups do not nest: "(a (b)
    // c)" leaves " c)", where it stops for want of a "(".
    while (o >= 0 && c >= 1 && c > o) {
        s.remove(o, c - o + 1);
        o = s.indexOf(QLatin1Char('('));
        c = s.indexOf(QLatin1Char(')'));
    }
    return s;
}

} // namespace

void mapToPaper(GCodeStruct* step, float viewWidth, float viewHeight)
{
    // The larger ratio wins, so the whole view fits the paper with its proportions kept: a view
    // twice as wide and three times as high as the paper is divided by 3.
    float s = viewWidth / kPaperWidth;
    if (viewHeight / kPaperHeight > s)
        s = viewHeight / kPaperHeight;
    const float x = qBound(0.f, step->x / s, kPaperWidth);
    const float y = qBound(0.f, step->y / s, kPaperHeight);
    step->rx = x + kPaperLeft;
    step->ry = kPaperTop - y;
    step->rz = step->z;
}

// On false, step is untouched. Otherwise it starts from zeros: "G1 X5" yields y = 0 and z = 0, a
// pen-down step, whatever the line before said. finite must be true on entry, as it is only ever
// cleared here.
bool parseGCodeLine(const QByteArray& raw, GCodeStruct* step, bool* finite)
{
    const QByteArray bytes = beforeNul(raw);
    QString text = QString::fromLatin1(bytes).trimmed();
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    if (text.isEmpty())
        return false;
    text = stripComments(text);
    if (text.isEmpty())
        return false;

    *step = GCodeStruct();
    step->line = QString::fromUtf8(bytes);
    const QStringList tokens = text.toUpper().split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (QString token : tokens) {
        const int o = token.indexOf(QLatin1Char('('));
        const int c = token.indexOf(QLatin1Char(')'));
        if (o >= 0 && c >= 1 && c > o)
            token.remove(o, c - o + 1);
        // Drops letters without a value and the empty tokens that double blanks or a removed
        // comment leave behind.
        if (token.size() <= 1)
            continue;
        const QChar letter = token.at(0);
        const QString rest = token.mid(1);
        if (letter == QLatin1Char('G'))
            step->gWord = token;
        else if (letter == QLatin1Char('X'))
            step->x = readValue(rest, finite);
        else if (letter == QLatin1Char('Y'))
            step->y = readValue(rest, finite);
        else if (letter == QLatin1Char('Z'))
            step->z = readValue(rest, finite);
        else if (letter == QLatin1Char('F'))
            step->f = readValue(rest, finite);
    }
    step->type = step->z > 0 ? 3 : 2; // StepTravel, StepPenDown
    return true;
}

GCodeReadResult readGCodeFile(const QString& path, float viewWidth, float viewHeight,
                              std::vector<GCodeStruct>* steps)
{
    GCodeReadResult result;
    steps->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    result.opened = true;
    int lineNo = 0;
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
        ++lineNo;
        GCodeStruct step;
        bool finite = true;
        if (!parseGCodeLine(raw, &step, &finite))
            continue;
        if (!finite) {
            // A target that is not a number must never reach the arm: drop the whole run.
            result.nonFiniteLine = lineNo;
            steps->clear();
            return result;
        }
        mapToPaper(&step, viewWidth, viewHeight);
        steps->push_back(std::move(step));
    }
    return result;
}

float stepDistance(const GCodeStruct& from, const GCodeStruct& to)
{
    const float dx = to.rx - from.rx;
    const float dy = to.ry - from.ry;
    const float dz = to.rz - from.rz;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool stepDue(double elapsedMs, float speed, float distance)
{
    // Multiplying avoids a division by the speed. At speed 0.5 and distance 10 a step is due once
    // more than 20 ms have passed, the value stepInterval gives.
    return elapsedMs * double(speed) > double(distance);
}

double stepInterval(float speed, float distance)
{
    return double(distance) / double(speed);
}

bool usableDrawSpeed(float speed)
{
    // Infinity would pass the test against 0 and shrink the interval to 0, so it is excluded
    // separately.
    return std::isfinite(speed) && speed > 0;
}

} // namespace RunSteps
