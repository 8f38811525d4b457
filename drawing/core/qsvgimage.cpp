/*
 * Traces a picture into an SVG file. The save overloads all end in the last one, which converts to
 * grey, filters by mode, packs the ink, has potrace trace it and writes the path list. Smart
 * pointers with matching deleters hold the intermediate results, so an early return frees what
 * exists by then. The output is opened late because opening it for writing empties it.
 */
#include "qsvgimage.h"

#include "imagefilters.h"
#include "potracebitmap.h"
#include "svgwriter.h"

#include <potracelib.h>

#include <cstdio>
#include <memory>

namespace {

struct ParamDeleter {
    void operator()(potrace_param_t* p) const { potrace_param_free(p); }
};
struct StateDeleter {
    void operator()(potrace_state_t* s) const { potrace_state_free(s); }
};
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

std::unique_ptr<QImage> runFilter(int mode, QImage* grey)
{
    switch (mode) {
    case QSvgImage::TraceEdgeDetection: {
        EdgeDection filter(0.1, 0.65);
        return std::unique_ptr<QImage>(filter.filters(grey));
    }
    case QSvgImage::TraceMakeBitmap: {
        MakeBitmap filter(0.45, 4.0);
        return std::unique_ptr<QImage>(filter.filters(grey));
    }
    case QSvgImage::TraceBrightness: {
        Brightness filter(0.1, 0.45);
        return std::unique_ptr<QImage>(filter.filters(grey));
    }
    default:
        return nullptr;
    }
}

bool validMode(int mode)
{
    // Must name the same modes as runFilter; a mode missing here is refused before any filter
    // runs.
    return mode == QSvgImage::TraceEdgeDetection || mode == QSvgImage::TraceMakeBitmap
        || mode == QSvgImage::TraceBrightness;
}

} // namespace

QSvgImage::QSvgImage(const QString& path)
    : m_image(path)
{
}

bool QSvgImage::load(const QImage* image)
{
    if (!image || image->isNull())
        return false;
    m_image = *image;
    return true;
}

bool QSvgImage::save(const QString& path, int mode)
{
    return save(path, &m_image, QSize(), mode);
}

bool QSvgImage::save(const QString& path, QSize size, int mode)
{
    return save(path, &m_image, size, mode);
}

bool QSvgImage::save(const QString& path, const QImage* image, QSize size, int mode)
{
    Q_UNUSED(size);
    if (!image || image->isNull())
        return false;

    QImage grey = image->convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull() || !validMode(mode))
        return false;

    // Declared outside the block so that it outlives the filtered picture, whose memory is freed
    // before the trace.
    BitmapPtr bitmap;
    {
        std::unique_ptr<QImage> ink = runFilter(mode, &grey);
        if (!ink)
            return false;
        bitmap.reset(imageToBitmap(ink.get()));
    }
    if (!bitmap)
        return false;

    std::unique_ptr<potrace_param_t, ParamDeleter> param(potrace_param_default());
    if (!param)
        return false;

    // potrace_trace can return a state whose tracing was not completed, so a non-null pointer
    // alone is not success.
    std::unique_ptr<potrace_state_t, StateDeleter> state(potrace_trace(param.get(), bitmap.get()));
    if (!state || state->status != POTRACE_STATUS_OK)
        return false;

    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.toLocal8Bit().constData(), "w"));
    if (!file)
        return false;

    SvgPageInfo info;
    info.width = bitmap->w;
    info.height = bitmap->h;
    if (page_svg(file.get(), state->plist, &info) != 0)
        return false;
    // The writer does not check its writes: a full disk shows in the stream's state.
    const bool written = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    // release keeps the deleter from closing the file a second time. fclose stands first in the
    // condition so that it runs even when written is false.
    return std::fclose(file.release()) == 0 && written;
}
