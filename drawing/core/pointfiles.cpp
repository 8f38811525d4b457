/*
 * Reads drawing files and NC files line by line into stroke points. One shared loop opens the
 * file, creates a fresh state, feeds each line to the reader of the format and sorts its verdict
 * into points, a count of unusable lines or error texts. The state carries what one line means for
 * the next, the last pen position or the placement matrix and tool position, so lines must be read
 * in file order. A bad line does not stop the reading.
 */
#include "pointfiles.h"

#include <QFile>

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace PointFiles {

namespace {

QString latin1BeforeNul(const QByteArray& raw)
{
    const int nul = raw.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? raw : raw.left(nul));
}

bool holdable(double v)
{
    // The argument is a double so that text such as 1e39, which fits a double but not a float, is
    // caught before it is narrowed.
    return std::isfinite(v) && std::fabs(v) <= FLT_MAX;
}

// QString::toFloat's reading: blanks around allowed, no number gives 0.
float readField(const QString& text, bool* finite)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        return 0;
    if (!holdable(v)) {
        *finite = false;
        return 0;
    }
    return float(v);
}

// Returns true once the axis letter and a number match, even for a value float cannot hold, so the
// caller stops trying other axes; finite reports that case.
bool scanAxis(const QByteArray& token, const char* format, float* value, bool* finite)
{
    float v = 0;
    if (std::sscanf(token.constData(), format, &v) != 1)
        return false;
    if (!holdable(v))
        *finite = false;
    *value = v;
    return true;
}

} // namespace

LineResult readDrawingLine(const QByteArray& raw, DrawingState* state, StrokePoint* point)
{
    // Empty parts are kept, so "1,,3" still has three fields and its y reads as 0.
    const QStringList parts = latin1BeforeNul(raw).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return LineResult::Ignored;
    bool finite = true;
    const float x = readField(parts.at(0), &finite);
    const float y = readField(parts.at(1), &finite);
    const float z = readField(parts.at(2), &finite);
    if (!finite)
        return LineResult::NonFinite;

    LineResult result = LineResult::Ignored;
    if (z <= 0) {
        // The start state has pz = 9999, a raised pen. "5,5,1" gives no point, "5,5,0" then begins
        // a stroke and "6,5,0" continues it.
        if (state->pz > 0) {
            // A stroke begins only where the pen came down at the point it was raised over.
            if (x == state->px && y == state->py) {
                point->x = x;
                point->y = y;
                point->newStroke = true;
                result = LineResult::Point;
            }
        } else {
            point->x = x;
            point->y = y;
            point->newStroke = false;
            result = LineResult::Point;
        }
    }
    state->px = x;
    state->py = y;
    state->pz = z;
    return result;
}

LineResult readNcLine(const QByteArray& raw, NcState* state, StrokePoint* point)
{
    const QString trimmed = latin1BeforeNul(raw).trimmed();
    QStringList tokens = trimmed.toLower().split(QLatin1Char(' '), Qt::KeepEmptyParts);
    int number = 0;
    if (!tokens.isEmpty() && std::sscanf(tokens.first().toLatin1().constData(), "n%d", &number) == 1)
        tokens.removeFirst();
    // A blank line gives one empty token, and a lone "n10" leaves none after the removal; both end
    // with an empty command, which is Unresolved.
    const QString command = tokens.isEmpty() ? QString() : tokens.first();

    if (command == QLatin1String("matrix")) {
        static const char* const kForms[3] = {"matrix x %f %f %f %f", "matrix y %f %f %f %f",
                                              "matrix z %f %f %f %f"};
        const QByteArray line = trimmed.toLatin1();
        for (int axis = 0; axis < 3; ++axis) {
            float v[4];
            if (std::sscanf(line.constData(), kForms[axis], &v[0], &v[1], &v[2], &v[3]) != 4)
                continue;
            for (float f : v)
                if (!holdable(f))
                    return LineResult::NonFinite;
            // "matrix x 0 1 0 5" turns a move along x into one along y and sets the x translation
            // to 5.
            for (int row = 0; row < 3; ++row)
                state->columns[axis][row] = v[row];
            state->translation[axis] = v[3];
            return LineResult::Ignored;
        }
        return LineResult::MatrixError;
    }

    if (command == QLatin1String("g0") || command == QLatin1String("g1")) {
        // Works on a copy: an axis without a word keeps its last value, and a word that float
        // cannot hold leaves state->pos as it was.
        float pos[3] = {state->pos[0], state->pos[1], state->pos[2]};
        bool finite = true;
        static const char* const kAxes[3] = {"x%f", "y%f", "z%f"};
        for (int i = 1; i < tokens.size(); ++i) {
            const QByteArray token = tokens.at(i).toLatin1();
            for (int axis = 0; axis < 3; ++axis)
                if (scanAxis(token, kAxes[axis], &pos[axis], &finite))
                    break;
        }
        if (!finite)
            return LineResult::NonFinite;
        for (int axis = 0; axis < 3; ++axis)
            state->pos[axis] = pos[axis];

        LineResult result = LineResult::Ignored;
        if (command == QLatin1String("g1")) {
            float q[3];
            // Translation plus the columns weighted by the position: with the start columns, a
            // translation of (10, 0, 0) and the position (2, 3, 0), the point is (12, 3).
            for (int row = 0; row < 3; ++row) {
                q[row] = state->translation[row];
                for (int axis = 0; axis < 3; ++axis)
                    q[row] += state->columns[axis][row] * pos[axis];
            }
            if (!holdable(q[0]) || !holdable(q[1]))
                return LineResult::NonFinite;
            point->x = q[0];
            point->y = q[1];
            point->newStroke = state->previous == QLatin1String("g0");
            result = LineResult::Point;
        }
        // Set by moves only, so a matrix line between g0 and g1 does not stop the g1 from
        // beginning a stroke.
        state->previous = command;
        return result;
    }
    return LineResult::Unresolved;
}

namespace {

// State appears in no parameter, so callers have to name it, while Reader is deduced.
template<typename State, typename Reader>
FileResult readFile(const QString& path, Reader reader, bool nc)
{
    FileResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    result.opened = true;
    State state;
    // One moment for the whole file: the points are recorded together.
    const QDateTime now = QDateTime::currentDateTime();
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
        StrokePoint point;
        switch (reader(raw, &state, &point)) {
        case LineResult::Point:
            point.time = now;
            result.points.push_back(point);
            break;
        case LineResult::NonFinite:
            ++result.nonFiniteLines;
            break;
        case LineResult::MatrixError:
            result.errors << QStringLiteral("matrix define error");
            break;
        case LineResult::Unresolved:
            if (nc)
                result.errors << QStringLiteral("unresolved GCode ") + latin1BeforeNul(raw).trimmed();
            break;
        case LineResult::Ignored:
            break;
        }
    }
    return result;
}

} // namespace

FileResult readDrawingFile(const QString& path)
{
    return readFile<DrawingState>(path, readDrawingLine, false);
}

FileResult readNcFile(const QString& path)
{
    return readFile<NcState>(path, readNcLine, true);
}

} // namespace PointFiles
