// Commands per second through QSerial::sendCommand to the arm simulator over a pty, with
// the simulator answering "ok" at once (time scale 0).
#include "linktypes.h"
#include "qserial.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QSerial* g_serial = nullptr;
int g_oks = 0;

// Processes events until count "ok" replies have arrived in all; false on a 5 s stall.
bool waitForOks(int count)
{
    QElapsedTimer clock;
    clock.start();
    while (g_oks < count) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (clock.elapsed() > 5000)
            return false;
    }
    return true;
}

// One command, then its "ok": the pace of the teach run and the script bridges.
void BM_SendCommandRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        const int target = g_oks + 1;
        g_serial->sendCommand(QStringLiteral("M21 G90 G01 X1.00 Y2.00 Z3.00 A0.00 B0.00 C0.00 F2000.00"));
        if (!waitForOks(target)) {
            state.SkipWithError("no ok from the simulator");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendCommandRoundTrip)->UseRealTime();

// Commands written back to back (as the jog panel or a file send them); the replies are
// drained after each batch.
void BM_SendCommandStream(benchmark::State& state)
{
    const int batch = int(state.range(0));
    for (auto _ : state) {
        const int target = g_oks + batch;
        for (int i = 0; i < batch; ++i)
            g_serial->sendCommand(QStringLiteral("M21 G90 G01 X1.00 Y2.00 Z3.00 A0.00 B0.00 C0.00 F2000.00"));
        if (!waitForOks(target)) {
            state.SkipWithError("replies missing");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_SendCommandStream)->Arg(100)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("arm"));
    QProcess sim;
    sim.start(QStringLiteral(DRAVIK_ARMSIM),
              {QStringLiteral("--link"), link, QStringLiteral("--res"), QStringLiteral(DRAVIK_SOURCE_DIR "/runtime/res"),
               QStringLiteral("--time-scale"), QStringLiteral("0")});
    if (!sim.waitForReadyRead(5000)) {
        fprintf(stderr, "simulator did not start\n");
        return 1;
    }
    QSerial serial;
    g_serial = &serial;
    QObject::connect(&serial, &QSerial::sigMessage, [](int kind, QString text) {
        if (kind == SerialMsgReceived && text.startsWith(QLatin1String("ok")))
            ++g_oks;
    });
    if (!serial.Open(link, 115200)) {
        fprintf(stderr, "cannot open %s\n", qPrintable(link));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    serial.Close();
    sim.terminate();
    sim.waitForFinished(5000);
    return 0;
}
