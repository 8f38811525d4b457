/*
 * Turns SVG path text into pen plotter G-code in stages: parsePath makes the commands absolute,
 * transformPath maps their points, convertToGcode flattens curves into lines, and penPlotText adds
 * the pen heights and joins the text. The transform comes before the flattening, so the curve
 * tolerance is measured in output units. goGcode and writeGcode share gcodeText and differ in how
 * they write the file and report failure. Numbers are formatted independently of the global
 * locale, so a decimal comma cannot get into the output.
 */
#include "gcode.h"

#include <QDebug>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>

Q_LOGGING_CATEGORY(lcGcode, "dravik.drawing.gcode")

namespace {

// A flattened curve gets at most this many steps. Real traced curves need far fewer;
// the bound keeps absurd coordinates from stalling the float step sum below 1.
constexpr float kMinCurveStep = 1.0f / 4096.0f;

std::ostringstream classicStream()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

// One line per command adds up to tens of thousands of lines per picture: reuse one
// stream per thread instead of building and imbuing a new one for every line.
std::ostringstream& lineStream()
{
    // The returned stream is shared by later calls on the same thread, so a caller must take its
    // text before asking for the stream again. Emptying the text keeps the locale.
    thread_local std::ostringstream out = classicStream();
    out.str(std::string());
    return out;
}

// What a classic-locale stream writes for a float (%g, six digits), without the stream.
void appendNumber(std::string* out, float v)
{
    char buf[32];
    // Six significant digits, not six decimals: 1234.567 becomes 1234.57 and 1234567 becomes
    // 1.23457e+06. The longest result, such as -1.17549e-38, is far shorter than the buffer, so
    // the error code needs no check.
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::general, 6);
    out->append(buf, r.ptr);
}

std::string axes(const char* word, float x, float y, float z)
{
    std::string out(word);
    out += " X";
    appendNumber(&out, x);
    out += " Y";
    appendNumber(&out, y);
    out += " Z";
    appendNumber(&out, z);
    return out;
}

std::string triple(const char* word, float x, float y, float z)
{
    std::ostringstream& out = lineStream();
    out << word << ' ' << x << ',' << y << ',' << z;
    return out.str();
}

QPointF mapped(const QTransform& t, float x, float y)
{
    return t.map(QPointF(x, y));
}

} // namespace

namespace Gcode {

std::string GcodeLineTo::toString() const { return triple("line", x, y, z); }
std::string GcodeLineTo::toGcode() const { return axes("G01", x, y, z); }

std::string GcodeMoveTo::toString() const { return triple("move", x, y, z); }
std::string GcodeMoveTo::toGcode() const { return axes("G00", x, y, z); }

} // namespace Gcode

std::string CubicBezier::toString() const
{
    std::ostringstream out = classicStream();
    out << "cubic " << m_p1.x() << ' ' << m_p1.y() << "   " << m_c1.x() << ' ' << m_c1.y() << "   " << m_c2.x()
        << ' ' << m_c2.y() << "   " << m_p2.x() << ' ' << m_p2.y() << "  ";
    return out.str();
}

SVGParser::SVGCommandList GcodeGenerator::parsePath(const char* pathData)
{
    // Null path data is read as empty text, because a string must not be built from a null
    // pointer.
    std::istringstream in(pathData ? pathData : "");
    in.imbue(std::locale::classic());
    return SVGParser::toAbs(SVGParser::parsePath(in));
}

SVGParser::SVGCommandList GcodeGenerator::transformPath(const SVGParser::SVGCommandList& commands,
                                                        const QTransform& transform)
{
    using namespace SVGParser;
    qCDebug(lcGcode) << "transfrom" << transform;
    SVGCommandList out;
    out.reserve(commands.size());
    for (const SVGCommandPtr& cmd : commands) {
        switch (cmd->getType()) {
        case MoveToAbs: {
            const QPointF p = mapped(transform, cmd->x, cmd->y);
            out.push_back(std::make_shared<SVGMoveTo>(float(p.x()), float(p.y()), true));
            break;
        }
        case LineToAbs: {
            const QPointF p = mapped(transform, cmd->x, cmd->y);
            out.push_back(std::make_shared<SVGLineTo>(float(p.x()), float(p.y()), true));
            break;
        }
        case CubicCurveToAbs: {
            const auto& c = static_cast<const SVGCubicCurveTo&>(*cmd);
            // An affine map of the control points maps the whole curve, so no flattening is needed
            // yet. The start point is not stored here; it is the end of the preceding command.
            const QPointF c1 = mapped(transform, c.x1, c.y1);
            const QPointF c2 = mapped(transform, c.x2, c.y2);
            const QPointF p = mapped(transform, c.x, c.y);
            out.push_back(std::make_shared<SVGCubicCurveTo>(float(c1.x()), float(c1.y()), float(c2.x()),
                                                            float(c2.y()), float(p.x()), float(p.y()), true));
            break;
        }
        default:
            break;
        }
    }
    return out;
}

Gcode::GcodeCommandList GcodeGenerator::convertToGcode(const SVGParser::SVGCommandList& commands)
{
    using namespace SVGParser;
    using namespace Gcode;
    GcodeCommandList out;
    out.reserve(commands.size());
    // The current point, from which a curve starts. It is (0, 0) until a command sets it, and
    // commands skipped by the default case leave it alone.
    float lastX = 0;
    float lastY = 0;
    for (const SVGCommandPtr& cmd : commands) {
        switch (cmd->getType()) {
        case MoveToAbs:
            out.push_back(std::make_unique<GcodeMoveTo>(cmd->x, cmd->y, 0.0f));
            break;
        case LineToAbs:
            out.push_back(std::make_unique<GcodeLineTo>(cmd->x, cmd->y, 0.0f));
            break;
        case CubicCurveToAbs: {
            const auto& c = static_cast<const SVGCubicCurveTo&>(*cmd);
            const CubicBezier curve(QPointF(lastX, lastY), QPointF(c.x1, c.y1), QPointF(c.x2, c.y2),
                                    QPointF(c.x, c.y));
            // The comment precedes the curve's lines. As render_curveto returns at least the end
            // point, a comment never stands directly before a move, and penPlotText can find the
            // end of a subpath by looking one command ahead.
            out.push_back(std::make_unique<GcodeComment>(curve.toString()));
            GcodeCommandList points = render_curveto(lastX, lastY, c.x1, c.y1, c.x2, c.y2, c.x, c.y, 0.01f);
            std::move(points.begin(), points.end(), std::back_inserter(out));
            break;
        }
        default:
            continue;
        }
        lastX = cmd->x;
        lastY = cmd->y;
    }
    return out;
}

Gcode::GcodeCommandList GcodeGenerator::render_curveto(float x0, float y0, float x1, float y1, float x2, float y2,
                                                       float x3, float y3, float tolerance)
{
    using Gcode::GcodeLineTo;
    Gcode::GcodeCommandList out;

    // The second derivative of the curve runs linearly from 6 times (ax, ay) to 6 times (bx, by),
    // so dd is its greatest length. A chord over a step delta strays from the curve by at most
    // delta * delta * dd / 8; setting that equal to the tolerance gives delta as the root of e /
    // dd.
    const float ax = x0 - 2 * x1 + x2;
    const float ay = y0 - 2 * y1 + y2;
    const float bx = x1 - 2 * x2 + x3;
    const float by = y1 - 2 * y2 + y3;
    const float dd0 = ax * ax + ay * ay;
    const float dd1 = bx * bx + by * by;
    const float dd = 6.0f * std::sqrt(std::max(dd0, dd1));
    const float e = 8.0f * tolerance;
    // A non-finite curvature has no sensible subdivision: keep only the end point.
    const float e2 = (dd < e || !std::isfinite(dd)) ? 1.0f : e / dd;
    float delta = std::sqrt(e2);

    // A step of 1 means that one straight line is close enough. For (0, 0), (0, 1), (1, 1), (1, 0)
    // and tolerance 0.01, dd is about 8.49 and delta about 0.097, which gives ten points here and
    // the end point below.
    if (delta < 1.0f) {
        delta = std::max(delta, kMinCurveStep);
        // The loop leaves out t = 0, where the pen already is, and stops before 1.
        for (float t = delta; t < 1.0f; t += delta) {
            const float s = 1.0f - t;
            const float a = s * s * s;
            const float b = 3.0f * s * s * t;
            const float c = 3.0f * s * t * t;
            const float d = t * t * t;
            out.push_back(std::make_unique<GcodeLineTo>(a * x0 + b * x1 + c * x2 + d * x3,
                                                        a * y0 + b * y1 + c * y2 + d * y3, 0.0f));
        }
    }
    // The end point is added from the arguments, free of the rounding in the step sum, so the next
    // command starts exactly where this curve ends.
    out.push_back(std::make_unique<GcodeLineTo>(x3, y3, 0.0f));
    return out;
}

// Heights are set in the commands themselves while writing, and a lifted line keeps z 5
// afterwards, so a list is meant for one pass. Two subpaths, each a move and a line, give: move at
// 5, move at 0, line at 0, the same line point at 5, then move at 5, move at 0, line at 0.
std::string GcodeGenerator::penPlotText(Gcode::GcodeCommandList& gcode)
{
    using namespace Gcode;
    std::string out;
    for (std::size_t i = 0; i < gcode.size(); ++i) {
        GcodeCommand& cmd = *gcode[i];
        switch (cmd.getType()) {
        case GcodeMoveTo::Type:
            // Arrive raised, then lower the pen at the subpath's start.
            cmd.z = 5;
            out += cmd.toGcode() + '\n';
            cmd.z = 0;
            out += cmd.toGcode() + '\n';
            break;
        case GcodeLineTo::Type:
            out += cmd.toGcode() + '\n';
            // Lift where the subpath ends before travelling to the next one.
            if (i + 1 < gcode.size() && gcode[i + 1]->getType() == GcodeMoveTo::Type) {
                // Writing the same point again with a new height lifts the pen straight up.
                cmd.z = 5;
                out += cmd.toGcode() + '\n';
            }
            break;
        default:
            out += cmd.toGcode() + '\n';
            break;
        }
    }
    return out;
}

// Any output type other than GcodePenPlot yields empty text, and the callers then write an empty
// file.
std::string GcodeGenerator::gcodeText(const char* pathData, QTransform transform)
{
    const SVGParser::SVGCommandList absolute = parsePath(pathData);
    const SVGParser::SVGCommandList moves = transformPath(absolute, transform);
    qCDebug(lcGcode, "transform path has  end");
    Gcode::GcodeCommandList gcode = convertToGcode(moves);
    qCDebug(lcGcode, "convert end");
    if (m_gcodeType != GcodePenPlot)
        return std::string();
    return penPlotText(gcode);
}

bool GcodeGenerator::goGcode(const char* pathData, const char* filePath, QTransform transform)
{
    if (!pathData)
        return false;
    const std::string text = gcodeText(pathData, transform);
    // The stream stays closed when filePath is null or cannot be opened; the text is then dropped
    // and the result is still true.
    std::ofstream out;
    if (filePath)
        out.open(filePath, std::ios::out | std::ios::trunc);
    if (out.is_open())
        out.write(text.data(), std::streamsize(text.size()));
    return true;
}

bool GcodeGenerator::writeGcode(const char* pathData, const QString& filePath, QTransform transform)
{
    if (!pathData)
        return false;
    const std::string text = gcodeText(pathData, transform);
    QFile out(filePath);
    // Opening empties an existing file, so a write that fails later leaves it incomplete.
    // Unbuffered output lets such a failure show in the result of write.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    const qint64 written = out.write(text.data(), qint64(text.size()));
    out.close();
    // Without text mode the line feeds go out unchanged, so the byte count can be compared with
    // the text's size. The error is read after close to cover that step too.
    return written == qint64(text.size()) && out.error() == QFileDevice::NoError;
}
