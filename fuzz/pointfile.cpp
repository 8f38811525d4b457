// libFuzzer target: any bytes as a teach point file, read line by line as the teach page
// reads it (header, then rows), in both interface languages.
#include "pointfile.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    pointfile::LineReader reader(&buffer);
    QByteArray raw;
    bool first = true;
    while (reader.next(raw)) {
        if (raw.size() > pointfile::kMaxLineBytes + 2)
            std::abort();
        const QStringList fields = pointfile::splitLine(raw);
        if (first && fields.size() == 2)
            pointfile::checkHeader(fields, QStringLiteral("Pelkorn"));
        first = false;
        for (bool chinese : {false, true}) {
            ST_PointInfo point;
            if (!pointfile::decodeRow(fields, chinese, point))
                continue;
            if (fields.size() < 11 || fields.size() > 14)
                std::abort();
            // A decoded row is written back as one line of at most 14 fields.
            const QString line = pointfile::rowLine(point);
            if (line.contains(QLatin1Char('\n')))
                std::abort();
            for (int c = 0; c < 8; ++c)
                pointfile::limitCell(c, c < 6 ? point.joints[c] : c == 6 ? point.speed : point.pause);
        }
    }
    return 0;
}
