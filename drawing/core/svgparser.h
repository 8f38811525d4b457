#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

// Reads SVG path data ("d" attributes) into command objects and makes them absolute.
namespace SVGParser {

// Command letters: relative (even) before absolute (odd); close-path has one value.
enum SVGCommandType : int {
    NoCommand = -1,
    MoveToRel = 0,
    MoveToAbs,
    LineToRel,
    LineToAbs,
    HLineToRel,
    HLineToAbs,
    VLineToRel,
    VLineToAbs,
    QuadraticCurveToRel,
    QuadraticCurveToAbs,
    CubicCurveToRel,
    CubicCurveToAbs,
    SmoothCubicCurveToRel,
    SmoothCubicCurveToAbs,
    SmoothQuadraticCurveToRel,
    SmoothQuadraticCurveToAbs,
    ArcToRel,
    ArcToAbs,
    ClosePath,
};

class SVGCommand
{
public:
    SVGCommand(float x, float y, bool absolute) : x(x), y(y), absolute(absolute) {}
    virtual ~SVGCommand() = default;

    // Path-data text: the letter (upper case when absolute), then the numbers.
    virtual std::string toString() const = 0;
    virtual SVGCommandType getType() const = 0;
    // A readable description for debugging.
    virtual std::string toString2() const = 0;

    float x;
    float y;
    bool absolute;
};

// Commands are shared: toAbs hands absolute ones on as the same objects, so both lists
// may hold them, and the last holder releases them.
using SVGCommandPtr = std::shared_ptr<SVGCommand>;
using SVGCommandList = std::vector<SVGCommandPtr>;

class SVGMoveTo : public SVGCommand
{
public:
    SVGMoveTo(float x, float y, bool absolute) : SVGCommand(x, y, absolute) {}
    std::string toString() const override;
    SVGCommandType getType() const override { return absolute ? MoveToAbs : MoveToRel; }
    std::string toString2() const override;
};

class SVGLineTo : public SVGCommand
{
public:
    SVGLineTo(float x, float y, bool absolute) : SVGCommand(x, y, absolute) {}
    std::string toString() const override;
    SVGCommandType getType() const override { return absolute ? LineToAbs : LineToRel; }
    std::string toString2() const override;
};

class SVGHLineTo : public SVGCommand
{
public:
    SVGHLineTo(float x, bool absolute) : SVGCommand(x, 0, absolute) {}
    std::string toString() const override;
    SVGCommandType getType() const override { return absolute ? HLineToAbs : HLineToRel; }
    std::string toString2() const override;
};

class SVGVLineTo : public SVGCommand
{
public:
    SVGVLineTo(float y, bool absolute) : SVGCommand(0, y, absolute) {}
    std::string toString() const override;
    SVGCommandType getType() const override { return absolute ? VLineToAbs : VLineToRel; }
    std::string toString2() const override;
};

class SVGQuadraticCurveTo : public SVGCommand
{
public:
    SVGQuadraticCurveTo(float x1, float y1, float x, float y, bool absolute)
        : SVGCommand(x, y, absolute), x1(x1), y1(y1) {}
    std::string toString() const override;
    SVGCommandType getType() const override { return absolute ? QuadraticCurveToAbs : QuadraticCurveToRel; }
    std::string toString2() const override;

    float x1;
    float y1;
};

class SVGCubicCurveTo : public SVGCommand
{
public:
    SVGCubicCurveTo(float x1, float y1, float x2, float y2, float x, float y, bool absolute)
        : SVGCommand(x, y, absolute), x1(x1), y1(y1), x2(x2), y2(y2) {}
    std::string toString() const override;
    SVGCommandType getType() const override { return absolute ? CubicCurveToAbs : CubicCurveToRel; }
    std::string toString2() const override;

    float x1;
    float y1;
    float x2;
    float y2;
};

class SVGSmoothCubicCurveTo : public SVGCommand
{
public:
    SVGSmoothCubicCurveTo(float x2, float y2, float x, float y, bool absolute)
        : SVGCommand(x, y, absolute), x2(x2), y2(y2) {}
    std::string toString() const override;
    SVGCommandType getType() const override { return absolute ? SmoothCubicCurveToAbs : SmoothCubicCurveToRel; }
    std::string toString2() const override;

    float x2;
    float y2;
};

class SVGSmoothQuadraticCurveTo : public SVGCommand
{
public:
    SVGSmoothQuadraticCurveTo(float x, float y, bool absolute) : SVGCommand(x, y, absolute) {}
    std::string toString() const override;
    SVGCommandType getType() const override
    {
        return absolute ? SmoothQuadraticCurveToAbs : SmoothQuadraticCurveToRel;
    }
    std::string toString2() const override;
};

class SVGArcTo : public SVGCommand
{
public:
    SVGArcTo(float rx, float ry, float rotation, bool largeArc, bool sweep, float x, float y, bool absolute)
        : SVGCommand(x, y, absolute), rx(rx), ry(ry), rotation(rotation), largeArc(largeArc), sweep(sweep) {}
    std::string toString() const override;
    SVGCommandType getType() const override { return absolute ? ArcToAbs : ArcToRel; }
    std::string toString2() const override;

    float rx;
    float ry;
    float rotation;
    bool largeArc;
    bool sweep;
};

class SVGClosePath : public SVGCommand
{
public:
    explicit SVGClosePath(bool absolute) : SVGCommand(0, 0, absolute) {}
    std::string toString() const override;
    SVGCommandType getType() const override { return ClosePath; }
    std::string toString2() const override;
};

// The type of a command letter ("Z" and "z" both close the path), NoCommand otherwise.
SVGCommandType getSVGCommand(char c);
// How many numbers one command of the type takes; 0 for close-path and unknown types.
int getCommandLength(SVGCommandType type);
// Upper-case letters are absolute; close-path counts as relative.
bool isAbsolute(SVGCommandType type);

// The commands one letter and the numbers behind it stand for: complete groups only,
// and groups after a move's first one are lines.
SVGCommandList createCommandChunk(SVGCommandType type, const std::vector<float>& numbers);

// Reads the whole stream; reading stops at the first character that is neither a
// letter, a separator nor a number, keeping what was read up to there.
SVGCommandList parsePath(std::istream& in);

// The same path with absolute commands only. Absolute commands and close-paths are the
// same objects as in the input.
SVGCommandList toAbs(const SVGCommandList& commands);

} // namespace SVGParser
