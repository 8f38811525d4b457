#pragma once

#include "gcodestruct.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The drawing run's pure parts: reading the temporary G-code file into steps, mapping
// picture pixels onto the paper, and the pacing rule. No widgets; any thread.
namespace RunSteps {

// The paper in drawing units: the picture's top left lies at (kPaperLeft, kPaperTop),
// picture x runs along drawing +x and picture y along drawing -y.
constexpr float kPaperWidth = 150;
constexpr float kPaperHeight = 160;
constexpr float kPaperLeft = 120;
constexpr float kPaperTop = 80;

// Fills rx, ry, rz from x, y, z for a view of viewWidth x viewHeight pixels: the view is
// scaled by the larger ratio so that it fits the paper with its aspect kept; points
// beyond the paper are clamped to its edge.
void mapToPaper(GCodeStruct* step, float viewWidth, float viewHeight);

// One raw file line (line end included). False when it gives no step (blank, only a
// comment). A value that is not a finite float ("nan", "inf", 1e39) clears *finite.
bool parseGCodeLine(const QByteArray& raw, GCodeStruct* step, bool* finite);

struct GCodeReadResult
{
    bool opened = false;
    int nonFiniteLine = 0; // first file line (1-based) holding a value that is not finite
};

// Reads the file into steps (emptied first, and left empty when a value is not finite).
GCodeReadResult readGCodeFile(const QString& path, float viewWidth, float viewHeight,
                              std::vector<GCodeStruct>* steps);

// Straight-line distance of the drawing targets of two steps.
float stepDistance(const GCodeStruct& from, const GCodeStruct& to);

// The pacing rule: a step is due once the milliseconds (fractions included) since the
// previous step's due moment, times the speed in drawing units per millisecond, exceed
// the distance to travel.
bool stepDue(double elapsedMs, float speed, float distance);

// Milliseconds a step of distance takes at speed: distance over speed.
double stepInterval(float speed, float distance);

// A speed the pacing can use: finite and above 0.
bool usableDrawSpeed(float speed);

} // namespace RunSteps
