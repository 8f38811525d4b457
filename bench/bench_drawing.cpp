// Tracing a 1200 x 800 picture of line art and text in the drawing run's mode (2) and
// the inserted pictures' mode (0), each including the SVG write, against the potrace
// command-line tool on the same bitmap; and parse plus G-code generation of the result.
#include "gcode.h"
#include "imagefilters.h"
#include "qsvgimage.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <memory>

// Passed to posix_spawn() so that the tool runs with this program's environment.
extern char** environ;

namespace {

const char* const kPotrace = "/usr/bin/potrace";

// These pointers refer to locals of main(), which sets them before any benchmark runs; nothing
// here deletes them.
QTemporaryDir* g_dir = nullptr;
// The picture as a loaded file gives it (RGB32, what inserted pictures trace in mode 0)
// and as the drawing run renders its scene (8-bit grey, traced in mode 2).
QImage* g_picture = nullptr;
QImage* g_greyPicture = nullptr;

const QImage& pictureFor(int mode)
{
    return mode == 2 ? *g_greyPicture : *g_picture;
}

// Needs a running QGuiApplication because it draws text. If the named font is missing Qt
// substitutes another, which changes the outlines and so the amount of work measured.
QImage makePicture()
{
    QImage img(1200, 800, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawEllipse(QPointF(200, 200), 160, 120);
    p.drawRect(420, 60, 300, 220);
    for (int i = 0; i < 12; ++i)
        p.drawLine(QPointF(780 + 30 * i, 60), QPointF(800 + 28 * i, 330));
    QPainterPath wave;
    wave.moveTo(40, 420);
    // Each turn adds one 80 pixel wave. The first runs from x 40 to 120 with control points at 60
    // and 100, one above and one below the line; the last ends at 1160.
    for (int i = 1; i <= 14; ++i)
        wave.cubicTo(40 + 80 * i - 60, 340, 40 + 80 * i - 20, 500, 40 + 80 * i, 420);
    p.drawPath(wave);
    p.setPen(QPen(Qt::black, 1.5));
    // drawArc() counts in sixteenths of a degree, so arc i starts at 20 * i degrees and spans 270.
    for (int i = 0; i < 9; ++i)
        p.drawArc(QRectF(60 + 120 * i, 470, 100, 90), 16 * 20 * i, 16 * 270);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(46);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(40, 580, 1120, 80), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Pelkorn arm drawing: 0123456789"));
    font.setBold(false);
    font.setPixelSize(26);
    p.setFont(font);
    p.drawText(QRect(40, 670, 1120, 110), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("The quick brown fox jumps over the lazy dog. Sphinx of black quartz, judge my vow! "
                              "Pack my box with five dozen liquor jugs."));
    return img;
}

// Writes binary PBM: a text header, then rows of one bit per pixel where 1 is black. Every value
// other than 0xFF becomes black. The image must have 8 bits per pixel, since x indexes the scan
// line directly.
bool writePbm(const QString& path, const QImage& filtered)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QByteArray("P4\n") + QByteArray::number(filtered.width()) + ' ' + QByteArray::number(filtered.height())
            + '\n');
    // Rows are padded to whole bytes: a width of 1200 takes 150 bytes and 1201 would take 151.
    QByteArray row((filtered.width() + 7) / 8, 0);
    for (int y = 0; y < filtered.height(); ++y) {
        row.fill(0);
        // The leftmost pixel is the highest bit. Pixel 10 lands in byte 1 as 0x80 >> 2, which is
        // 0x20.
        for (int x = 0; x < filtered.width(); ++x)
            if (filtered.constScanLine(y)[x] != 0xFF)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        f.write(row);
    }
    return true;
}

// Makes the bitmap for the command-line tool once per mode. Later calls find the file in the
// temporary directory, which lasts for one run.
QString filteredPbm(int mode)
{
    const QString path = g_dir->filePath(QStringLiteral("mode%1.pbm").arg(mode));
    if (QFile::exists(path))
        return path;
    QImage grey = pictureFor(mode).convertToFormat(QImage::Format_Grayscale8);
    // Takes ownership of the image that filters() returns.
    std::unique_ptr<QImage> out(mode == 0 ? EdgeDection(0.1, 0.65).filters(&grey)
                                          : Brightness(0.1, 0.45).filters(&grey));
    writePbm(path, *out);
    return path;
}

// Traces the picture once and cuts the path data out of the saved SVG, so that the parser is
// measured on real tracer output.
QByteArray tracedPathData(int mode)
{
    const QString path = g_dir->filePath(QStringLiteral("path%1.svg").arg(mode));
    QSvgImage svg;
    svg.load(&pictureFor(mode));
    svg.save(path, mode);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray all = f.readAll();
    // The 9 is the length of the searched text, which puts start on the first character of the
    // data.
    const int start = all.indexOf("<path d=\"") + 9;
    return all.mid(start, all.indexOf("\"/>", start) - start);
}

void BM_Trace(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const QString out = g_dir->filePath(QStringLiteral("trace.svg"));
    const QImage& picture = pictureFor(mode);
    for (auto _ : state) {
        // A new object for each pass, so loading is timed along with tracing and writing.
        QSvgImage svg;
        svg.load(&picture);
        if (!svg.save(out, picture.size(), mode))
            state.SkipWithError("trace failed");
    }
    state.SetLabel(mode == 0 ? "mode 0, edges, RGB32 input" : "mode 2, brightness, grey input");
}

// The tool's default settings are the library's; -s writes SVG.
void BM_PotraceCli(benchmark::State& state)
{
    const int mode = int(state.range(0));
    // The bitmap is made before the loop, so filtering is not part of the tool's time, whereas
    // BM_Trace starts from the unfiltered picture.
    const QByteArray in = QFile::encodeName(filteredPbm(mode));
    const QByteArray out = QFile::encodeName(g_dir->filePath(QStringLiteral("cli.svg")));
    char* argv[] = {const_cast<char*>("potrace"), const_cast<char*>("-s"), const_cast<char*>("-o"),
                    const_cast<char*>(out.constData()), const_cast<char*>(in.constData()), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, kPotrace, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("potrace not runnable");
            break;
        }
        int status = 0;
        // Waiting puts the whole life of the child into the measured wall time, process start
        // included. The CPU column does not cover the child's work, so wall time is the one to
        // compare.
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("potrace failed");
            break;
        }
    }
    state.SetLabel(mode == 0 ? "mode 0 bitmap" : "mode 2 bitmap");
}

void BM_ParseAndGcode(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const QByteArray data = tracedPathData(mode);
    const QByteArray out = QFile::encodeName(g_dir->filePath(QStringLiteral("out.gcode")));
    for (auto _ : state) {
        // Built anew each time so that nothing carries over from the pass before.
        GcodeGenerator gen;
        gen.setGcodeType(GcodeGenerator::GcodePenPlot);
        gen.goGcode(data.constData(), out.constData(), QTransform());
    }
    // The rate counts path data read, not G-code written.
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
    state.SetLabel(QStringLiteral("%1 bytes of path data, %2 file bytes")
                       .arg(data.size())
                       .arg(QFile(QString::fromLocal8Bit(out)).size())
                       .toStdString());
}

// Same input as BM_ParseAndGcode, so the gap between the two is roughly the cost of generating and
// writing the G-code.
void BM_ParseOnly(benchmark::State& state)
{
    const QByteArray data = tracedPathData(int(state.range(0)));
    for (auto _ : state) {
        GcodeGenerator gen;
        // Keeps the compiler from dropping a parse whose result is not used.
        benchmark::DoNotOptimize(gen.parsePath(data.constData()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}

} // namespace

// The argument is the trace mode, read back through state.range(0).
BENCHMARK(BM_Trace)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PotraceCli)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndGcode)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must be set before the application object is built, which is when Qt picks its platform. A
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("dravik.drawing.*.debug=false"));
    // Outlives all benchmark runs, then removes itself and their output files when main() returns.
    QTemporaryDir dir;
    QImage picture = makePicture();
    // Converted once up front, so the grey conversion is not timed in mode 2.
    QImage greyPicture = picture.convertToFormat(QImage::Format_Grayscale8);
    g_dir = &dir;
    g_picture = &picture;
    g_greyPicture = &greyPicture;
    // To look at what is traced.
    if (!qEnvironmentVariableIsEmpty("DRAVIK_BENCH_PICTURE"))
        picture.save(qEnvironmentVariable("DRAVIK_BENCH_PICTURE"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
