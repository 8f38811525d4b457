/*
 * Reduces a picture to ink and background by three methods: a threshold on local contrast, on
 * Sobel edge strength, or on the grey value itself. Each override works on an 8-bit grey version
 * and leaves the input's pixels unchanged. The contrast method blurs a copy with a recursive
 * low-pass, rows first and then columns, and thresholds the difference. Results sit in a
 * unique_ptr until release hands them over, so a failed allocation ends as a null pointer without
 * a leak.
 */
#include "imagefilters.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr uchar kInk = 0x00;
constexpr uchar kBackground = 0xFF;

// Filters read raw bytes, so anything that is not 8-bit grey is converted first
// (a no-op shallow copy for the grey copy that QSvgImage hands in).
QImage asGrey(const QImage& image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// Truncate toward zero and keep 8 bits, as the pixel stores of the low-pass do.
inline uchar store8(double v)
{
    // The detour through long long keeps the conversion defined for values above 255, which a
    // direct cast from double to uchar would not be.
    return static_cast<uchar>(static_cast<long long>(v));
}

// Recursive low-pass of radius r along one line of n pixels spaced `stride` bytes apart.
void lowpassLine(uchar* p, int n, std::ptrdiff_t stride, double c, double d)
{
    // f and g are two chained smoothing stages that carry over from pass to pass. Resetting them
    // before the backward pass would darken the end of the line, because that pass starts from
    // what the forward pass built up there.
    double f = 0;
    double g = 0;
    for (int i = 0; i < n; ++i) {
        uchar& v = p[i * stride];
        f = f * c + v * d;
        g = g * c + f * d;
        v = store8(g);
    }
    for (int i = n - 1; i >= 0; --i) {
        uchar& v = p[i * stride];
        f = f * c + v * d;
        g = g * c + f * d;
        v = store8(g);
    }
    // What is left in f and g after the backward pass is spill beyond the start of the line; it is
    // folded back onto the first pixels until it has faded below 1/255.
    for (int i = 0; i < n; ++i) {
        f = f * c;
        g = g * c + f * d;
        if (f + g < 1.0 / 255.0)
            break;
        uchar& v = p[i * stride];
        v = store8(v + g);
    }
}

// Sobel magnitudes |Gx| + |Gy|, capped at 255, for the inner pixels of one row.
void rowMagnitudes(const uchar* __restrict u, const uchar* __restrict m, const uchar* __restrict d,
                   unsigned short* __restrict mags, int w)
{
    for (int x = 1; x < w - 1; ++x) {
        const int gx = (u[x + 1] + 2 * m[x + 1] + d[x + 1]) - (u[x - 1] + 2 * m[x - 1] + d[x - 1]);
        const int gy = (u[x - 1] + 2 * u[x] + u[x + 1]) - (d[x - 1] + 2 * d[x] + d[x + 1]);
        const int mag = std::abs(gx) + std::abs(gy);
        mags[x] = static_cast<unsigned short>(mag > 255 ? 255 : mag);
    }
}

void lowpass(QImage& image, double r)
{
    // For r = 4, b is 1.125, c about 0.61 and d about 0.39. As c + d = 1, each stage has a gain of
    // 1.
    const double b = 1 + 2 / (r * r);
    const double c = b - std::sqrt(b * b - 1);
    const double d = 1 - c;
    const int w = image.width();
    const int h = image.height();
    const std::ptrdiff_t bpl = image.bytesPerLine();
    uchar* bits = image.bits();
    for (int y = 0; y < h; ++y)
        lowpassLine(bits + y * bpl, w, 1, c, d);
    for (int x = 0; x < w; ++x)
        lowpassLine(bits + x, h, bpl, c, d);
}

} // namespace

QImage* Filter::filters(QImage* image)
{
    if (!image)
        return nullptr;
    auto out = std::make_unique<QImage>(image->width(), image->height(), image->format());
    return out->isNull() ? nullptr : out.release();
}

QImage* MakeBitmap::filters(QImage* image)
{
    if (!image || image->width() == 0 || image->height() == 0)
        return nullptr;

    QImage grey = image->convertToFormat(QImage::Format_Grayscale8);
    QImage low = grey.copy();
    if (grey.isNull() || low.isNull())
        return nullptr;
    lowpass(low, 4);

    const double t = m_param1 * 255;
    const int w = grey.width();
    for (int y = 0; y < grey.height(); ++y) {
        uchar* line = grey.scanLine(y);
        const uchar* lowLine = low.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            // An even area gives 128. With m_param1 = 0.45 the limit is 114.75, so a pixel 13
            // levels darker than its blurred surroundings gives 115 and stays background, while
            // one 14 darker gives 114 and becomes ink.
            const uchar hp = static_cast<uchar>(line[x] - lowLine[x] + 128);
            line[x] = hp >= t ? kBackground : kInk;
        }
    }
    auto out = std::make_unique<QImage>(grey.copy());
    return out->isNull() ? nullptr : out.release();
}

QImage* EdgeDection::filters(QImage* image)
{
    return grayMapSobel(image, m_param1, m_param2);
}

QImage* EdgeDection::grayMapSobel(QImage* image, double low, double high)
{
    if (!image)
        return nullptr;
    const QImage g = asGrey(*image);
    const int w = g.width();
    const int h = g.height();
    auto out = std::make_unique<QImage>(w, h, QImage::Format_Grayscale8);
    if (out->isNull())
        return nullptr;

    const unsigned lo = static_cast<unsigned>(low * 255);
    const unsigned hi = static_cast<unsigned>(high * 255);

    // First the magnitude of a whole row (a loop the compiler can vectorise), then the
    // neighbour rules only where the magnitude reaches both thresholds: below them every
    // rule ends in background.
    const unsigned skipBelow = std::min(lo, hi);
    std::vector<unsigned short> mags(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        uchar* o = out->scanLine(y);
        if (y == 0 || y == h - 1) {
            std::fill(o, o + w, kBackground);
            continue;
        }
        o[0] = kBackground;
        o[w - 1] = kBackground;
        const uchar* u = g.constScanLine(y - 1);
        const uchar* m = g.constScanLine(y);
        const uchar* d = g.constScanLine(y + 1);
        rowMagnitudes(u, m, d, mags.data(), w);
        for (int x = 1; x < w - 1; ++x) {
            const unsigned mag = mags[static_cast<std::size_t>(x)];
            // skipBelow is the smaller threshold because low may exceed high: a magnitude between
            // the two must still reach the test against hi, which can make it ink.
            if (mag < skipBelow) {
                o[x] = kBackground;
                continue;
            }
            const int gx = (u[x + 1] + 2 * m[x + 1] + d[x + 1]) - (u[x - 1] + 2 * m[x - 1] + d[x - 1]);
            const int gy = (u[x - 1] + 2 * u[x] + u[x + 1]) - (d[x - 1] + 2 * d[x] + d[x + 1]);

            // The two neighbours along the gradient; their grey values are compared.
            unsigned n1;
            unsigned n2;
            if (gx != 0) {
                // Slope gy / gx in units of 1/1024, which keeps the direction test in integers:
                // 414 is a slope of about 0.40, 2472 one of about 2.41. gy is up minus down, so a
                // positive slope runs from lower left to upper right.
                const int q = (gy * 1024) / gx;
                if (std::abs(q) > 2472) {
                    n1 = u[x];
                    n2 = d[x];
                } else if (q > 414) {
                    n1 = d[x - 1];
                    n2 = u[x + 1];
                } else if (q < -414) {
                    n1 = u[x - 1];
                    n2 = d[x + 1];
                } else {
                    n1 = m[x - 1];
                    n2 = m[x + 1];
                }
            } else if (gy != 0) {
                n1 = u[x];
                n2 = d[x];
            } else {
                n1 = m[x - 1];
                n2 = m[x + 1];
            }

            uchar px;
            // This test comes before the thresholds: a magnitude of 200 beside a grey value of 230
            // ends as background even with hi at 165.
            if (mag < n1 || mag < n2) {
                px = kBackground;
            } else if (mag >= hi) {
                px = kInk;
            } else if (mag < lo) {
                px = kBackground;
            } else {
                // Between the thresholds the surrounding grey values decide: with lo 25 and hi
                // 165, a magnitude of 100 that got this far becomes ink if one of the eight
                // neighbours is 166 or brighter.
                const bool strongNeighbour = u[x - 1] > hi || u[x] > hi || u[x + 1] > hi
                    || m[x - 1] > hi || m[x + 1] > hi
                    || d[x - 1] > hi || d[x] > hi || d[x + 1] > hi;
                px = strongNeighbour ? kInk : kBackground;
            }
            o[x] = px;
        }
    }
    return out.release();
}

QImage* Brightness::filters(QImage* image)
{
    if (!image)
        return nullptr;
    const QImage g = asGrey(*image);
    // For 0.1 and 0.45 the limits are 76.8 and 345.6. The upper one lies beyond 255, so grey 0 to
    // 76 becomes ink and 77 to 255 background.
    const double lo = m_param1 * 3 * 256;
    const double hi = m_param2 * 3 * 256;
    const int w = g.width();
    const int h = g.height();
    auto out = std::make_unique<QImage>(w, h, QImage::Format_Grayscale8);
    if (out->isNull())
        return nullptr;
    // Only 256 grey values exist: decide each once.
    uchar table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = (lo <= v && v < hi) ? kBackground : kInk;
    for (int y = 0; y < h; ++y) {
        const uchar* in = g.constScanLine(y);
        uchar* o = out->scanLine(y);
        for (int x = 0; x < w; ++x)
            o[x] = table[in[x]];
    }
    return out.release();
}
