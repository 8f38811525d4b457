// libFuzzer target: any bytes as SVG path data. The generator's file goes to /dev/null
// so that nothing is written into the tree.
#include "gcode.h"
#include "svgparser.h"

#include <QLoggingCategory>
#include <QTransform>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("dravik.drawing.*.debug=false"));
        return true;
    }();
    (void)quiet;

    const std::string text(reinterpret_cast<const char*>(data), size);

    std::istringstream in(text);
    const SVGParser::SVGCommandList relative = SVGParser::parsePath(in);
    const SVGParser::SVGCommandList absolute = SVGParser::toAbs(relative);
    if (absolute.size() != relative.size())
        std::abort();
    for (const SVGParser::SVGCommandPtr& c : absolute) {
        if (c->getType() != SVGParser::ClosePath && !c->absolute)
            std::abort();
        c->toString();
    }

    // The text up to its first NUL is what a C caller would hand over.
    GcodeGenerator gen;
    const double scale = size ? 1.0 + data[0] / 16.0 : 1.0;
    gen.goGcode(text.c_str(), "/dev/null", QTransform::fromScale(scale, -scale).translate(3, 7));
    return 0;
}
