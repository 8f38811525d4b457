/*
 * Packs an 8-bit ink picture into the word-based bitmap that potrace reads, and allocates and
 * frees such bitmaps. The conversion first gets a zeroed bitmap and then fills it row by row, with
 * the picture's top row as row 0 of the map. The bitmap header and its words are two separate heap
 * blocks, released together by one function.
 */
#include "potracebitmap.h"

#include <QImage>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kWordBits = 64;
static_assert(sizeof(potrace_word) * CHAR_BIT == kWordBits, "potrace words must be 64 bits wide");
} // namespace

potrace_bitmap_t* bitmapNew(int w, int h)
{
    if (w < 0 || h < 0) {
        errno = ENOMEM;
        return nullptr;
    }
    // Words per row, rounded up: a width of 64 needs 1, a width of 65 needs 2.
    const int dy = w == 0 ? 0 : (w - 1) / kWordBits + 1;
    // The word count must fit the int arithmetic potrace indexes with, and the byte
    // count must fit a size_t.
    if (dy != 0 && h > INT_MAX / dy) {
        errno = ENOMEM;
        return nullptr;
    }
    const std::size_t words = static_cast<std::size_t>(h) * static_cast<std::size_t>(dy);
    if (words > SIZE_MAX / sizeof(potrace_word)) {
        errno = ENOMEM;
        return nullptr;
    }

    auto* bm = static_cast<potrace_bitmap_t*>(std::malloc(sizeof(potrace_bitmap_t)));
    if (!bm)
        return nullptr;
    bm->w = w;
    bm->h = h;
    bm->dy = dy;
    // calloc may answer a request for 0 elements with null, which the check below would take for a
    // failure, hence at least one word.
    bm->map = static_cast<potrace_word*>(std::calloc(words ? words : 1, sizeof(potrace_word)));
    if (!bm->map) {
        std::free(bm);
        errno = ENOMEM;
        return nullptr;
    }
    return bm;
}

void bitmapFree(potrace_bitmap_t* bm)
{
    if (!bm)
        return;
    std::free(bm->map);
    std::free(bm);
}

potrace_bitmap_t* imageToBitmap(QImage* image)
{
    if (!image || image->isNull() || image->width() == 0 || image->height() == 0)
        return nullptr;
    const QImage grey = image->format() == QImage::Format_Grayscale8
        ? *image
        : image->convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return nullptr;

    const int w = grey.width();
    const int h = grey.height();
    potrace_bitmap_t* bm = bitmapNew(w, h);
    if (!bm)
        return nullptr;

    // Whole words at a time; bits past the width stay 0 from calloc.
    for (int y = 0; y < h; ++y) {
        const uchar* line = grey.constScanLine(y);
        potrace_word* row = bm->map + static_cast<std::ptrdiff_t>(y) * bm->dy;
        for (int wi = 0; wi < bm->dy; ++wi) {
            const int x0 = wi * kWordBits;
            // For a width of 70 the second word starts at pixel 64 and takes 6 pixels, in bits 63
            // down to 58.
            const int n = std::min(kWordBits, w - x0);
            potrace_word word = 0;
            // The comparison is widened to a word before the shift, since an int is too narrow for
            // shifts up to 63.
            for (int i = 0; i < n; ++i)
                word |= potrace_word(line[x0 + i] != 0xFF) << (kWordBits - 1 - i);
            row[wi] = word;
        }
    }
    return bm;
}
