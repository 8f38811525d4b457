/*
 * Turns SVG path data into a list of command objects, rewrites such a list with absolute
 * coordinates, and prints commands as text. parsePath collects the numbers behind a letter and
 * hands them to createCommandChunk, which cuts them into groups of getCommandLength numbers and
 * builds one object per group. toAbs walks a finished list in order and tracks the pen, because a
 * relative command has a position only once the ones before it are known. The text methods chain
 * calls on a small helper made anew each time, so no state outlives a call.
 */
#include "svgparser.h"

#include <cctype>
#include <locale>
#include <sstream>

namespace SVGParser {

namespace {

// Numbers in the classic locale, six significant digits.
class Text
{
public:
    // With a decimal comma 1.5 would print as 1,5 and read back as two numbers.
    Text() { m_out.imbue(std::locale::classic()); }

    // Letters and words leave m_started alone, so the first value follows without a space: letter
    // m with the points 1,2 and 3,4 gives m1,2 3,4.
    Text& letter(char lower, bool absolute)
    {
        // toupper is undefined for negative char values, hence the cast to unsigned char.
        m_out << (absolute ? static_cast<char>(std::toupper(static_cast<unsigned char>(lower))) : lower);
        return *this;
    }
    Text& point(float x, float y)
    {
        sep();
        m_out << x << ',' << y;
        return *this;
    }
    Text& number(float v)
    {
        sep();
        m_out << v;
        return *this;
    }
    Text& word(const char* w)
    {
        m_out << w;
        return *this;
    }
    std::string str() const { return m_out.str(); }

private:
    void sep()
    {
        if (m_started)
            m_out << ' ';
        m_started = true;
    }

    std::ostringstream m_out;
    bool m_started = false;
};

// The closing space is needed because sep() adds none before the first value.
const char* caseName(bool absolute)
{
    return absolute ? " (absolute) " : " (relative) ";
}

// The comma counts as one more blank, so parsePath skips doubled, leading and trailing commas.
bool isSeparator(int c)
{
    return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Arc flags hold only when the number truncates to 1.
bool flag(float v)
{
    // 1.9 gives true; 0.9, 2, -1 and NaN give false.
    return v >= 1.0f && v < 2.0f;
}

} // namespace

std::string SVGMoveTo::toString() const { return Text().letter('m', absolute).point(x, y).str(); }
std::string SVGMoveTo::toString2() const { return Text().word("MoveTo").word(caseName(absolute)).point(x, y).str(); }

std::string SVGLineTo::toString() const { return Text().letter('l', absolute).point(x, y).str(); }
std::string SVGLineTo::toString2() const { return Text().word("LineTo").word(caseName(absolute)).point(x, y).str(); }

std::string SVGHLineTo::toString() const { return Text().letter('h', absolute).number(x).str(); }
std::string SVGHLineTo::toString2() const { return Text().word("HLineTo").word(caseName(absolute)).number(x).str(); }

std::string SVGVLineTo::toString() const { return Text().letter('v', absolute).number(y).str(); }
std::string SVGVLineTo::toString2() const { return Text().word("VLineTo").word(caseName(absolute)).number(y).str(); }

std::string SVGQuadraticCurveTo::toString() const
{
    return Text().letter('q', absolute).point(x1, y1).point(x, y).str();
}
std::string SVGQuadraticCurveTo::toString2() const
{
    return Text().word("QuadraticCurveTo").word(caseName(absolute)).point(x1, y1).point(x, y).str();
}

std::string SVGCubicCurveTo::toString() const
{
    return Text().letter('c', absolute).point(x1, y1).point(x2, y2).point(x, y).str();
}
std::string SVGCubicCurveTo::toString2() const
{
    return Text().word("CubicCurveTo").word(caseName(absolute)).point(x1, y1).point(x2, y2).point(x, y).str();
}

std::string SVGSmoothCubicCurveTo::toString() const
{
    return Text().letter('s', absolute).point(x2, y2).point(x, y).str();
}
std::string SVGSmoothCubicCurveTo::toString2() const
{
    return Text().word("SmoothCubicCurveTo").word(caseName(absolute)).point(x2, y2).point(x, y).str();
}

std::string SVGSmoothQuadraticCurveTo::toString() const
{
    return Text().letter('t', absolute).point(x, y).str();
}
std::string SVGSmoothQuadraticCurveTo::toString2() const
{
    return Text().word("SmoothQuadraticCurveTo").word(caseName(absolute)).point(x, y).str();
}

std::string SVGArcTo::toString() const
{
    // The flags go out as 1 or 0, the form flag() reads back to the same value.
    return Text()
        .letter('a', absolute)
        .point(rx, ry)
        .number(rotation)
        .number(largeArc ? 1 : 0)
        .number(sweep ? 1 : 0)
        .point(x, y)
        .str();
}
std::string SVGArcTo::toString2() const
{
    return Text()
        .word("ArcTo")
        .word(caseName(absolute))
        .point(rx, ry)
        .number(rotation)
        .number(largeArc ? 1 : 0)
        .number(sweep ? 1 : 0)
        .point(x, y)
        .str();
}

// createCommandChunk makes close-paths relative and toAbs passes them on, so a parsed path prints
// a lower-case z even among absolute commands.
std::string SVGClosePath::toString() const { return Text().letter('z', absolute).str(); }
std::string SVGClosePath::toString2() const { return "ClosePath"; }

SVGCommandType getSVGCommand(char c)
{
    switch (c) {
    case 'm': return MoveToRel;
    case 'M': return MoveToAbs;
    case 'l': return LineToRel;
    case 'L': return LineToAbs;
    case 'h': return HLineToRel;
    case 'H': return HLineToAbs;
    case 'v': return VLineToRel;
    case 'V': return VLineToAbs;
    case 'q': return QuadraticCurveToRel;
    case 'Q': return QuadraticCurveToAbs;
    case 'c': return CubicCurveToRel;
    case 'C': return CubicCurveToAbs;
    case 's': return SmoothCubicCurveToRel;
    case 'S': return SmoothCubicCurveToAbs;
    case 't': return SmoothQuadraticCurveToRel;
    case 'T': return SmoothQuadraticCurveToAbs;
    case 'a': return ArcToRel;
    case 'A': return ArcToAbs;
    case 'z':
    case 'Z': return ClosePath;
    default: return NoCommand;
    }
}

int getCommandLength(SVGCommandType type)
{
    // Indexed by the enum's values, a relative and an absolute entry per command, so a change to
    // the enum's order needs the same change here. ArcToAbs is 17 and finds the last 7.
    static const int lengths[] = {2, 2, 2, 2, 1, 1, 1, 1, 4, 4, 6, 6, 4, 4, 2, 2, 7, 7};
    // Keeps the index inside the table: NoCommand is -1 and ClosePath is 18, one past the last
    // entry.
    if (type < 0 || type >= ClosePath)
        return 0;
    return lengths[type];
}

bool isAbsolute(SVGCommandType type)
{
    // Rests on the enum's numbering: LineToAbs is 3 and odd, ClosePath is 18 and even. NoCommand,
    // at -1, also yields true, so rule it out first.
    return type % 2 != 0;
}

SVGCommandList createCommandChunk(SVGCommandType type, const std::vector<float>& numbers)
{
    SVGCommandList out;
    // Close-path has length 0 and must be handled before the test for that below. Numbers behind
    // it are ignored.
    if (type == ClosePath) {
        out.push_back(std::make_shared<SVGClosePath>(false));
        return out;
    }
    const int k = getCommandLength(type);
    // Numbers in front of the first letter arrive here with NoCommand and give nothing. Leaving
    // now also avoids a division by zero.
    if (k == 0)
        return out;

    const bool abs = isAbsolute(type);
    // Whole division drops an incomplete last group: five numbers behind a line letter make two
    // lines and lose the fifth.
    const std::size_t groups = numbers.size() / static_cast<std::size_t>(k);
    out.reserve(groups);
    for (std::size_t g = 0; g < groups; ++g) {
        const float* n = numbers.data() + g * static_cast<std::size_t>(k);
        switch (type) {
        case MoveToRel:
        case MoveToAbs:
            // A move's later pairs are implicit lines of the same case.
            if (g == 0)
                out.push_back(std::make_shared<SVGMoveTo>(n[0], n[1], abs));
            else
                out.push_back(std::make_shared<SVGLineTo>(n[0], n[1], abs));
            break;
        case LineToRel:
        case LineToAbs:
            out.push_back(std::make_shared<SVGLineTo>(n[0], n[1], abs));
            break;
        case HLineToRel:
        case HLineToAbs:
            out.push_back(std::make_shared<SVGHLineTo>(n[0], abs));
            break;
        case VLineToRel:
        case VLineToAbs:
            out.push_back(std::make_shared<SVGVLineTo>(n[0], abs));
            break;
        case QuadraticCurveToRel:
        case QuadraticCurveToAbs:
            out.push_back(std::make_shared<SVGQuadraticCurveTo>(n[0], n[1], n[2], n[3], abs));
            break;
        case CubicCurveToRel:
        case CubicCurveToAbs:
            out.push_back(std::make_shared<SVGCubicCurveTo>(n[0], n[1], n[2], n[3], n[4], n[5], abs));
            break;
        case SmoothCubicCurveToRel:
        case SmoothCubicCurveToAbs:
            out.push_back(std::make_shared<SVGSmoothCubicCurveTo>(n[0], n[1], n[2], n[3], abs));
            break;
        case SmoothQuadraticCurveToRel:
        case SmoothQuadraticCurveToAbs:
            out.push_back(std::make_shared<SVGSmoothQuadraticCurveTo>(n[0], n[1], abs));
            break;
        case ArcToRel:
        case ArcToAbs:
            // The order is radii, rotation, the two flags, end point: 5 5 0 0 1 10 0 is an arc to
            // 10,0 with only sweep set.
            out.push_back(std::make_shared<SVGArcTo>(n[0], n[1], n[2], flag(n[3]), flag(n[4]), n[5], n[6], abs));
            break;
        default:
            break;
        }
    }
    return out;
}

SVGCommandList parsePath(std::istream& in)
{
    SVGCommandList result;
    // The letter whose numbers are being collected. Its commands are made only when the next
    // letter or the end of reading shows that the numbers are complete.
    SVGCommandType pending = NoCommand;
    std::vector<float> numbers;

    // Leaves pending and numbers as they are; the loop resets both when a new letter starts.
    auto flush = [&]() {
        SVGCommandList chunk = createCommandChunk(pending, numbers);
        result.insert(result.end(), std::make_move_iterator(chunk.begin()), std::make_move_iterator(chunk.end()));
    };

    while (in.good()) {
        const int c = in.get();
        // At the end of the stream get() sets the fail state and c holds no character.
        if (!in)
            break;
        const SVGCommandType type = getSVGCommand(static_cast<char>(c));
        if (type != NoCommand) {
            flush();
            pending = type;
            numbers.clear();
            continue;
        }
        if (isSeparator(c))
            continue;
        // Gives back the number's first character so that the extraction sees all of it. It stops
        // by itself where the number ends, so 10-5 gives 10 and then -5 without a separator.
        in.unget();
        float v;
        // A number too large for a float also fails here and ends the reading.
        if (!(in >> v))
            break;
        numbers.push_back(v);
    }
    // No letter follows the last command to flush it. This also keeps the complete groups
    // collected before an early stop.
    flush();
    return result;
}

// cx, cy hold the current point and sx, sy the start of the subpath. For example m10,10 l5,0 z
// l1,1 becomes M10,10 L15,10 z L11,11, because z takes the pen back to 10,10.
SVGCommandList toAbs(const SVGCommandList& commands)
{
    SVGCommandList out;
    out.reserve(commands.size());
    float cx = 0;
    float cy = 0;
    float sx = 0;
    float sy = 0;

    for (const SVGCommandPtr& cmd : commands) {
        // Null entries are left out, so the result can be shorter than the input.
        if (!cmd)
            continue;
        // Starts as the input's own object; a relative command is replaced by a new one, never
        // changed in place, since other lists may share it.
        SVGCommandPtr abs = cmd;
        const SVGCommandType type = cmd->getType();
        if (type != ClosePath && !cmd->absolute) {
            switch (type) {
            case MoveToRel:
                abs = std::make_shared<SVGMoveTo>(cmd->x + cx, cmd->y + cy, true);
                break;
            case LineToRel:
                abs = std::make_shared<SVGLineTo>(cmd->x + cx, cmd->y + cy, true);
                break;
            case HLineToRel:
                abs = std::make_shared<SVGHLineTo>(cmd->x + cx, true);
                break;
            case VLineToRel:
                abs = std::make_shared<SVGVLineTo>(cmd->y + cy, true);
                break;
            case QuadraticCurveToRel: {
                const auto& q = static_cast<const SVGQuadraticCurveTo&>(*cmd);
                // Control points are relative to the point where the command starts, not to each
                // other, so every pair gets the same offset.
                abs = std::make_shared<SVGQuadraticCurveTo>(q.x1 + cx, q.y1 + cy, q.x + cx, q.y + cy, true);
                break;
            }
            case CubicCurveToRel: {
                const auto& q = static_cast<const SVGCubicCurveTo&>(*cmd);
                abs = std::make_shared<SVGCubicCurveTo>(q.x1 + cx, q.y1 + cy, q.x2 + cx, q.y2 + cy, q.x + cx,
                                                        q.y + cy, true);
                break;
            }
            case SmoothCubicCurveToRel: {
                const auto& q = static_cast<const SVGSmoothCubicCurveTo&>(*cmd);
                abs = std::make_shared<SVGSmoothCubicCurveTo>(q.x2 + cx, q.y2 + cy, q.x + cx, q.y + cy, true);
                break;
            }
            case SmoothQuadraticCurveToRel:
                abs = std::make_shared<SVGSmoothQuadraticCurveTo>(cmd->x + cx, cmd->y + cy, true);
                break;
            case ArcToRel: {
                const auto& a = static_cast<const SVGArcTo&>(*cmd);
                // Radii, rotation and flags are not positions and stay as they are; only the end
                // point moves.
                abs = std::make_shared<SVGArcTo>(a.rx, a.ry, a.rotation, a.largeArc, a.sweep, a.x + cx, a.y + cy,
                                                 true);
                break;
            }
            default:
                break;
            }
        }

        // Moves the pen to the end of the command. The step above has replaced the relative types,
        // so only absolute ones and close-path arrive.
        switch (abs->getType()) {
        // A horizontal line stores 0 as its y; taking that over would lose the pen's height.
        // Vertical lines do the same with x.
        case HLineToAbs:
            cx = abs->x;
            break;
        case VLineToAbs:
            cy = abs->y;
            break;
        case ClosePath:
            cx = sx;
            cy = sy;
            break;
        // A move also opens a subpath, so its point is where the next close-path returns to.
        case MoveToAbs:
            cx = sx = abs->x;
            cy = sy = abs->y;
            break;
        default:
            cx = abs->x;
            cy = abs->y;
            break;
        }
        out.push_back(std::move(abs));
    }
    return out;
}

} // namespace SVGParser
