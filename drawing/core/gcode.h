#pragma once

#include "svgparser.h"

#include <QPointF>
#include <QTransform>

#include <memory>
#include <string>
#include <vector>

// One object per line of the drawing's G-code file.
namespace Gcode {

class GcodeCommand
{
public:
    GcodeCommand(float x, float y, float z) : x(x), y(y), z(z) {}
    virtual ~GcodeCommand() = default;

    virtual std::string toString() const = 0;
    // The file line, without its line feed.
    virtual std::string toGcode() const = 0;
    virtual int getType() const = 0;

    float x;
    float y;
    float z;
};

using GcodeCommandList = std::vector<std::unique_ptr<GcodeCommand>>;

class GcodeLineTo : public GcodeCommand
{
public:
    static constexpr int Type = 0;
    using GcodeCommand::GcodeCommand;
    std::string toString() const override;
    std::string toGcode() const override;
    int getType() const override { return Type; }
};

class GcodeMoveTo : public GcodeCommand
{
public:
    static constexpr int Type = 2;
    using GcodeCommand::GcodeCommand;
    std::string toString() const override;
    std::string toGcode() const override;
    int getType() const override { return Type; }
};

class GcodeComment : public GcodeCommand
{
public:
    static constexpr int Type = 3;
    explicit GcodeComment(std::string text) : GcodeCommand(0, 0, 0), text(std::move(text)) {}
    std::string toString() const override { return toGcode(); }
    std::string toGcode() const override { return "(" + text + ")"; }
    int getType() const override { return Type; }

    std::string text;
};

} // namespace Gcode

// A cubic curve, stored as start, end, first and second control point.
class CubicBezier
{
public:
    CubicBezier(QPointF p1, QPointF c1, QPointF c2, QPointF p2) : m_p1(p1), m_p2(p2), m_c1(c1), m_c2(c2) {}

    // "cubic P1   C1   C2   P2  ", the points in path order.
    std::string toString() const;

private:
    QPointF m_p1;
    QPointF m_p2;
    QPointF m_c1;
    QPointF m_c2;
};

// Turns SVG path data into the drawing's G-code file: moves, lines and flattened cubic
// curves, with the pen raised (Z5) to travel between subpaths and lowered (Z0) to draw.
// GUI thread; keeps no state besides the output type.
class GcodeGenerator
{
public:
    enum GcodeType : int {
        GcodePenPlot = 0, // the only type that writes lines
    };

    GcodeGenerator() = default;
    virtual ~GcodeGenerator() = default;

    virtual void setGcodeType(GcodeType type) { m_gcodeType = type; }
    virtual GcodeType getType() { return m_gcodeType; }

    // False only for null path data; true also when the file cannot be opened.
    bool goGcode(const char* pathData, const char* filePath, QTransform transform);
    // As goGcode, but false also when the file was not written whole.
    bool writeGcode(const char* pathData, const QString& filePath, QTransform transform);
    // The file's text for the path.
    std::string gcodeText(const char* pathData, QTransform transform);

    // The path's commands, all absolute.
    SVGParser::SVGCommandList parsePath(const char* pathData);
    // Moves, lines and cubic curves with mapped points; every other command is dropped.
    SVGParser::SVGCommandList transformPath(const SVGParser::SVGCommandList& commands, const QTransform& transform);
    Gcode::GcodeCommandList convertToGcode(const SVGParser::SVGCommandList& commands);
    // The points of one flattened cubic curve, ending with its end point (z 0).
    Gcode::GcodeCommandList render_curveto(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                                           float y3, float tolerance);

private:
    static std::string penPlotText(Gcode::GcodeCommandList& gcode);

    GcodeType m_gcodeType = GcodePenPlot;
};
