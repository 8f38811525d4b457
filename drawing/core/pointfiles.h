#pragma once

#include "strokepoint.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Readers of the two point-file formats that the canvas opens into stroke points. No
// widgets; any thread.
//
// Drawing file: one "x,y,z" per line, x and y relative to the view centre, z above 0 for
// a raised pen. A stroke is a pen-up line at its first point, a pen-down line at the same
// point, then one pen-down line per further point.
//
// NC file: "g0"/"g1" moves with x, y, z words (an optional "n<number>" first), and
// "matrix x|y|z a b c d" lines that set one column and translation entry of the
// placement transform.
namespace PointFiles {

struct DrawingState
{
    float px = 9999;
    float py = 9999;
    float pz = 9999;
};

struct NcState
{
    float columns[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; // images of x, y, z
    float translation[3] = {0, 0, 0};
    float pos[3] = {0, 0, 0};
    QString previous; // the last move command
};

enum class LineResult {
    Ignored,     // read, nothing to keep (also: a line without three fields)
    Point,       // *point was filled
    NonFinite,   // a value float cannot hold; the line changed nothing
    MatrixError, // NC: a "matrix" line of no known form
    Unresolved,  // NC: a command no rule reads
};

LineResult readDrawingLine(const QByteArray& raw, DrawingState* state, StrokePoint* point);
LineResult readNcLine(const QByteArray& raw, NcState* state, StrokePoint* point);

struct FileResult
{
    bool opened = false;
    std::vector<StrokePoint> points;
    int nonFiniteLines = 0;
    QStringList errors; // lines for the error log, in file order
};

FileResult readDrawingFile(const QString& path);
FileResult readNcFile(const QString& path);

} // namespace PointFiles
