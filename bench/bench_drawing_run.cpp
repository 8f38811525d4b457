// The drawing run on a 1200 x 800 canvas of line art, text and strokes: each stage of the
// conversion (render, trace with the SVG write, reading the path back, G-code file, reading
// the steps), the whole conversion; streaming to the simulator at time scale 0 with 0, 1,
// 2 and 5 ms of reply latency, side by side with a plain send-and-wait streamer on the same
// pty; and a sample picture at the shipped drawing speed against its steps' distance over
// speed.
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
#include <map>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

GraphicsView* g_view = nullptr;
// The drawing speed of the shipped settings file, drawing units per millisecond.
constexpr float kShippedDrawSpeed = 0.05f;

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

// The simulator that the streaming benchmarks share, at time scale 0, started once.
struct Simulator
{
    QTemporaryDir dir;
    QProcess process;
    QString link() const { return dir.filePath("arm"); }
    bool start()
    {
        process.start(QStringLiteral(DRAVIK_ARMSIM), {"--link", link(), "--res",
                                                      QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res"), "--time-scale", "0"});
        return process.waitForStarted() && process.waitForReadyRead(5000);
    }
    ~Simulator()
    {
        process.terminate();
        process.waitForFinished();
    }
};

Simulator* simulator()
{
    static std::unique_ptr<Simulator> sim;
    if (!sim) {
        sim = std::make_unique<Simulator>();
        if (!sim->start())
            return nullptr;
    }
    return sim->process.state() == QProcess::Running ? sim.get() : nullptr;
}

// A zigzag of short pen-down moves across the paper.
std::vector<GCodeStruct> zigzag(int steps)
{
    std::vector<GCodeStruct> list;
    for (int i = 0; i < steps; ++i) {
        GCodeStruct s;
        s.x = float(i % 600);
        s.y = float((i / 600) * 20 % 800);
        s.type = StepPenDown;
        RunSteps::mapToPaper(&s, 1200, 800);
        list.push_back(s);
    }
    return list;
}

// Opens the program's link to the simulator with the reply latency given; false after
// SkipWithError.
bool openLink(benchmark::State& state, int latencyMs)
{
    Simulator* sim = simulator();
    if (!sim || !g_QSerial.Open(sim->link(), 115200)) {
        state.SkipWithError("no simulator");
        return false;
    }
    g_QSerial.sendCommand(QStringLiteral("#fault latency=%1").arg(latencyMs));
    g_GlobalData.GetCurMachine()->SetState(ArmIdle);
    return true;
}

// Reads what the simulator still answers (Stop's pen-up goes out while the last step's
// reply is on its way), so that no late reply is left for the next user of the line and
// the next run finds the arm free, then closes the link.
void closeLink()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    g_GlobalData.GetCurMachine()->SetState(ArmIdle);
    g_QSerial.Close();
}

// Waits for events as the program's event loop does, until the run has ended.
void runToTheEnd(const GraphicsView& view)
{
    while (view.isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The streamer's figures by latency, for the run's side-by-side counter.
std::map<int, double>& streamerRates()
{
    static std::map<int, double> rates;
    return rates;
}

// of_latency_rate: against one step per latency; of_reachable: against one step per
// latency plus the streamer's round trip without latency (the line and the simulator's
// own time), once that is measured.
void rateCounters(benchmark::State& state, int latencyMs, double rate)
{
    state.counters["steps_per_s"] = rate;
    if (latencyMs <= 0)
        return;
    state.counters["of_latency_rate"] = rate / (1000.0 / latencyMs);
    if (streamerRates().count(0))
        state.counters["of_reachable"] = rate / (1000.0 / (latencyMs + 1000.0 / streamerRates()[0]));
}

// A plain send-and-wait streamer on the same pty and simulator: writes a step's line,
// blocks until its "ok", writes the next. The steps are the run's own lines.
void BM_SendAndWait(benchmark::State& state)
{
    const int latency = int(state.range(0));
    const int steps = int(state.range(1));
    Simulator* sim = simulator();
    if (!sim) {
        state.SkipWithError("no simulator");
        return;
    }
    const QString down = static_cast<QArm6*>(g_GlobalData.GetCurMachine())->m_downCode;
    QArm6* arm = static_cast<QArm6*>(g_GlobalData.GetCurMachine());
    std::vector<QByteArray> lines;
    for (const GCodeStruct& s : zigzag(steps)) {
        const C3Vector p = arm->m_drawMatrix * C3Vector(s.rx, s.ry, s.rz);
        lines.push_back(QString::asprintf(down.toLatin1().constData(), p(0), p(1), p(2)).toLatin1() + '\n');
    }
    const int fd = ::open(QFile::encodeName(sim->link()).constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
        state.SkipWithError("cannot open the link");
        return;
    }
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    cfsetspeed(&tio, B115200);
    tcsetattr(fd, TCSANOW, &tio);
    tcflush(fd, TCIFLUSH);
    QByteArray pending;
    // Reads until a line "ok"; false after 5 s without one.
    auto awaitOk = [&] {
        for (;;) {
            int nl;
            while ((nl = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(nl).trimmed();
                pending.remove(0, nl + 1);
                if (line == "ok")
                    return true;
            }
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, 5000) <= 0)
                return false;
            char buf[512];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                return false;
            pending.append(buf, int(n));
        }
    };
    auto send = [&](const QByteArray& line) { return ::write(fd, line.constData(), size_t(line.size())) == line.size(); };
    const bool ready = send(QByteArray("#fault latency=") + QByteArray::number(latency) + '\n')
                       && send(g_Config.m_gcodeCartesian.toLatin1() + '\n') && awaitOk();
    for (auto _ : state) {
        if (!ready) {
            state.SkipWithError("the simulator does not answer");
            break;
        }
        QElapsedTimer t;
        t.start();
        for (const QByteArray& line : lines) {
            if (!send(line) || !awaitOk()) {
                state.SkipWithError("the simulator does not answer");
                break;
            }
        }
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        streamerRates()[latency] = steps / seconds;
        rateCounters(state, latency, steps / seconds);
    }
    ::close(fd);
}

// The drawing run on the same lines: steps per second from the second step on, with the
// speed so high that every step is due at once and only the arm's replies pace the run.
void BM_Streaming(benchmark::State& state)
{
    const int latency = int(state.range(0));
    const int steps = int(state.range(1));
    if (!openLink(state, latency))
        return;
    const float speed = g_Config.m_drawSpeed;
    g_Config.m_drawSpeed = 1e6f;
    for (auto _ : state) {
        g_view->SyncData();
        g_view->m_runList = zigzag(steps);
        // Past the three-second start delay: only the replies pace the run.
        g_view->m_lastSendTime = 0;
        while (g_view->isRunning() && g_view->m_sendIndex < 2)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QElapsedTimer t;
        t.start();
        const int from = g_view->m_sendIndex;
        runToTheEnd(*g_view);
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        rateCounters(state, latency, (steps - from) / seconds);
        if (streamerRates().count(latency))
            state.counters["of_streamer"] = (steps - from) / seconds / streamerRates()[latency];
    }
    g_Config.m_drawSpeed = speed;
    closeLink();
}

// A shipped sample picture drawn at the shipped drawing speed: the run's time from its
// second step on against the sum of its steps' distance over speed (of_ideal, 1 at best).
void BM_PictureAtDrawingSpeed(benchmark::State& state)
{
    const int latency = int(state.range(0));
    GraphicsView view;
    view.resize(300, 320);
    view.show();
    QCoreApplication::processEvents();
    view.SetDrawingStatus(false);
    view.AddImage(QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res/samples/svg/house.svg"));
    if (!openLink(state, latency))
        return;
    const float speed = g_Config.m_drawSpeed;
    g_Config.m_drawSpeed = kShippedDrawSpeed;
    for (auto _ : state) {
        view.SyncData();
        double ideal = 0;
        for (std::size_t i = 2; i < view.m_runList.size(); ++i)
            ideal += RunSteps::stepInterval(kShippedDrawSpeed, RunSteps::stepDistance(view.m_runList[i - 1], view.m_runList[i]));
        while (view.isRunning() && view.m_sendIndex < 2)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QElapsedTimer t;
        t.start();
        runToTheEnd(view);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        state.counters["steps"] = double(view.m_runList.size());
        state.counters["ideal_s"] = ideal / 1e3;
        state.counters["of_ideal"] = ms / ideal;
    }
    g_Config.m_drawSpeed = speed;
    closeLink();
}

} // namespace

BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceAndSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GcodeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeConversion)->Unit(benchmark::kMillisecond);
// Side by side at each reply latency: the streamer first, then the run.
BENCHMARK(BM_SendAndWait)->Args({0, 5000})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Streaming)->Args({0, 5000})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendAndWait)->Args({1, 1000})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Streaming)->Args({1, 1000})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendAndWait)->Args({2, 500})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Streaming)->Args({2, 500})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SendAndWait)->Args({5, 300})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Streaming)->Args({5, 300})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureAtDrawingSpeed)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDir().mkpath(QCoreApplication::applicationDirPath() + "/data");
    const QString res = QCoreApplication::applicationDirPath() + "/res";
    QDir().mkpath(res + "/Pelkorn");
    for (const QString& name : {"config_m.xml", "Pelkorn/Base.xml", "Pelkorn/Cartesian.xml"}) {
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
    QCoreApplication::processEvents();
    view.SetDrawingStatus(false);
    fillCanvas(&view);
    g_view = &view;
    // What the console does: every received line goes, trimmed, to the machine's parser.
    QObject::connect(&g_QSerial, &QSerial::sigMessage, [](int kind, QString text) {
        if (kind == SerialMsgReceived)
            g_GlobalData.GetCurMachine()->Parse(text.trimmed());
    });

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
