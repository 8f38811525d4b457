// libFuzzer target: any bytes as a drawing file, an NC file and a G-code file, read through
// the canvas's readers from one temporary file.
#include "pointfiles.h"
#include "runsteps.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Callers narrow doubles to float first, so a coordinate beyond float range counts as not finite
// too.
bool finite(float v)
{
    return std::isfinite(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so one directory and one path serve all inputs of the process.
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("input"));
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("dravik.drawing.*.debug=false"));
        return true;
    }();
    (void)quiet;
    {
        // The inner scope closes the file, which flushes it before the readers open it. Truncate
        // removes the tail of a longer earlier input.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    for (const PointFiles::FileResult& r : {PointFiles::readDrawingFile(path), PointFiles::readNcFile(path)}) {
        if (!r.opened)
            std::abort();
        for (const StrokePoint& p : r.points)
            if (!finite(float(p.x)) || !finite(float(p.y)))
                std::abort();
    }

    std::vector<GCodeStruct> steps;
    // 300 by 320 is twice the paper's 150 by 160, so both ratios are 2.
    const RunSteps::GCodeReadResult g = RunSteps::readGCodeFile(path, 300.f, 320.f, &steps);
    if (!g.opened || (g.nonFiniteLine > 0 && !steps.empty()))
        std::abort();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const GCodeStruct& s = steps[i];
        if (!finite(s.rx) || !finite(s.ry) || !finite(s.rz))
            std::abort();
        // The result is dropped; the call is there to run the code on neighbouring steps.
        if (i > 0)
            RunSteps::stepDistance(steps[i - 1], s);
    }
    return 0;
}
