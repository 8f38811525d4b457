#pragma once

#include <potracelib.h>

#include <memory>

class QImage;

// potrace's bitmap: dy 64-bit words per row, most significant bit leftmost, a set bit
// is ink. Bitmaps made here are released with bitmapFree.

// A zeroed w x h bitmap, or null with errno ENOMEM when the word count overflows or
// the allocation fails. At least one word is allocated.
potrace_bitmap_t* bitmapNew(int w, int h);
void bitmapFree(potrace_bitmap_t* bm);

struct BitmapDeleter {
    void operator()(potrace_bitmap_t* bm) const { bitmapFree(bm); }
};
using BitmapPtr = std::unique_ptr<potrace_bitmap_t, BitmapDeleter>;

// Packs a filter output: every pixel other than 0xFF is ink. Null for a null or empty
// image, or when bitmapNew fails. The caller owns the result (bitmapFree).
potrace_bitmap_t* imageToBitmap(QImage* image);
