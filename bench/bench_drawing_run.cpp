// The drawing run on a 1200 x 800 canvas of line art, text and strokes: each stage of the
// conversion (render, trace with the SVG write, reading the path back, G-code file, reading
// the steps), the whole conversion, and streaming 5000 steps to the simulator at time
// scale 0 with every step due at the next tick.
#include "config.h"
#include "gcode.h"
#include "globaldata.h"
#include "graphicsview.h"
#include "qarm6.h"
#include "qserial.h"
#include "qsvgimage.h"
#include "runsteps.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

namespace {

// Stays null until main has built and filled the view. The benchmark functions below use it
// without a check, so they may run only after that assignment and while main's view is alive.
GraphicsView* g_view = nullptr;

void fillCanvas(GraphicsView* view)
{
    QGraphicsScene* s = view->scene();
    const QPen pen(Qt::black, 3);
    s->addEllipse(40, 40, 320, 240, pen);
    s->addRect(420, 60, 300, 220, pen);
    for (int i = 0; i < 12; ++i)
        s->addLine(780 + 30 * i, 60, 800 + 28 * i, 330, pen);
    view->AddText(QStringLiteral("Dravik Studio draws text, lines and strokes"), QFont(QStringLiteral("DejaVu Sans"), 28));
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= 120; ++i) {
            // Each of the four strokes has 121 points, with x from -560 to 520 in steps of 9. The
            // sine moves y by at most 25 around a base line, 120 for the first stroke and 300 for
            // the last.
            StrokePoint p;
            p.x = -560 + i * 9;
            p.y = 120 + k * 60 + 25 * std::sin(i / 6.0);
            // Only the first point of a stroke carries the flag. All four strokes share one list,
            // so this is the only mark of where one ends and the next begins.
            p.newStroke = i == 0;
            view->m_strokePoints.push_back(p);
        }
    view->AddPainterPath();
}

QImage render()
{
    QImage image(1200, 800, QImage::Format_Grayscale8);
    // QImage leaves its pixels uninitialised, so the background has to be filled before the scene
    // is painted over it.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Null rectangles mean the whole scene onto the whole image. The aspect ratio is kept, so any
    // strip the scene doesn't cover stays white.
    g_view->scene()->render(&painter, QRectF(), QRectF(), Qt::KeepAspectRatio);
    return image;
}

// Returns the "d" attribute of the first path element and ignores later ones. A parse error also
// ends the loop, so a broken file or one without a path gives an empty array.
QByteArray pathData(const QString& svg)
{
    QFile file(svg);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("path"))
            return xml.attributes().value(QLatin1String("d")).toUtf8();
    return QByteArray();
}

void BM_Render(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(render());
}

void BM_TraceAndSvg(benchmark::State& state)
{
    // Rendered once outside the loop, so the timing covers only loading, tracing and saving. The
    // SVG saved here is the input of BM_ReadPath and BM_GcodeFile.
    const QImage image = render();
    for (auto _ : state) {
        QSvgImage svg;
        svg.load(&image);
        benchmark::DoNotOptimize(svg.save(GraphicsView::runSvgPath(), image.size(), QSvgImage::TraceBrightness));
    }
}

void BM_ReadPath(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pathData(GraphicsView::runSvgPath()));
}

void BM_GcodeFile(benchmark::State& state)
{
    const QByteArray d = pathData(GraphicsView::runSvgPath());
    GcodeGenerator generator;
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.writeGcode(d.constData(), GraphicsView::runGCodePath(), QTransform()));
}

void BM_ReadSteps(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_view->OpenGCodeFile(GraphicsView::runGCodePath()));
    state.counters["steps"] = double(g_view->m_runList.size());
}

void BM_WholeConversion(benchmark::State& state)
{
    for (auto _ : state)
        g_view->TransGCode();
    state.counters["steps"] = double(g_view->m_runList.size());
}

// Steps per second from the second step on (the first waits for the mode reply and the
// second for the three-second start delay).
void BM_Streaming(benchmark::State& state)
{
    // Declared before the process so that it is destroyed after it: the folder holding the link
    // outlives the simulator.
    QTemporaryDir dir;
    QProcess sim;
    sim.start(QStringLiteral(DRAVIK_ARMSIM),
              {"--link", dir.filePath("arm"), "--res", QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res"), "--time-scale",
               "0"});
    // The order matters: the port is opened only after the simulator has started and printed
    // something, which is taken as the sign that it is up. Each condition is tried only if the one
    // before it succeeded.
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000) || !g_QSerial.Open(dir.filePath("arm"), 115200)) {
        state.SkipWithError("no simulator");
        return;
    }
    QObject::connect(&g_QSerial, &QSerial::sigMessage, [](int kind, QString text) {
        if (kind == SerialMsgReceived)
            g_GlobalData.GetCurMachine()->Parse(text.trimmed());
    });
    const int steps = int(state.range(0));
    for (auto _ : state) {
        g_view->SyncData();
        // A zigzag of short pen-down moves across the paper.
        g_view->m_runList.clear();
        for (int i = 0; i < steps; ++i) {
            GCodeStruct s;
            // Steps run along rows of 600, each row 20 further down. Step 1250 gives x 50 and y
            // 40; the last of 5000 steps, 4999, gives x 199 and y 160. The modulo on y would wrap
            // only from step 24000 on.
            s.x = float(i % 600);
            s.y = float((i / 600) * 20 % 800);
            s.type = StepPenDown;
            RunSteps::mapToPaper(&s, 1200, 800);
            g_view->m_runList.push_back(s);
        }
        // Runs the event loop through the slow start without timing it. Testing isRunning as well
        // keeps this from hanging if the run ends before the index reaches 2.
        while (g_view->isRunning() && g_view->m_sendIndex < 2)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QElapsedTimer t;
        t.start();
        // One pass of the event loop may send more than one step, so the index can already be past
        // 2. The rate counts only what is left: 5000 steps from index 2 in 0.5 s give 9996 steps
        // per second.
        const int from = g_view->m_sendIndex;
        while (g_view->isRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // The iteration also contains the start delay and the filling of the list, so the time is
        // reported by hand; this works together with UseManualTime at the registration.
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.counters["steps_per_s"] = double(steps - from) / (double(t.nsecsElapsed()) / 1e9);
    }
    g_QSerial.Close();
    sim.terminate();
    sim.waitForFinished();
}

} // namespace

// Benchmarks run in the order they are registered, and these depend on it: the trace writes the
// SVG that the next two read, and BM_GcodeFile writes the file that BM_ReadSteps opens.
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceAndSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GcodeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeConversion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Streaming)->Arg(5000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDir().mkpath(QCoreApplication::applicationDirPath() + "/data");
    const QString res = QCoreApplication::applicationDirPath() + "/res";
    QDir().mkpath(res + "/Pelkorn");
    for (const QString& name : {"config_m.xml", "Pelkorn/Base.xml", "Pelkorn/Cartesian.xml"}) {
        // QFile::copy refuses to overwrite an existing file, so a copy left by an earlier run must
        // go first or it would stay in use.
        QFile::remove(res + "/" + name);
        QFile::copy(QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res/") + name, res + "/" + name);
    }
    g_GlobalData.LoadMachineConfig(res + "/config_m.xml");
    g_GlobalData.m_curMachineName = QStringLiteral("Pelkorn");
    g_GlobalData.GetCurMachine()->SetRunMode(CartesianMode);
    g_Config.m_gcodeCartesian = QStringLiteral("M20");
    g_Config.m_drawSpeed = 1e6f;

    GraphicsView view;
    view.resize(1200, 800);
    view.show();
    // Lets the pending show and resize events be handled before the canvas is filled.
    QCoreApplication::processEvents();
    view.SetDrawingStatus(false);
    fillCanvas(&view);
    g_view = &view;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
