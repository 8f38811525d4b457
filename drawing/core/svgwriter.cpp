/*
 * Writes traced potrace curves as an SVG document with a single filled path. page_svg puts out the
 * header, svg_emit_path_tree walks the shapes and their holes, and svg_emit_path turns each curve
 * into path data. One SvgWriter passes through all of them, so pen position, last letter and
 * column carry over from curve to curve, and relative numbers are right only in the order written.
 */
#include "svgwriter.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

namespace {

constexpr int kMaxColumns = 75;
constexpr char kPathOpen[] = "<path d=\"";

struct Point {
    long x;
    long y;
};

// State of the one file being written.
struct SvgWriter {
    FILE* out = nullptr;
    int column = 0;
    // True once a token is out, so that the next one needs a space or a line break before it.
    bool separator = false;
    // The pen's rounded position, the base for the next relative numbers.
    Point current{0, 0};
    // Path data may leave out a letter that repeats the one before; this tells when.
    char lastLetter = 0;
};

// Rounds to whole pixels, halves upward: 2.5 gives 3 and -2.5 gives -2.
Point unit(potrace_dpoint_t p)
{
    return Point{static_cast<long>(std::floor(p.x + 0.5)), static_cast<long>(std::floor(p.y + 0.5))};
}

// "%f" as the C locale writes it. The program runs in the user's locale, whose decimal
// comma would make the sizes unreadable and split the viewBox numbers.
std::string fixed6(double v)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(6) << v;
    return out.str();
}

// Formats a piece of path data and writes it token by token, breaking lines so that
// they stay within kMaxColumns.
void svg_emit_tokens(SvgWriter& w, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void svg_emit_tokens(SvgWriter& w, const char* fmt, ...)
{
    char buf[4096];
    va_list args;
    va_start(args, fmt);
    // The longest format used here holds six numbers, far less than the buffer.
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    char* p = buf;
    while (*p) {
        while (*p == ' ')
            ++p;
        if (!*p)
            break;
        const std::size_t len = std::strcspn(p, " ");
        const int cols = static_cast<int>(len);
        if (w.separator) {
            // The 1 is the space. At column 70 a token of 4 still fits, ending at 75, while one of
            // 5 goes to a new line, where the break itself separates.
            if (w.column + cols + 1 > kMaxColumns) {
                std::fputc('\n', w.out);
                w.column = 0;
                w.separator = false;
            } else {
                std::fputc(' ', w.out);
                ++w.column;
            }
        }
        std::fwrite(p, 1, len, w.out);
        w.column += cols;
        w.separator = true;
        p += len;
    }
}

void svg_emit_path(SvgWriter& w, const potrace_curve_t& curve, bool absolute)
{
    const int n = curve.n;
    // The tracer never makes an empty curve; there is nothing sensible to draw for one.
    if (n <= 0)
        return;

    // Traced curves are closed: the end of the last segment is the start of the first.
    const Point start = unit(curve.c[n - 1][2]);
    if (absolute) {
        svg_emit_tokens(w, "M%ld %ld", start.x, start.y);
        w.lastLetter = 'M';
    } else {
        svg_emit_tokens(w, "m%ld %ld", start.x - w.current.x, start.y - w.current.y);
        w.lastLetter = 'm';
    }
    w.current = start;

    for (int i = 0; i < n; ++i) {
        switch (curve.tag[i]) {
        case POTRACE_CURVETO: {
            const Point q1 = unit(curve.c[i][0]);
            const Point q2 = unit(curve.c[i][1]);
            const Point q3 = unit(curve.c[i][2]);
            const Point cur = w.current;
            // Differences are taken between rounded points, so rounding errors do not add up along
            // the curve. All three points are relative to the segment's start.
            svg_emit_tokens(w, w.lastLetter == 'c' ? "%ld %ld %ld %ld %ld %ld" : "c%ld %ld %ld %ld %ld %ld",
                            q1.x - cur.x, q1.y - cur.y, q2.x - cur.x, q2.y - cur.y, q3.x - cur.x,
                            q3.y - cur.y);
            w.lastLetter = 'c';
            w.current = q3;
            break;
        }
        case POTRACE_CORNER: {
            // A corner is two straight lines, to the vertex at index 1 and on to the end at index
            // 2; index 0 is not used.
            const Point q = unit(curve.c[i][1]);
            const Point q2 = unit(curve.c[i][2]);
            svg_emit_tokens(w, w.lastLetter == 'l' ? "%ld %ld" : "l%ld %ld", q.x - w.current.x,
                            q.y - w.current.y);
            w.lastLetter = 'l';
            // Continues under the same l, and is relative to the vertex, as w.current still holds
            // the segment's start.
            svg_emit_tokens(w, "%ld %ld", q2.x - q.x, q2.y - q.y);
            w.current = q2;
            break;
        }
        default:
            break;
        }
    }
    // Written directly, so no space comes before it. The curve has ended at its start, so
    // w.current stays right for a relative m that follows.
    std::fputc('z', w.out);
    ++w.column;
}

// Outer shapes absolutely, then their holes relatively, then the shapes inside each hole.
void svg_emit_path_tree(SvgWriter& w, potrace_path_t* plist)
{
    for (potrace_path_t* p = plist; p; p = p->sibling) {
        svg_emit_path(w, p->curve, true);
        for (potrace_path_t* q = p->childlist; q; q = q->sibling)
            svg_emit_path(w, q->curve, false);
        // A second pass, so that all holes of a shape come out before anything nested in them.
        for (potrace_path_t* q = p->childlist; q; q = q->sibling)
            svg_emit_path_tree(w, q->childlist);
    }
}

} // namespace

int page_svg(FILE* fout, potrace_path_t* plist, SvgPageInfo* info)
{
    if (!fout)
        return 1;
    const double width = info ? info->width : 0;
    const double height = info ? info->height : 0;

    std::fputs("<?xml version=\"1.0\" standalone=\"no\"?>\n", fout);
    std::fputs("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n", fout);
    std::fputs(" \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n", fout);
    std::fputs("<svg version=\"1.0\" xmlns=\"http://www.w3.org/2000/svg\"\n", fout);
    const std::string wText = fixed6(width);
    const std::string hText = fixed6(height);
    // The sizes go in as finished text; the path's whole numbers have no decimal sign and can use
    // printf directly.
    std::fprintf(fout, " width=\"%s\" height=\"%s\" viewBox=\"0 0 %s %s\"\n", wText.c_str(), hText.c_str(),
                 wText.c_str(), hText.c_str());
    std::fputs(" preserveAspectRatio=\"xMidYMid meet\">\n", fout);
    std::fputs("<metadata>\n", fout);
    std::fputs("Created by Qe\n", fout);
    std::fputs("</metadata>\n", fout);
    std::fputs("<g fill=\"#000000\" stroke=\"none\">\n", fout);

    SvgWriter w;
    w.out = fout;
    std::fputs(kPathOpen, fout);
    // sizeof counts the closing NUL, so the first line starts with 9 columns used.
    w.column = static_cast<int>(sizeof kPathOpen - 1);
    w.separator = false;
    svg_emit_path_tree(w, plist);
    std::fputs("\"/>\n", fout);

    std::fputs("</g>\n", fout);
    std::fputs("</svg>\n", fout);
    // The file is flushed but left open for the caller to close.
    std::fflush(fout);
    return 0;
}
