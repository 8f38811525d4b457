#pragma once

#include <potracelib.h>

#include <cstdio>

// What the SVG writer needs besides the curves: the bitmap's size in pixels.
struct SvgPageInfo {
    double width = 0;
    double height = 0;
};

// Writes the traced curves as one black path in bitmap pixel coordinates (y down, no
// transform). Outer curves start with an absolute "M", holes with a relative "m";
// path data lines stay within 75 columns. Returns 1 without writing when fout is null,
// otherwise 0 (write errors are not detected).
int page_svg(FILE* fout, potrace_path_t* plist, SvgPageInfo* info);
