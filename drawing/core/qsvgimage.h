#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Holds one picture and traces it into a one-path SVG file: grey conversion, the
// filter of the trace mode, packing into a bilevel bitmap, potrace with its default
// parameters, and the SVG writer. Used for one trace on the GUI thread, then dropped.
class QSvgImage
{
public:
    // The int mode argument of save.
    enum TraceMode {
        TraceEdgeDetection = 0, // inserted pictures
        TraceMakeBitmap = 1,
        TraceBrightness = 2, // the drawing run
    };

    QSvgImage() = default;
    // A file that cannot be read leaves the holder empty; save then fails.
    explicit QSvgImage(const QString& path);

    // False for a null pointer or an empty image.
    bool load(const QImage* image);

    // The size is not used; it is kept for the callers' signature.
    bool save(const QString& path, int mode);
    bool save(const QString& path, QSize size, int mode);
    // True when the SVG file was written whole. The file is opened only after a
    // successful trace, so failures leave an existing file untouched.
    bool save(const QString& path, const QImage* image, QSize size, int mode);

private:
    QImage m_image;
};
